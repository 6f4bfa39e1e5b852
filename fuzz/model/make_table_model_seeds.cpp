// Writes the seed corpus of fuzz_table_model: tavlero-table-model-seeds <fuzz/corpus/fuzz_table_model>.
// Each seed is a script (table_model_script.h) of what a server sends in a real sequence: games from the
// start to the result, with the local user's own moves clicked and echoed, a restore after a
// reconnection, the negotiations (swap, take-back, draw, adjournment, resumption) and people coming and
// going. The seeds are committed; run this again only when the script or a record changes.

#include "fuzz/model/table_model_script.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"
#include "protocol/person_wire_record.h"
#include "rules/board.h"
#include "rules/geometry.h"
#include "rules/move_applier.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace tavlero;
using tavlero::fuzz::ScriptWriter;

namespace {

// A game followed on a board of its own, to write legal moves into restores and resume requests.
class Game {
public:
    Game() : m_diagram(Dimension10x10()), m_rules(Dimension10x10()), m_applier(m_diagram, m_rules) {
        m_applier.StartGame();
        m_applier.SetReceivedMoves(0);
        m_applier.SetMovesToReplay(0);
    }
    MoveRecord Play(std::size_t pick) {
        std::vector<int> pieces, targets;
        m_rules.GetMovablePieces(pieces);
        MoveRecord move;
        move.side = m_side;
        move.moveNumber = m_diagram.GetMoveNumber();
        move.from = static_cast<std::int16_t>(pieces.at(pick % pieces.size()));
        m_rules.GetTargets(move.from, targets);
        move.to = static_cast<std::int16_t>(targets.at(0));
        move.pieceKind = IsKing(m_diagram.Current()[static_cast<std::size_t>(move.from)]) ? kPieceKindKing
                                                                                            : kPieceKindMan;
        m_applier.CountReceivedMove();
        m_applier.ApplyMove(move, SeatView{});
        m_side = static_cast<std::int16_t>(1 - m_side);
        return move;
    }

private:
    CDraughtsDiagram m_diagram;
    CDraughtsRules m_rules;
    MoveApplier m_applier;
    std::int16_t m_side = 0;
};

std::vector<std::uint8_t> Moves(int count, std::size_t seed) {
    Game game;
    std::vector<std::uint8_t> out;
    for (int i = 0; i < count; ++i) {
        const auto bytes = MoveWireRecord{game.Play(seed * 7 + static_cast<std::size_t>(i) * 3)}.Encode();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

void Settings(ScriptWriter& w, std::int16_t takeBacks) {
    GameSettings s;
    s.TotalTime = 600;
    s.MoveTime = 40;
    s.MoveAllowance = 3;
    s.TakeBackLimit = takeBacks;
    s.firstMoveSeat = 0;
    w.Record(MSG_GAME_SETTINGS, s);
}

// The reset, both ready, the local user presses "开始" (seat 0), the other starts, the game begins.
void Begin(ScriptWriter& w, std::int16_t firstSeat = 0) {
    w.Record(MSG_TABLE_RESET, TableReset{});
    w.Record(MSG_RESET_ACK, ResetAck{0, 1});
    w.Record(MSG_RESET_ACK, ResetAck{1, 1});
    Settings(w, 1);
    w.Press(0);
    w.Echo();
    w.Record(MSG_START, StartRequest{1, 1});
    w.Record(MSG_GAME_BEGIN, GameBegin{firstSeat, 0});
}

// Moves in turn: the local user's by a click on a movable piece, echoed; the other's relayed.
void Play(ScriptWriter& w, int pairs, std::uint8_t seed) {
    for (int i = 0; i < pairs; ++i) {
        w.PlayPick(static_cast<std::uint8_t>(seed + i * 5), static_cast<std::uint8_t>(i));
        w.Echo();
        w.AdvanceSeconds(static_cast<std::uint8_t>(1 + i % 4));
        w.RelayPick(static_cast<std::uint8_t>(seed * 3 + i * 11));
        w.Advance(static_cast<std::uint8_t>(i * 7));
    }
}

void End(ScriptWriter& w, std::int16_t winner, std::int16_t reason) {
    w.Record(MSG_GAME_RESULT, ResultRecord{1, 1, winner, reason});
    ScoreBlock score;
    score.result = {winner == 0 ? 1 : -1, winner == 0 ? -1 : 1};
    score.gamescore = {12, -12};
    score.winnum = {3, 2};
    w.Record(MSG_GAME_SCORE, score);
}

PersonWireRecord Person(std::uint32_t id, const char* name, std::int16_t status, std::int16_t seat) {
    PersonWireRecord p;
    p.id = id;
    p.username = name;
    p.nickname = name;
    p.status = status;
    p.seatno = seat;
    return p;
}

void Write(const std::filesystem::path& folder, const std::string& name, const ScriptWriter& w) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(w.Bytes().data()), static_cast<std::streamsize>(w.Bytes().size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavlero-table-model-seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);

    for (std::uint8_t seed = 0; seed < 3; ++seed) {
        ScriptWriter w(0);
        Begin(w);
        Play(w, 25 + seed * 10, seed);
        End(w, static_cast<std::int16_t>(seed % 2), 1);
        Begin(w, 1); // the next game, the other seat first
        w.RelayPick(seed);
        Play(w, 5, static_cast<std::uint8_t>(seed + 1));
        w.Press(3); // "认输"
        w.Echo();
        Write(folder, "game-" + std::to_string(seed), w);
    }
    {
        // Watching seat 1 of a game two others play.
        ScriptWriter w(3);
        w.Record(MSG_PERSON_LIST, Person(1003, "guan", 4, 0));
        Begin(w);
        for (int i = 0; i < 30; ++i) {
            w.RelayPick(static_cast<std::uint8_t>(i * 13));
            w.AdvanceSeconds(2);
        }
        End(w, 0, 2);
        Write(folder, "watch", w);
    }
    {
        // A reconnection: the restore of a game of 12 moves, then play goes on; then a restore of an idle
        // table.
        ScriptWriter w(0);
        w.Record(MSG_RESTORE_BEGIN, ScoreBlock{});
        RestoreState state;
        state.firstMoveSeat = 0;
        state.TotalTime = 600;
        state.MoveTime = 40;
        state.MoveAllowance = 3;
        state.TakeBackLimit = 1;
        state.m_nRecoverUsedTime = 5;
        state.moveCount = 12;
        w.Record(MSG_RESTORE_TABLE, state);
        w.Message(MSG_RESTORE_MOVES, Moves(12, 1), 12);
        w.Message(MSG_RESTORE_END, {}, 0);
        w.AdvanceSeconds(3);
        Play(w, 6, 4);
        w.Record(MSG_RESTORE_BEGIN, ScoreBlock{});
        RestoreSettings idle;
        idle.TotalTime = 600;
        idle.MoveTime = 40;
        idle.TakeBackLimit = 2;
        w.Record(MSG_RESTORE_IDLE, idle);
        w.Message(MSG_RESTORE_END, {}, 0);
        Write(folder, "restore", w);
    }
    {
        // Negotiations: swap before the start, then in a game take-back, draw and adjournment, each
        // refused once and agreed once; the other side's requests as the server relays them.
        ScriptWriter w(0);
        w.Record(MSG_TABLE_RESET, TableReset{});
        w.Record(MSG_RESET_ACK, ResetAck{0, 1});
        w.Record(MSG_RESET_ACK, ResetAck{1, 1});
        Settings(w, 2);
        w.Press(1); // "换位"
        w.Echo();
        w.Record(MSG_SWAP_REPLY, SwapReply{1, 0, 0});
        w.Record(MSG_SWAP_REQUEST, SwapRequest{1, 0});
        w.Echo();
        w.Record(MSG_SWAP_REPLY, SwapReply{0, 1, 1});
        w.Press(0);
        w.Echo();
        w.Record(MSG_START, StartRequest{1, 1});
        w.Record(MSG_GAME_BEGIN, GameBegin{0, 0});
        Play(w, 4, 2);
        w.Press(2); // "悔棋"
        w.Echo();
        w.Record(MSG_TAKEBACK_REPLY, TakeBackReply{0, 1, 0, 1});
        w.Record(MSG_TAKEBACK_REQUEST, TakeBackRequest{1, 1, 0});
        w.Echo();
        w.Record(MSG_TAKEBACK_REPLY, TakeBackReply{1, 1, 0, 0});
        Play(w, 3, 5);
        w.Press(4); // "求和"
        w.Echo();
        w.Record(MSG_DRAW_REPLY, DrawReply{1, 8, 0});
        w.Record(MSG_DRAW_OFFER, DrawOffer{1, 9, 0});
        w.Echo();
        w.Record(MSG_ADJOURN_REQUEST, AdjournRequest{1, 9, 0});
        w.Echo();
        w.Record(MSG_ADJOURN_REPLY, AdjournReply{0, 9, 1, 0});
        w.Record(MSG_PLAYTIME_NOTICE, PlaytimeNotice{1, 1});
        w.Record(MSG_DRAW_OFFER, DrawOffer{1, 10, 0});
        w.Record(MSG_DRAW_REPLY, DrawReply{0, 10, 1});
        w.Record(MSG_GAME_RESULT, ResultRecord{0, 0, 0, 3});
        w.Record(MSG_GAME_SCORE, ScoreBlock{});
        // Then a resumption of an adjourned game of 8 moves, asked by the other player.
        std::vector<std::uint8_t> resume;
        ResumeHeader head;
        head.requesterSeat = 1;
        head.userId = {1001, 1002};
        head.side = {0, 1};
        head.TotalTime = 600;
        head.MoveTime = 40;
        head.moveCount = 8;
        const auto headBytes = head.Encode();
        resume.assign(headBytes.begin(), headBytes.end());
        const auto moves = Moves(8, 3);
        resume.insert(resume.end(), moves.begin(), moves.end());
        w.Message(MSG_RESUME_REQUEST, resume, 0);
        w.Echo();
        w.Record(MSG_RESUME_REPLY, ResumeReply{0, 1});
        w.AdvanceSeconds(5);
        Play(w, 3, 6);
        Write(folder, "negotiations", w);
    }
    {
        // People coming and going around a game; the local user entering and being told to close.
        ScriptWriter w(0);
        w.Record(MSG_PERSON_LIST, Person(1003, "guan", 5, 1));
        w.Record(MSG_PERSON_INFO, Person(1004, "kan", 5, 0));
        w.Record(MSG_PERSON_ENTERED, PersonEntered{1004, 0, 0});
        Begin(w);
        Play(w, 3, 1);
        w.Record(MSG_PERSON_DISCONNECTED, PersonDisconnected{1002, 0, 0});
        w.AdvanceSeconds(30);
        w.Record(MSG_PERSON_ENTERED, PersonEntered{1002, 0, 1});
        w.Record(MSG_LEAVE, LeaveRecord{1003, 1, 0, 0});
        w.Record(MSG_QUIT, QuitRecord{1002, 1, 0});
        w.AdvanceSeconds(60);
        w.Record(MSG_LEAVE, LeaveRecord{1001, 0, -1, 0});
        Write(folder, "people", w);
    }
    {
        // An offline review: everything the table sends comes back to it.
        ScriptWriter w(4);
        Begin(w);
        for (int i = 0; i < 20; ++i) {
            w.PlayPick(static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i));
            w.Echo();
        }
        w.Press(2);
        w.Echo();
        Write(folder, "offline", w);
    }
    return 0;
}
