/*
 * Reads one command a line, carries it out and writes the answers through one locked callback. The
 * pos, level and set-param commands only store state; go hands copies of it to a worker thread,
 * which reports its progress and then its move. Every command except ping, stop and ponder-hit
 * first raises the stop flag and joins that thread. So there is at most one search at a time, and
 * the engine, which the worker uses directly, is not replaced or reset under it.
 */
#include "tools/engine/hub_session.h"

#include "cli/standard_options.h"
#include "engine/levels.h"
#include "tools/engine/think_budget.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace tavlero::engine_program {

namespace {

using engine::HubLine;

// The protocol's board is the 10x10 one ("normal" in its variant list).
const Dimension& Board() {
    return Dimension10x10();
}

HubLine Line(std::string command) {
    HubLine line;
    line.command = std::move(command);
    return line;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string MoveText(const engine::Move& move) {
    return engine::FormatHubMove(engine::SquareMove{move.from, move.to, move.captured});
}

} // namespace

// Until pos and level lines come, go searches the initial position for 1000 ms.
HubSession::HubSession(std::function<void(const std::string&)> write) : m_write(std::move(write)) {
    Board().SetInitialPosition(m_position);
    m_limits.timeMs = 1000;
}

// Destroying a std::thread that is still joinable terminates the program, so the worker is joined
// first.
HubSession::~HubSession() {
    Close();
}

// May be called again, as the destructor does after an explicit call: a joined thread is no longer
// joinable, and the second call just sets the flag.
void HubSession::Close() {
    m_stop = true;
    if (m_search.joinable()) {
        m_search.join();
    }
}

void HubSession::Answer(const HubLine& line) {
    // The worker writes info and done lines while the calling thread may write a pong, so the lock
    // keeps the callback to one thread at a time.
    const std::lock_guard lock(m_writeLock);
    m_write(engine::FormatHubLine(line));
}

void HubSession::Refuse(const std::string& why) {
    Answer(Line("error").Add("message", why));
}

bool HubSession::OnLine(const std::string& text) {
    const auto parsed = engine::ParseHubLine(text);
    if (!parsed) {
        // A blank line passes in silence. Any other line that does not parse gets an error answer,
        // and neither ends the session.
        if (parsed.error() != engine::HubError::kEmpty) {
            Refuse(engine::DescribeHubError(parsed.error()));
        }
        return true;
    }
    const HubLine& line = *parsed;
    const std::string& command = line.command;
    // The only commands that may come during a search.
    if (command == "ping") {
        Answer(Line("pong"));
        return true;
    }
    if (command == "stop") {
        // Comes back only after the worker has finished, so the last line of the search is written
        // before the next command is handled.
        StopSearch();
        return true;
    }
    if (command == "ponder-hit") {
        return true; // the search already thinks as for a move of its own
    }
    // Anything else changes what a search would use: the one running ends first.
    StopSearch();
    if (command == "quit") {
        return false;
    }
    if (command == "hub") {
        Hello();
    } else if (command == "set-param") {
        SetParam(line);
    } else if (command == "init") {
        // The hash size is read only when an engine is made. A set-param for it after this point
        // waits for the next init.
        m_engine = std::make_unique<engine::Engine>(Board(), m_hashMegabytes);
        Answer(Line("ready"));
    } else if (command == "new-game") {
        if (m_engine) {
            m_engine->NewGame();
        }
    } else if (command == "pos") {
        Position(line);
    } else if (command == "level") {
        Level(line);
    } else if (command == "go") {
        Go(line);
    }
    // Commands of later versions of the protocol pass by, as it asks.
    return true;
}

// Reports the values as they stand now, so a hub line after a set-param shows the changed ones.
void HubSession::Hello() {
    Answer(Line("id")
               .Add("name", "tavlero-engine")
               .Add("version", std::string(cli::Version()))
               .Add("author", "The Tavlero developers"));
    Answer(Line("param")
               .Add("name", "variant")
               .Add("value", "normal")
               .Add("type", "enum")
               .Add("values", "normal"));
    Answer(Line("param")
               .Add("name", "hash")
               .Add("value", std::to_string(m_hashMegabytes))
               .Add("type", "int")
               .Add("min", "1")
               .Add("max", "4096"));
    Answer(Line("param")
               .Add("name", "level")
               .Add("value", std::to_string(m_level))
               .Add("type", "int")
               .Add("min", std::to_string(engine::kLowestLevel))
               .Add("max", std::to_string(engine::kHighestLevel)));
    Answer(Line("wait"));
}

void HubSession::SetParam(const HubLine& line) {
    const std::string* name = line.Find("name");
    const std::string* value = line.Find("value");
    if (!name || !value) {
        Refuse("set-param needs a name and a value");
        return;
    }
    // The whole value must be digits within the range: 16 passes, while 16MB leaves characters
    // unread and -1 does not parse as unsigned. A number too large for the type comes back as an
    // error, not wrapped round.
    const auto number = [&](std::size_t low, std::size_t high) -> std::optional<std::size_t> {
        std::size_t n = 0;
        const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), n);
        return error == std::errc() && end == value->data() + value->size() && n >= low && n <= high
                   ? std::optional(n)
                   : std::nullopt;
    };
    if (*name == "hash") {
        const auto megabytes = number(1, 4096);
        if (!megabytes) {
            Refuse("hash is a number of megabytes from 1 to 4096");
            return;
        }
        m_hashMegabytes = *megabytes;
    } else if (*name == "level") {
        const auto level = number(engine::kLowestLevel, engine::kHighestLevel);
        if (!level) {
            Refuse("level is a number from 1 to 10");
            return;
        }
        m_level = static_cast<int>(*level);
    } else if (*name == "variant" && *value != "normal") {
        // Parameters with other names are passed over without an answer, and so is variant when it
        // is normal.
        Refuse("only the variant normal is played");
    }
}

void HubSession::Position(const HubLine& line) {
    const std::string* text = line.Find("pos");
    if (!text) {
        Refuse("pos needs pos=");
        return;
    }
    const auto position = engine::ParseHubPosition(*text, Board());
    if (!position) {
        Refuse(engine::DescribeHubError(position.error()));
        return;
    }
    // The moves are played on a copy: a position is taken whole or not at all.
    Snapshot board = position->board;
    int side = position->sideToMove;
    std::vector<Snapshot> history;
    std::vector<int> sides;
    if (const std::string* moves = line.Find("moves")) {
        CDraughtsRules rules(Board());
        std::size_t at = 0;
        while (at < moves->size()) {
            // After the last word find gives npos, which min turns into the end of the text. For
            // two moves of five characters with a space between, the first ends at 5 and the next
            // starts at 6; it ends at 11, and 12 stops the loop.
            const std::size_t end = std::min(moves->find(' ', at), moves->size());
            const std::string word = moves->substr(at, end - at);
            at = end + 1;
            // Two spaces in a row, or one at the front, give an empty word.
            if (word.empty()) {
                continue;
            }
            const auto move = engine::ParseHubMove(word, Board());
            // A word that does not parse as a move is treated like an illegal one and gets the
            // same answer.
            const auto legal = move ? engine::MatchLegalMove(rules, board, side, *move) : std::nullopt;
            if (!legal) {
                Refuse("the move " + word + " is not legal in its position");
                return;
            }
            // Pushed before the move is played, so n moves leave n earlier positions and the final
            // one is not among them.
            history.push_back(board);
            sides.push_back(side);
            engine::PlaySquareMove(board, legal->move, Board());
            side = 1 - side;
        }
    }
    m_position = board;
    m_sideToMove = side;
    m_history = std::move(history);
    m_historySides = std::move(sides);
}

void HubSession::Level(const HubLine& line) {
    const auto level = engine::ParseHubLevel(line);
    if (!level) {
        Refuse(engine::DescribeHubError(level.error()));
        return;
    }
    // Starts from fresh limits, not from m_limits, so each level line replaces the one before in
    // full.
    engine::Limits limits;
    if (level->depth) {
        limits.depth = *level->depth;
    }
    if (level->nodes) {
        limits.nodes = *level->nodes;
    }
    if (level->moveTime) {
        // Seconds become milliseconds, 0.5 giving 500. The floor of 1 keeps a tiny move time from
        // rounding to 0, which stands for no time limit.
        limits.timeMs = std::max<std::int64_t>(1, std::llround(*level->moveTime * 1000));
    } else if (level->time) {
        // A clock counts only when no move time is given. A time of 60 with an increment of 1 is
        // passed on as 60000, 0 and 1000, the 0 saying that no number of moves was named.
        limits.timeMs = MoveBudgetMs(std::llround(*level->time * 1000), level->moves.value_or(0),
                                     std::llround(level->increment.value_or(0) * 1000));
    }
    // "infinite", or nothing at all: the search runs until "stop".
    m_limits = limits;
}

void HubSession::Go(const HubLine& line) {
    (void)line; // think, ponder and analyze all search the position as it stands
    // A go without an init before it still gets an engine, with the hash size set so far.
    if (!m_engine) {
        m_engine = std::make_unique<engine::Engine>(Board(), m_hashMegabytes);
    }
    // StopSearch left the flag raised on the way here, and it has to be lowered before the thread
    // starts or the search would be told to stop at once.
    m_stop = false;
    m_engine->SetHistory(m_history, m_historySides);
    // OnLine has joined the former search by now; assigning over a thread that is still joinable
    // would terminate the program. Position, side, limits and level are captured by value, so the
    // worker has its own.
    m_search = std::thread([this, position = m_position, side = m_sideToMove, limits = m_limits,
                            level = m_level] {
        const auto onInfo = [this](const engine::Info& info) {
            std::string pv;
            for (const engine::Move& move : info.pv) {
                if (!pv.empty()) {
                    pv += ' ';
                }
                pv += MoveText(move);
            }
            const double seconds = static_cast<double>(info.timeMs) / 1000.0;
            // In millions of nodes a second: 3000000 nodes in 1500 ms give 2.00. A time of 0 ms
            // gives 0 instead of a division by zero.
            const double mnps = info.timeMs > 0 ? static_cast<double>(info.nodes) / (seconds * 1e6) : 0.0;
            HubLine out = Line("info");
            out.Add("depth", std::to_string(info.depth))
                .Add("score", Fixed(info.score / 100.0, 2))
                .Add("nodes", std::to_string(info.nodes))
                .Add("time", Fixed(seconds, 3))
                .Add("nps", Fixed(mnps, 2));
            if (!pv.empty()) {
                out.Add("pv", pv);
            }
            Answer(out);
        };
        engine::SearchResult result;
        if (level == engine::kHighestLevel) {
            result = m_engine->Think(position, side, limits, onInfo, &m_stop);
        } else {
            // The level's own budgets, the GUI's when they are tighter.
            engine::LevelSettings settings = engine::SettingsOfLevel(level);
            // Zero means no limit on either side: 5000 and 0 give 5000, 0 and 2000 give 2000, 5000
            // and 2000 give 2000.
            const auto tighter = [](auto ours, auto theirs) {
                return theirs > 0 && (ours == 0 || theirs < ours) ? theirs : ours;
            };
            settings.nodes = tighter(settings.nodes, limits.nodes);
            settings.depth = tighter(settings.depth, limits.depth);
            result = engine::ThinkAtLevel(*m_engine, position, side, settings, limits.timeMs, m_random, &m_stop,
                                          onInfo);
        }
        // A search without a move is answered by an error line in place of done.
        if (!result.hasMove) {
            Answer(Line("error").Add("message", "the side to move has no legal move"));
            return;
        }
        HubLine done = Line("done");
        done.Add("move", MoveText(result.best));
        // The first move of the line is our own and the second the reply expected, so a line of
        // one move offers nothing to ponder on.
        if (result.pv.size() > 1) {
            done.Add("ponder", MoveText(result.pv[1]));
        }
        Answer(done);
    });
}

// Without a search running this only raises the flag, which Go lowers again. With one, it blocks
// until the search sees the flag and the worker ends.
void HubSession::StopSearch() {
    m_stop = true;
    if (m_search.joinable()) {
        m_search.join();
    }
}

} // namespace tavlero::engine_program
