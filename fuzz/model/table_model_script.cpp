#include "fuzz/model/table_model_script.h"

#include "players/people_feed.h"
#include "players/player_manager.h"
#include "players/player_time_control.h"
#include "protocol/connection/record_owners.h"
#include "protocol/message_catalogue.h"
#include "rules/board.h"
#include "table/button_ids.h"
#include "tests/support/table_fakes.h"
#include "tests/support/test_table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace tavlero::fuzz {
namespace {

constexpr std::size_t kMaxRawLength = 4096;

constexpr std::array kButtons{button::kStart, button::kSwap,   button::kTakeBack,
                              button::kResign, button::kDraw,  button::kSave,
                              button::kRecord, button::kLoad,  button::kGuess};

bool ServerSends(const MessageInfo& info) {
    return info.direction != MessageDirection::kToServer;
}

// Whether the size rule leaves the length open, so that a byte of the input picks it.
bool TakesChoice(const MessageInfo& info) {
    if (info.read != ReadRule::kByLength) {
        return false; // read as a fixed record (663: its head; its moves come as 10001)
    }
    return info.size == SizeRule::kEntries || info.size == SizeRule::kVariable || info.size == SizeRule::kUnread;
}

std::size_t LengthFor(const MessageInfo& info, std::uint8_t choice) {
    if (!TakesChoice(info)) {
        return info.size == SizeRule::kEmpty ? 0 : info.bytes;
    }
    switch (info.size) {
    case SizeRule::kEntries: {
        std::size_t n = std::max<std::size_t>(choice % 32, info.minEntries);
        if (info.maxEntries != 0) {
            n = std::min<std::size_t>(n, info.maxEntries);
        }
        return n * info.bytes;
    }
    case SizeRule::kVariable:
        return info.bytes + choice;
    default:
        return choice;
    }
}

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    bool AtEnd() const { return m_at >= m_bytes.size(); }
    std::uint8_t Byte() { return AtEnd() ? 0 : m_bytes[m_at++]; }
    std::vector<std::uint8_t> Body(std::size_t length) {
        std::vector<std::uint8_t> body(length, 0);
        const std::size_t n = std::min(length, m_bytes.size() - std::min(m_at, m_bytes.size()));
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at), n, body.begin());
        m_at += n;
        return body;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

PERSON LobbyPerson(std::uint32_t id, const char* name, std::int16_t seat, bool watcher) {
    PERSON p;
    p.id = id;
    p.username = name;
    p.nickname = name;
    p.status = watcher ? 5 : 4;
    p.seatno = seat;
    return p;
}

// What lives as long as the process and costs to make: the Qt application, the temporary folders and the
// registry store in them. Made for the first input and never destroyed (Qt's globals go first at exit).
test::TestTable& Shared() {
    static test::TestTable* const table = new test::TestTable;
    return *table;
}

// One input's table: a fresh context over the shared registry, with a clock, a prompter and a sound of
// its own, so that no timer, answer or value outlives the input; the model over the table's own player
// registry, as the program builds it (the game clock reads the same one), connected to the fakes, with
// the fake board and the button panel's logic observing it as the table's windows do.
struct Graph {
    explicit Graph(std::uint8_t place)
        : scope(PlatformServices{&prompter, &clock, &clock, &Shared().registry(), &sound}),
          registry(Prepared(scope.get(), place)), people(registry), model(scope.get(), people, clockSettings) {
        const auto seat = static_cast<std::int16_t>(place & 1);
        const bool watcher = (place & 2) != 0;
        registry.AddFromLobby(LobbyPerson(1001, "ming", seat, watcher));
        registry.AddFromLobby(LobbyPerson(1002, "hong", static_cast<std::int16_t>(1 - seat), false));
        registry.SetMyId(1001);
        model.Connect(TableModelPorts{outgoing, tablePort, dialogs});
        board.flow = &model.Flow();
        QObject::connect(&model, &CTableModel::serverMessage,
                         [this](const CMessageRev& m) { panel.OnServerMessage(m.Record()); });
        panel.InitialState();
    }
    static TableContext& Prepared(TableContext& table, std::uint8_t place) {
        table.Lobby.subtype = 1;
        table.Lobby.seatCount = 2;
        if (place & 2) {
            table.WatchMode = WatchMode::kWatcher;
        }
        table.OfflineReview = (place & 4) != 0;
        return table;
    }
    TableContext& context() { return scope.get(); }

    // In the order they must exist; the model's timers stop before the clock goes.
    test::VirtualClock clock;
    test::ScriptedPrompter prompter;
    test::RecordingSound sound;
    ScopedTableContext scope;
    CPlayerManager registry;
    PeopleFeed people;
    CPlayerTimeControl clockSettings;
    CTableModel model;
    test::FakeBoard board;
    test::FakeOutgoing outgoing;
    test::FakeTablePort tablePort;
    test::FakeDialogs dialogs;
    test::FakeButtons buttons;
    ButtonPanelLogic panel{context(), model.Diagram(), model.PendingResume(),
                           ButtonPanelPorts{buttons, board, model.Seats(), outgoing, tablePort, dialogs,
                                            [](const QString&) -> std::optional<GameRecord> { return {}; }}};
};

class Harness {
public:
    explicit Harness(std::uint8_t place) : g(place), seats(g.model.Seats()), rules(g.model.Rules()), diagram(g.model.Diagram()) {}

    void Deliver(MessageType type, std::vector<std::uint8_t> body) {
        // Decoded once, by the route table, as the frame reads every message, and handed to its owners: the
        // people's to the registry's feed, the game's to the model; a refused body goes nowhere.
        if (auto record = DecodeServerRecord(type, body)) {
            const CMessageRev message(static_cast<std::int32_t>(body.size()), std::move(*record));
            const RecordKinds kinds = KindsOf(message.Record());
            if ((kinds & kPeopleRecords) != 0) {
                g.people.Take(message.Record());
            }
            if ((kinds & kGameRecords) != 0) {
                g.model.OnGameMessage(message);
            }
        }
    }

    void Press(int index) { g.panel.OnCommand(kButtons[static_cast<std::size_t>(index) % kButtons.size()]); }

    // What the board does with a click on `from`, then on `to`, when it lets the user move.
    void Attempt(int from, int to, std::uint8_t routeByte) {
        TableContext& table = g.context();
        if (g.model.MoveLock() || table.TableState < TableState::kPlaying) {
            return;
        }
        if (!table.OfflineReview && seats.SeatToMove() != seats.LocalSeat()) {
            return;
        }
        std::vector<int> movable;
        rules.GetMovablePieces(movable);
        if (std::find(movable.begin(), movable.end(), from) == movable.end()) {
            return;
        }
        std::vector<int> targets;
        rules.GetTargets(from, targets);
        if (std::find(targets.begin(), targets.end(), to) == targets.end()) {
            return;
        }
        // What the board says; the model makes the move record (side, move number, clock).
        BoardMove move;
        move.pieceKind =
            IsKing(diagram.Current()[static_cast<std::size_t>(from)]) ? kPieceKindKing : kPieceKindMan;
        move.from = static_cast<std::int16_t>(from);
        move.to = static_cast<std::int16_t>(to);
        std::vector<std::vector<int>> routes;
        rules.GetRoutes(from, to, routes);
        const std::int16_t route =
            routes.size() > 1 ? static_cast<std::int16_t>(routeByte % routes.size()) : 0;
        g.model.SendMove(g.model.DraftMove(move), route);
    }

    void AttemptPick(std::uint8_t piece, std::uint8_t target, std::uint8_t route) {
        std::vector<int> movable;
        rules.GetMovablePieces(movable);
        if (movable.empty()) {
            return;
        }
        const int from = movable[piece % movable.size()];
        std::vector<int> targets;
        rules.GetTargets(from, targets);
        if (targets.empty()) {
            return;
        }
        Attempt(from, targets[target % targets.size()], route);
    }

    // The other player's move as the server relays it: legal in the position as the table holds it.
    void RelayLegal(std::uint8_t pick) {
        std::vector<int> movable;
        rules.GetMovablePieces(movable);
        if (movable.empty()) {
            return;
        }
        const int from = movable[pick % movable.size()];
        std::vector<int> targets;
        rules.GetTargets(from, targets);
        if (targets.empty()) {
            return;
        }
        MoveRecord m;
        m.from = static_cast<std::int16_t>(from);
        m.to = static_cast<std::int16_t>(targets[(pick / 7) % targets.size()]);
        const std::uint8_t piece = diagram.Current()[static_cast<std::size_t>(from)];
        m.side = SideNibble(piece) == 0 ? 0 : 1;
        m.pieceKind = IsKing(piece) ? kPieceKindKing : kPieceKindMan;
        m.moveNumber = diagram.GetMoveNumber();
        const auto bytes = MoveWireRecord{m}.Encode();
        Deliver(MSG_MOVE, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    // The server relays what the table sent (to everyone at the table, the sender too); the frame
    // delivers what the table posted to itself; an offline review takes everything it sent back.
    void Echo() {
        for (int round = 0; round < 256; ++round) {
            if (m_posted < g.outgoing.posted.size()) {
                const test::Sent s = g.outgoing.posted[m_posted++];
                Deliver(s.type, s.body);
            } else if (m_sent < g.outgoing.sent.size()) {
                const test::Sent s = g.outgoing.sent[m_sent++];
                const MessageInfo* info = FindMessage(s.type);
                if (g.context().OfflineReview || (info != nullptr && info->direction == MessageDirection::kRelayed)) {
                    Deliver(s.type, s.body);
                }
            } else {
                return;
            }
        }
    }

    void Advance(std::int64_t ms) { g.clock.advance(ms); }

    // Everything the table did and where it left it: the first lines tell whoever writes seeds
    // (TAVLERO_FUZZ_TRACE=1) how far a script got; the rest lets a check compare two runs in full.
    std::string Describe() {
        QString out;
        const TableContext& table = g.context();
        out += QStringLiteral("moves %1, state %2, sent %3, shown %4, prompts %5\n")
                   .arg(diagram.GetMoveCount())
                   .arg(static_cast<int>(table.TableState))
                   .arg(g.outgoing.sent.size())
                   .arg(g.dialogs.shown.size())
                   .arg(g.prompter.prompts().size());
        for (const QString& text : g.dialogs.shown) {
            out += QStringLiteral("  shown %1\n").arg(text);
        }
        for (const test::Prompt& p : g.prompter.prompts()) {
            out += QStringLiteral("  prompt %1 %2 [%3] -> %4\n")
                       .arg(static_cast<int>(p.kind))
                       .arg(p.dialogName, p.text)
                       .arg(p.result);
        }
        for (const auto* list : {&g.outgoing.sent, &g.outgoing.posted}) {
            out += list == &g.outgoing.sent ? QStringLiteral("sent") : QStringLiteral("posted");
            for (const test::Sent& s : *list) {
                out += QStringLiteral(" %1:%2").arg(static_cast<int>(s.type))
                           .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(s.body.data()),
                                                               static_cast<qsizetype>(s.body.size()))
                                                        .toHex()));
            }
            out += QLatin1Char('\n');
        }
        out += QStringLiteral("position %1, move number %2\n")
                   .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(diagram.Current().board.data()),
                                                       static_cast<qsizetype>(diagram.Current().board.size()))
                                                .toHex()))
                   .arg(diagram.GetMoveNumber());
        out += QStringLiteral("table %1 %2 %3 %4 %5 %6 %7, to move %8, elapsed %9\n")
                   .arg(static_cast<int>(table.WatchMode))
                   .arg(table.BottomSide)
                   .arg(table.RestorePhase)
                   .arg(table.TakeBackCount)
                   .arg(table.TakeBackLimit)
                   .arg(table.ConnectionDown)
                   .arg(table.OpponentDropped)
                   .arg(seats.SeatToMove())
                   .arg(g.clockSettings.GetElapsed());
        QStringList enabled;
        for (const int id : g.buttons.enabled) {
            enabled << QString::number(id);
        }
        QStringList played;
        for (const int id : g.sound.played()) {
            played << QString::number(id);
        }
        out += QStringLiteral("buttons %1; sounds %2; saves %3; timers fired %4; board %5 %6 %7 %8\n")
                   .arg(enabled.join(QLatin1Char(',')), played.join(QLatin1Char(',')))
                   .arg(g.tablePort.saves.size())
                   .arg(g.clock.firedCount())
                   .arg(g.board.resets)
                   .arg(g.board.selectionClears)
                   .arg(g.board.repaints)
                   .arg(g.board.animated.size());
        return out.toStdString();
    }

private:
    Graph g;
    const SeatsPort& seats;
    CDraughtsRules& rules;
    CDraughtsDiagram& diagram;
    std::size_t m_posted = 0;
    std::size_t m_sent = 0;
};

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

std::vector<MessageType> ServerBoundTypes() {
    std::vector<MessageType> types;
    for (const MessageInfo& info : MessageCatalogue()) {
        if (ServerSends(info)) {
            types.push_back(info.type);
        }
    }
    return types;
}

namespace {

// Runs the script on a fresh table; `description`, when given, receives Harness::Describe at the end.
void Run(std::span<const std::uint8_t> script, std::string* description) {
    static const bool quiet = (qInstallMessageHandler(Quiet), true);
    (void)quiet;
    static const std::vector<MessageType> types = ServerBoundTypes();
    Reader in(script);
    Harness h(in.Byte());
    while (!in.AtEnd()) {
        const std::uint8_t op = in.Byte();
        if (op < 0x80) {
            const MessageInfo& info = *FindMessage(types[op % types.size()]);
            const std::uint8_t choice = TakesChoice(info) ? in.Byte() : 0;
            h.Deliver(info.type, in.Body(LengthFor(info, choice)));
        } else if (op < 0x90) {
            const std::int64_t step = (op & 1) != 0 ? 1000 : 100;
            h.Advance((in.Byte() + 1) * step);
        } else if (op < 0xA0) {
            h.Press(op & 15);
        } else if (op < 0xB0) {
            const int from = in.Byte() % kBoardBytes;
            const int to = in.Byte() % kBoardBytes;
            h.Attempt(from, to, in.Byte());
        } else if (op < 0xC0) {
            const std::uint8_t piece = in.Byte();
            const std::uint8_t target = in.Byte();
            h.AttemptPick(piece, target, in.Byte());
        } else if (op < 0xD0) {
            h.RelayLegal(in.Byte());
        } else if (op < 0xE0) {
            h.Echo();
        } else {
            const auto type = static_cast<MessageType>(in.Byte() << 8 | in.Byte());
            const std::size_t length = static_cast<std::size_t>(in.Byte() << 8 | in.Byte()) % (kMaxRawLength + 1);
            h.Deliver(type, in.Body(length));
        }
    }
    h.Advance(0);
    if (description != nullptr) {
        *description = h.Describe();
    }
}

} // namespace

void RunTableModelScript(std::span<const std::uint8_t> script) {
    if (std::getenv("TAVLERO_FUZZ_TRACE") != nullptr) {
        const std::string description = DescribeTableModelScript(script);
        std::fputs(description.c_str(), stderr);
        return;
    }
    Run(script, nullptr);
}

std::string DescribeTableModelScript(std::span<const std::uint8_t> script) {
    std::string description;
    Run(script, &description);
    return description;
}

// --- The writer ----------------------------------------------------------------------------------------

void ScriptWriter::Message(MessageType type, std::span<const std::uint8_t> body, std::uint8_t choice) {
    static const std::vector<MessageType> types = ServerBoundTypes();
    const auto it = std::find(types.begin(), types.end(), type);
    const MessageInfo* info = FindMessage(type);
    if (it == types.end() || info == nullptr) {
        Raw(type, body);
        return;
    }
    m_bytes.push_back(static_cast<std::uint8_t>(it - types.begin()));
    if (TakesChoice(*info)) {
        // The length byte that gives this body's length, where the rule allows it.
        for (int c = 0; c < 256; ++c) {
            if (LengthFor(*info, static_cast<std::uint8_t>(c)) == body.size()) {
                choice = static_cast<std::uint8_t>(c);
                break;
            }
        }
        m_bytes.push_back(choice);
    }
    const std::size_t length = LengthFor(*info, choice);
    for (std::size_t i = 0; i < length; ++i) {
        m_bytes.push_back(i < body.size() ? body[i] : 0);
    }
}

void ScriptWriter::Raw(MessageType type, std::span<const std::uint8_t> body) {
    const std::size_t length = std::min(body.size(), kMaxRawLength);
    Put({0xE0, static_cast<std::uint8_t>(type >> 8), static_cast<std::uint8_t>(type & 0xFF),
         static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)});
    m_bytes.insert(m_bytes.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(length));
}

} // namespace tavlero::fuzz
