// A draw claimed for a threefold repetition: the server weighs it against its own copy of the game.
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "rules/draughts_rules.h"
#include "rules/result_reason.h"
#include "server/game_state.h"
#include "tests/server/game_fixture.h"

#include <gtest/gtest.h>
#include <random>

namespace tavlero::test {
namespace {

using server::GameState;

bool SideHasKing(const Snapshot& position, int side, int squares) {
    for (int n = 1; n <= squares; ++n) {
        if (IsKing(position[n]) && SideNibble(position[n]) == SideNibbleOf(side)) {
            return true;
        }
    }
    return false;
}

// A legal game from the opening that ends in a position seen for the third time. Random moves until
// both sides have a king, then each side moves a king to and fro; a seed whose game ends, or lets the
// server count a draw, first is passed over.
std::vector<MoveRecord> RepeatingGame() {
    const Dimension& board = Dimension10x10();
    CDraughtsRules rules(board);
    for (std::uint32_t seed = 1; seed < 500; ++seed) {
        GameState game(board, {});
        game.Start();
        std::mt19937 random(seed);
        std::vector<MoveRecord> line;
        std::array<MoveRecord, 2> lastKingMove{};
        while (line.size() < 400) {
            const int side = game.SideToMove();
            rules.GenerateMoves(game.Position(), side);
            std::vector<std::pair<int, int>> options;
            std::vector<int> pieces, targets;
            rules.GetMovablePieces(pieces);
            for (const int from : pieces) {
                targets.clear();
                rules.GetTargets(from, targets);
                for (const int to : targets) {
                    options.emplace_back(from, to);
                }
            }
            if (options.empty()) {
                break;
            }
            std::pair<int, int> pick = options[random() % options.size()];
            const bool shuffling = SideHasKing(game.Position(), 0, board.GetSquareCount()) &&
                                   SideHasKing(game.Position(), 1, board.GetSquareCount());
            if (shuffling) {
                const MoveRecord& last = lastKingMove[static_cast<std::size_t>(side)];
                const std::pair<int, int> back{last.to, last.from};
                bool found = false;
                for (const auto& option : options) {
                    found = found || option == back;
                }
                if (found) {
                    pick = back;
                } else {
                    for (const auto& option : options) {
                        if (IsKing(game.Position()[option.first])) {
                            pick = option;
                            break;
                        }
                    }
                }
            }
            MoveRecord move = Move(pick.first, pick.second, static_cast<std::int16_t>(side),
                                   static_cast<std::int16_t>(game.MoveCount() / 2 + 1));
            if (IsKing(game.Position()[pick.first])) {
                move.pieceKind = kPieceKindKing;
                lastKingMove[static_cast<std::size_t>(side)] = move;
            }
            if (!game.Apply(move) || game.ServerDraw()) {
                break;
            }
            line.push_back(move);
            if (game.IsThirdRepetition()) {
                return line;
            }
        }
    }
    return {};
}

class RepetitionTest : public GameFixture {};

TEST_F(RepetitionTest, OnlyAClaimThePositionBearsOutEndsTheGameInADraw) {
    const std::vector<MoveRecord> line = RepeatingGame();
    ASSERT_GT(line.size(), 30u) << "no repeating game found";
    ToPlaying();
    const auto mover = [&](const MoveRecord& move) -> ScriptedPeer& {
        return move.side == 0 ? *m_alice : *m_bob;
    };
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(Play(mover(line[i]), line[i])) << "move " << i;
    }

    // One move short of the third time: the claim is refused and the game goes on.
    const MoveRecord& last = line.back();
    const auto claimOf = [](const MoveRecord& move) {
        return ResultRecord{move.side, kResultKindDraw, move.side, reason::kRepetition};
    };
    ScriptedPeer& claimer = mover(last);
    claimer.SendRecord(MSG_GAME_RESULT, claimOf(last));
    SyncAll(claimer, last.side == 0 ? kAlice : kBob);
    for (ScriptedPeer* p : Everybody()) {
        EXPECT_FALSE(p->Has(MSG_GAME_RESULT));
    }
    EXPECT_EQ(m_store->GameCount(), 0);

    // The move that repeats the position for the third time: the same claim now ends the game.
    Play(claimer, last);
    const auto claim = claimOf(last).Encode();
    claimer.SendRecord(MSG_GAME_RESULT, claimOf(last));
    ExpectEverywhere(MSG_GAME_RESULT, std::vector<std::uint8_t>(claim.begin(), claim.end()));
    ScoreBlock draw;
    draw.equalnum = {1, 1};
    const auto scores = draw.Encode();
    ExpectEverywhere(MSG_GAME_SCORE, std::vector<std::uint8_t>(scores.begin(), scores.end()));
    EXPECT_EQ(m_store->GameCount(), 1);
}

} // namespace
} // namespace tavlero::test
