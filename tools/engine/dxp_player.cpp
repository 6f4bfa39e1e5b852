/*
 * Plays one game at a time as a state machine driven by the peer's messages. A request or an
 * acceptance leads to Begin, and from then on Continue runs after every change of position: on our
 * turn it ends the game or searches, sends and plays a move. The peer's moves are matched against
 * the legal ones, played, and lead back to Continue. The positions, sides and quiet counts are
 * parallel stacks indexed by ply, and the recorded moves keep the same length. The search runs
 * inside Continue, so the message that led to it is not done with until our move is out.
 */
#include "tools/engine/dxp_player.h"

#include "engine/levels.h"
#include "tools/engine/think_budget.h"

#include <algorithm>
#include <chrono>

namespace tavlero::engine_program {

namespace {

using namespace tavlero::engine;

constexpr int kQuietLimit = 50; // 25 moves of each side with kings only, no capture

const Dimension& Board() {
    return Dimension10x10();
}

DxpPosition NormalStart() {
    DxpPosition start;
    Board().SetInitialPosition(start.board);
    return start;
}

} // namespace

// The generator takes its seed from m_options, as the parameter has been moved from by then. This
// relies on m_options being declared before m_random in the class.
DxpPlayer::DxpPlayer(Engine& engine, DxpPlayerOptions options, Send send, GameOver gameOver, Log log)
    : m_engine(engine), m_options(std::move(options)), m_send(std::move(send)),
      m_gameOver(std::move(gameOver)), m_log(std::move(log)), m_rules(Board()), m_random(m_options.seed) {}

void DxpPlayer::RequestGame(int ourSide, std::optional<DxpPosition> start, int minutes) {
    m_asked = start.value_or(NormalStart());
    m_askedSide = ourSide;
    m_minutes = minutes;
    m_phase = Phase::kAsked;
    // The request carries the follower's side, so ours is flipped: asking to play side 0 sends 1.
    // A missing start is sent as missing, though m_asked already holds the full normal position.
    m_send(DxpGameRequest{m_options.name, 1 - ourSide, minutes, 0, start});
}

void DxpPlayer::OnMessage(const DxpMessage& message) {
    if (const auto* request = std::get_if<DxpGameRequest>(&message)) {
        OnRequest(*request);
    } else if (const auto* accept = std::get_if<DxpGameAccept>(&message)) {
        OnAccept(*accept);
    } else if (const auto* move = std::get_if<DxpMove>(&message)) {
        OnMove(*move);
    } else if (const auto* end = std::get_if<DxpGameEnd>(&message)) {
        OnEnd(*end);
    } else if (const auto* chat = std::get_if<DxpChat>(&message)) {
        m_log("the peer says: " + chat->text);
    } else if (const auto* back = std::get_if<DxpBackRequest>(&message)) {
        OnBackRequest(*back);
    }
    // A take-back answer without a request of ours passes by.
}

void DxpPlayer::OnRequest(const DxpGameRequest& request) {
    if (Playing()) {
        m_log("a new game request ends the game in progress");
    }
    m_send(DxpGameAccept{m_options.name, 0});
    Begin(request.followerSide, request.start.value_or(NormalStart()), request.minutes);
}

void DxpPlayer::OnAccept(const DxpGameAccept& accept) {
    if (m_phase != Phase::kAsked) {
        m_log("a game acceptance without a request passes by");
        return;
    }
    if (accept.code != 0) {
        m_log("the peer " + accept.followerName + " refused the game (code " + std::to_string(accept.code) +
              ")");
        m_phase = Phase::kIdle;
        m_peerDone = true;
        return;
    }
    // m_asked holds a value here, since only RequestGame sets kAsked and it stores the start
    // first.
    Begin(m_askedSide, *m_asked, m_minutes);
}

void DxpPlayer::Begin(int ourSide, const DxpPosition& start, int minutes) {
    m_ourSide = ourSide;
    m_start = start;
    m_position = start.board;
    m_sideToMove = start.sideToMove;
    m_positions.clear();
    m_sides.clear();
    m_quietPlies.clear();
    m_quiet = 0;
    // 60 minutes become 3600000 ms. With 0 minutes this stays 0, which Continue takes as a game
    // without a clock.
    m_leftMs = std::int64_t{minutes} * 60000;
    m_record = DxpGameRecord{};
    m_record.ourSide = ourSide;
    m_engine.NewGame();
    m_phase = Phase::kPlaying;
    Continue();
}

// Pushes the state before the move onto all three stacks, so entry k is what stood on the board
// before ply k and a take-back can restore it.
void DxpPlayer::Play(const SquareMove& move) {
    // Must be read before the move is played, while the piece still stands on its starting square.
    const bool quiet = IsKing(m_position[move.from]) && move.captured.empty();
    m_positions.push_back(m_position);
    m_sides.push_back(m_sideToMove);
    m_quietPlies.push_back(m_quiet);
    PlaySquareMove(m_position, move, Board());
    m_sideToMove = 1 - m_sideToMove;
    m_quiet = quiet ? m_quiet + 1 : 0;
    m_record.moves.push_back(move);
    ++m_record.plies;
}

void DxpPlayer::Continue() {
    if (m_phase != Phase::kPlaying) {
        return;
    }
    const bool ourTurn = m_sideToMove == m_ourSide;
    m_rules.GenerateMoves(m_position, m_sideToMove);
    if (!m_rules.HasMoves()) {
        // The side to move has lost; the peer, when it is stuck, says so itself.
        if (ourTurn) {
            EndOurselves(1, -1, "no move left");
        }
        return;
    }
    int seen = 0;
    for (std::size_t k = 0; k < m_positions.size(); ++k) {
        // A repetition needs the same side to move as well as the same pieces. The current
        // position is not on the stack, so two earlier ones make three.
        seen += m_positions[k] == m_position && m_sides[k] == m_sideToMove ? 1 : 0;
    }
    const char* draw = seen >= 2                              ? "a position came a third time"
                       : m_quiet >= kQuietLimit               ? "25 moves of each side with kings only"
                       : m_record.plies >= m_options.maxPlies ? "the move limit"
                                                              : nullptr;
    // A draw found on the peer's turn is not announced; the tests run afresh when the turn is
    // ours.
    if (!ourTurn) {
        return;
    }
    if (draw) {
        EndOurselves(2, 0, draw);
        return;
    }
    Limits limits = m_options.limits;
    if (m_leftMs > 0) {
        const std::int64_t budget = MoveBudgetMs(m_leftMs, 0, 0);
        // The smaller of the fixed limit and the clock's budget applies, and a fixed limit of 0
        // means none: 1000 against a budget of 3000 gives 1000, 0 against 3000 gives 3000.
        limits.timeMs = limits.timeMs > 0 ? std::min(limits.timeMs, budget) : budget;
    }
    m_engine.SetHistory(m_positions, m_sides);
    const auto started = std::chrono::steady_clock::now();
    const SearchResult result = m_options.level
                                    ? ThinkAtLevel(m_engine, m_position, m_sideToMove,
                                                   SettingsOfLevel(*m_options.level), limits.timeMs, m_random)
                                    : m_engine.Think(m_position, m_sideToMove, limits);
    const auto spentUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
            .count();
    const std::int64_t spentMs = spentUs / 1000;
    m_record.nodes += result.nodes;
    m_record.thinkMs += spentMs;
    m_record.moveThinkUs.push_back(spentUs);
    if (m_leftMs > 0) {
        // Stops at 1 because 0 would mean no clock: 500 ms left and 800 spent leaves 1.
        m_leftMs = std::max<std::int64_t>(1, m_leftMs - spentMs);
    }
    const SquareMove move{result.best.from, result.best.to, result.best.captured};
    m_send(DxpMove{static_cast<int>(spentMs / 1000), move});
    Play(move);
    // The peer is to move now, so this nested call returns without searching.
    Continue();
}

void DxpPlayer::OnMove(const DxpMove& message) {
    if (m_phase != Phase::kPlaying || m_sideToMove == m_ourSide) {
        m_log("a move out of turn passes by: " + EncodeDxp(message));
        return;
    }
    const auto legal = MatchLegalMove(m_rules, m_position, m_sideToMove, message.move);
    if (!legal) {
        // Playing on from a position the two sides no longer share would be a game of nonsense.
        EndOurselves(0, 0, "the peer's move " + EncodeDxp(message) + " is not legal here");
        return;
    }
    Play(legal->move);
    Continue();
}

void DxpPlayer::OnEnd(const DxpGameEnd& end) {
    // Once set this stays set, and it is noted even in phases where the rest of the message is
    // ignored.
    m_peerDone = m_peerDone || end.stop == 1;
    if (m_phase == Phase::kEnding) {
        Finish(m_pendingScore, m_pendingReason); // the peer's acknowledgement of our end
        return;
    }
    if (m_phase != Phase::kPlaying) {
        return;
    }
    m_send(DxpGameEnd{0, end.stop});
    // Our own board is asked before the peer's reason code: a peer to move without a move has
    // lost, whatever code it sent.
    m_rules.GenerateMoves(m_position, m_sideToMove);
    if (m_sideToMove != m_ourSide && !m_rules.HasMoves()) {
        Finish(+1, "the peer has no move left");
    } else if (end.reason == 1) {
        Finish(+1, "the peer gave up");
    } else if (end.reason == 3) {
        Finish(-1, "the peer claims the win");
    } else {
        Finish(0, end.reason == 2 ? "the peer claims a draw" : "the peer ended the game");
    }
}

void DxpPlayer::OnBackRequest(const DxpBackRequest& request) {
    // Ply k of the game is played by side (start + k) % 2 in move 1 + (k + start) / 2, white's
    // moves opening each move number.
    const int ply = (request.moveNumber - 1) * 2 + request.sideToMove - m_start.sideToMove;
    // From a start with side 0 to move, move 3 of side 1 is ply 2 * 2 + 1 = 5. From a start with
    // side 1 to move, move 1 of side 0 gives -1 and is refused. A ply equal to the current count
    // is accepted and undoes nothing.
    if (m_phase != Phase::kPlaying || ply < 0 || ply > m_record.plies) {
        m_send(DxpBackAccept{2});
        return;
    }
    const auto k = static_cast<std::size_t>(ply);
    if (k < m_positions.size()) {
        m_position = m_positions[k];
        m_sideToMove = m_sides[k];
        m_quiet = m_quietPlies[k];
        m_positions.resize(k);
        m_sides.resize(k);
        m_quietPlies.resize(k);
        m_record.moves.resize(k);
        // The clock and the node and time totals are not rolled back, so they still include
        // searches for moves taken back.
        m_record.plies = ply;
    }
    // Goes out before Continue, which may search and send a move at once.
    m_send(DxpBackAccept{0});
    Continue();
}

// Only announces the end. The score and reason wait in the pending members until the peer's own
// game end reaches OnEnd, which then calls Finish.
void DxpPlayer::EndOurselves(int reason, int score, const std::string& why) {
    m_pendingScore = score;
    m_pendingReason = why;
    m_phase = Phase::kEnding;
    m_send(DxpGameEnd{reason, 0});
}

void DxpPlayer::Finish(int score, const std::string& why) {
    // Set before the callback, so that a new request made from inside it would not have its phase
    // overwritten.
    m_phase = Phase::kIdle;
    m_record.score = score;
    m_record.reason = why;
    m_gameOver(m_record);
}

} // namespace tavlero::engine_program
