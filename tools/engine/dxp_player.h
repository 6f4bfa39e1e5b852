#pragma once
// One side of a DamExchange conversation, without the network: it is handed the peer's messages and
// hands back its own. As the initiator it asks for games; as the follower it accepts them. It plays
// with the engine, answers take-back requests, and ends a game where the rules end it: the side to
// move has no move (it sends "I lose"), a position comes a third time, 25 moves of each side with
// kings only, or the game grows past its move limit (a draw).

#include "engine/dxp_message.h"
#include "engine/engine.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavlero::engine_program {

struct DxpPlayerOptions {
    std::string name = "tavlero-engine";
    engine::Limits limits; // for every move; the clock of the game request bounds its time
    int maxPlies = 300;    // a game this long is called a draw
    // A playing level (1..10) instead of the full search within `limits`; its time within theirs.
    std::optional<int> level;
    std::uint64_t seed = 1; // of a level's choices
};

// A finished game, from this player's side.
struct DxpGameRecord {
    int ourSide = 0;
    int score = 0; // +1 won, 0 draw, -1 lost
    std::string reason;
    int plies = 0;
    std::int64_t nodes = 0; // searched by this player
    std::int64_t thinkMs = 0;
    std::vector<std::int64_t> moveThinkUs; // each of this player's moves
    std::vector<engine::SquareMove> moves;
};

class DxpPlayer {
public:
    using Send = std::function<void(const engine::DxpMessage&)>;
    using GameOver = std::function<void(const DxpGameRecord&)>;
    using Log = std::function<void(const std::string&)>;

    DxpPlayer(engine::Engine& engine, DxpPlayerOptions options, Send send, GameOver gameOver, Log log);

    // As the initiator: asks for a game in which this player plays `ourSide` from `start` (none: the
    // normal start), each side with `minutes` for the game.
    void RequestGame(int ourSide, std::optional<engine::DxpPosition> start, int minutes);

    void OnMessage(const engine::DxpMessage& message);

    bool Playing() const { return m_phase == Phase::kPlaying || m_phase == Phase::kEnding; }
    // The peer asked for no more games (a stop code 1, or a refused request).
    bool PeerDone() const { return m_peerDone; }

private:
    enum class Phase { kIdle, kAsked, kPlaying, kEnding };

    void OnRequest(const engine::DxpGameRequest& request);
    void OnAccept(const engine::DxpGameAccept& accept);
    void OnMove(const engine::DxpMove& move);
    void OnEnd(const engine::DxpGameEnd& end);
    void OnBackRequest(const engine::DxpBackRequest& request);

    void Begin(int ourSide, const engine::DxpPosition& start, int minutes);
    void Play(const engine::SquareMove& move);
    // On the side to move's turn: the game's end if the rules say so, else (on our turn) our move.
    void Continue();
    void EndOurselves(int reason, int score, const std::string& why);
    void Finish(int score, const std::string& why);

    engine::Engine& m_engine;
    DxpPlayerOptions m_options;
    Send m_send;
    GameOver m_gameOver;
    Log m_log;

    Phase m_phase = Phase::kIdle;
    bool m_peerDone = false;
    int m_ourSide = 0;
    std::optional<engine::DxpPosition> m_asked; // the start of the game asked for
    int m_askedSide = 0;
    int m_minutes = 0;
    std::int64_t m_leftMs = 0;

    engine::DxpPosition m_start;
    Snapshot m_position;
    int m_sideToMove = 0;
    std::vector<Snapshot> m_positions; // before each move, for repetitions and take-backs
    std::vector<int> m_sides;
    std::vector<int> m_quietPlies; // king moves without a capture in a row, before each move
    int m_quiet = 0;
    int m_pendingScore = 0;
    std::string m_pendingReason;
    DxpGameRecord m_record;
    CDraughtsRules m_rules;
    std::mt19937_64 m_random;
};

} // namespace tavlero::engine_program
