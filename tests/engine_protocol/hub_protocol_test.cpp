/*
 * Checks how Hub text becomes values and goes back to text. ParseHubLine comes first and splits a
 * line into its command and arguments; ParseHubLevel works on that result, while positions and
 * moves are read from the bare text of one value. Those two also need the board's dimension, which
 * decides how many squares a position lists and which square numbers exist. Where there is a
 * formatter, its output is compared with the exact text expected.
 */
#include "engine/hub_protocol.h"

#include <gtest/gtest.h>
#include <string>

namespace tavlero::engine {
namespace {

TEST(HubLine, ReadsKeysValuesQuotesAndFlags) {
    const auto line = ParseHubLine("  info depth=12 score=-0.25  pv=\"32-28 17-22\" empty=\"\" ponder \r");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->command, "info");
    // The doubled blanks and the closing carriage return make no arguments of their own, and the
    // blank inside the quotes does not split pv.
    ASSERT_EQ(line->arguments.size(), 5u);
    EXPECT_EQ(*line->Find("depth"), "12");
    EXPECT_EQ(*line->Find("score"), "-0.25");
    EXPECT_EQ(*line->Find("pv"), "32-28 17-22");
    // A key with an empty value is found and gives an empty string, unlike ponder, which has no
    // equals sign and is asked for with Has.
    EXPECT_EQ(*line->Find("empty"), "");
    EXPECT_TRUE(line->Has("ponder"));
    EXPECT_FALSE(line->Has("nodes"));
}

TEST(HubLine, FormatsWhatItReadsBack) {
    HubLine line;
    line.command = "id";
    line.Add("name", "tavlero-engine").Add("author", "The Tavlero developers").Add("key", "a=b").Add("flag");
    const std::string text = FormatHubLine(line);
    // Quotes appear only where the value needs them, for a blank or an equals sign; a key added
    // without a value is written bare.
    EXPECT_EQ(text, "id name=tavlero-engine author=\"The Tavlero developers\" key=\"a=b\" flag");
    const auto back = ParseHubLine(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->arguments, line.arguments);
}

TEST(HubLine, RefusesWhatIsNotALine) {
    // "pos =value" has a value without a key, and the last text is one character over the limit.
    const struct {
        std::string text;
        HubError error;
    } cases[] = {
        {"", HubError::kEmpty},
        {"   \t", HubError::kEmpty},
        {"pos pos=\"Wbbb", HubError::kUnterminatedQuote},
        {"pos =value", HubError::kBadArgument},
        {std::string(kHubMaxLine + 1, 'a'), HubError::kTooLong},
    };
    for (const auto& c : cases) {
        const auto line = ParseHubLine(c.text);
        // Cut to 40 characters so that the overlong line does not flood the failure message.
        ASSERT_FALSE(line) << c.text.substr(0, 40);
        EXPECT_EQ(line.error(), c.error);
    }
}

TEST(HubPosition, TheStartAndBack) {
    const std::string start = "W" + std::string(20, 'b') + std::string(10, 'e') + std::string(20, 'w');
    const auto position = ParseHubPosition(start, Dimension10x10());
    ASSERT_TRUE(position);
    Snapshot expected;
    Dimension10x10().SetInitialPosition(expected);
    EXPECT_EQ(position->board, expected);
    EXPECT_EQ(position->sideToMove, 0);
    EXPECT_EQ(FormatHubPosition(*position, Dimension10x10()), start);

    // Black to move, then 2 + 2 + 28 = 32 squares. The side letter has index 0, so a letter's
    // index is its square number: the capitals at 3 and 4 are a white and a black king.
    const std::string kings = "B" + std::string(2, 'e') + "WB" + std::string(28, 'e');
    const auto eight = ParseHubPosition(kings, Dimension8x8());
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->board[3], kKingSide0);
    EXPECT_EQ(eight->board[4], kKingSide1);
    EXPECT_EQ(FormatHubPosition(*eight, Dimension8x8()), kings);

    EXPECT_FALSE(ParseHubPosition(kings, Dimension10x10()));                 // too short for this board
    EXPECT_FALSE(ParseHubPosition("X" + start.substr(1), Dimension10x10())); // no side to move
    // The length is right here, 51 characters; only the last letter is unknown.
    EXPECT_FALSE(ParseHubPosition(start.substr(0, 50) + "z", Dimension10x10()));
}

TEST(HubMove, QuietMovesAndCaptures) {
    const auto quiet = ParseHubMove("32-28", Dimension10x10());
    ASSERT_TRUE(quiet);
    EXPECT_EQ(*quiet, (SquareMove{32, 28, {}}));
    const auto capture = ParseHubMove("28x19x23", Dimension10x10());
    ASSERT_TRUE(capture);
    // The text gives from, to and then the captured squares, so 23 is the man taken and not a stop
    // on the way.
    EXPECT_EQ(*capture, (SquareMove{28, 19, {23}}));
    EXPECT_EQ(FormatHubMove(*quiet), "32-28");
    EXPECT_EQ(FormatHubMove(SquareMove{5, 25, {23, 22}}), "5x25x23x22");
    // Squares run from 1 to 50 here, a dash allows no captured squares after the target, and a
    // number too large for an integer must be refused rather than wrap.
    for (const char* bad : {"", "32", "32-", "-28", "32-28-23", "32-51", "0-5", "32x", "a-b", "32--28",
                            "99999999999999999999-1"}) {
        EXPECT_FALSE(ParseHubMove(bad, Dimension10x10())) << bad;
    }
    EXPECT_FALSE(ParseHubMove("33-28", Dimension8x8())); // no square 33 on the small board
}

TEST(HubLevel, EachFormAndItsRefusals) {
    // The parsed line is used without a check, so each text must be a valid Hub line; the refusals
    // below then come from ParseHubLevel.
    const auto level = [](const std::string& text) { return ParseHubLevel(*ParseHubLine(text)); };
    EXPECT_EQ(level("level depth=9")->depth, 9);
    EXPECT_DOUBLE_EQ(*level("level move-time=0.1")->moveTime, 0.1);
    // The unknown key "other" is passed over, and the rest still counts.
    const auto clock = level("level moves=9 time=291.587 inc=2 other=x");
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->moves, 9);
    EXPECT_DOUBLE_EQ(*clock->time, 291.587);
    EXPECT_DOUBLE_EQ(*clock->increment, 2);
    EXPECT_TRUE(level("level infinite")->infinite);
    EXPECT_EQ(level("level nodes=100000")->nodes, 100000);
    // A number must be read to its end, so 12abc fails, and must be finite: 1e400 is beyond the
    // range of a double.
    for (const char* bad : {"level depth=0", "level depth=x", "level move-time=-1", "level time=nan",
                            "level time=1e400", "level move-time=", "level nodes=12abc"}) {
        const auto refused = level(bad);
        ASSERT_FALSE(refused) << bad;
        EXPECT_EQ(refused.error(), HubError::kBadNumber);
    }
}

} // namespace
} // namespace tavlero::engine
