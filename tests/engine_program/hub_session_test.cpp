// A Hub session as a GUI holds it: commands in, the answers checked line by line.

#include "engine/hub_protocol.h"
#include "engine/square_move.h"
#include "tools/engine/hub_session.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tavlero::engine_program {
namespace {

// The first letter is the side to move; the fifty after it are squares 1 to 50 in order, so black
// men stand on 1 to 20, 21 to 30 are empty and white men stand on 31 to 50.
const std::string kStart = "Wbbbbbbbbbbbbbbbbbbbbeeeeeeeeeewwwwwwwwwwwwwwwwwwww";

// Lines put together piece by piece (g++ 12 warns wrongly of overlapping copies in chains of +).
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (const std::string_view part : parts) {
        out += part;
    }
    return out;
}

// A search goes on after OnLine returns, so answers may arrive while the test runs: m_answers is
// touched only under m_lock.
class HubSessionTest : public ::testing::Test {
protected:
    // The answers so far, and a wait for one that starts with a command.
    std::vector<std::string> Answers() {
        const std::lock_guard lock(m_lock);
        // A copy, so a test can walk through the answers while a search still adds to them.
        return m_answers;
    }
    std::string WaitFor(const std::string& command) {
        std::unique_lock lock(m_lock);
        std::string found;
        // The condition is tested before the first wait, so an answer that came earlier is found
        // at once. It is also the earliest match since the last Clear: without a Clear between two
        // searches the old "done" would be returned. After 30 seconds without a match the result
        // is an empty string.
        m_changed.wait_for(lock, std::chrono::seconds(30), [&] {
            for (const std::string& line : m_answers) {
                if (line.rfind(command, 0) == 0) {
                    found = line;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    void Clear() {
        const std::lock_guard lock(m_lock);
        m_answers.clear();
    }
    // The move of a "done" line, read back as a legal move of the position.
    static std::optional<engine::LegalMove> DoneMove(const std::string& done, const Snapshot& position,
                                                     int side) {
        // Each step that fails ends in nullopt, and so does the empty string of a WaitFor that ran
        // out of time, since an empty line does not parse.
        const auto line = engine::ParseHubLine(done);
        const std::string* text = line ? line->Find("move") : nullptr;
        if (!text) {
            return std::nullopt;
        }
        const auto move = engine::ParseHubMove(*text, Dimension10x10());
        if (!move) {
            return std::nullopt;
        }
        CDraughtsRules rules(Dimension10x10());
        return engine::MatchLegalMove(rules, position, side, *move);
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_answers;
    // Declared last so that it is destroyed first: the callback uses the lock, the condition and
    // the vector, which must outlive the session. The callback takes m_lock, and some commands are
    // answered from inside OnLine, so a test must not call OnLine while it holds that lock.
    HubSession session{[this](const std::string& line) {
        const std::lock_guard lock(m_lock);
        m_answers.push_back(line);
        m_changed.notify_all();
    }};
};

TEST_F(HubSessionTest, InitialisationThenASearchEndingInALegalMove) {
    EXPECT_TRUE(session.OnLine("hub"));
    // Read without waiting: the answers to "hub" are there when OnLine returns.
    const auto hello = Answers();
    ASSERT_EQ(hello.size(), 5u);
    EXPECT_EQ(hello[0].rfind("id name=tavlero-engine version=", 0), 0u) << hello[0];
    EXPECT_EQ(hello[1], "param name=variant value=normal type=enum values=normal");
    EXPECT_EQ(hello[2], "param name=hash value=16 type=int min=1 max=4096");
    EXPECT_EQ(hello[3], "param name=level value=10 type=int min=1 max=10");
    EXPECT_EQ(hello[4], "wait");
    Clear();
    session.OnLine("set-param name=hash value=8");
    session.OnLine("init");
    // The comparison is with the whole list, so it also shows that an accepted set-param answers
    // nothing.
    EXPECT_EQ(Answers(), std::vector<std::string>{"ready"});
    Clear();

    // After 32-28 19-23 white must take back: 28x19 is the only move.
    session.OnLine(Join({"pos pos=", kStart, " moves=\"32-28 19-23\""}));
    session.OnLine("level depth=4");
    session.OnLine("go think");
    const std::string done = WaitFor("done");
    ASSERT_FALSE(done.empty());
    Snapshot position;
    Dimension10x10().SetInitialPosition(position);
    // The position after 32-28 19-23, set up by hand so that the engine's move is judged without
    // the session's own replay of the moves.
    position[32] = kEmpty;
    position[28] = kManSide0;
    position[19] = kEmpty;
    position[23] = kManSide1;
    const auto move = DoneMove(done, position, 0);
    ASSERT_TRUE(move) << done;
    EXPECT_EQ(move->move, (engine::SquareMove{28, 19, {23}}));
    const auto answers = Answers();
    ASSERT_GE(answers.size(), 2u);
    // Accepted pos and level commands give no answer, so the first line since Clear comes from the
    // search.
    EXPECT_EQ(answers.front().rfind("info depth=1 ", 0), 0u) << answers.front();
    EXPECT_EQ(answers.back(), done); // nothing after the move
}

TEST_F(HubSessionTest, BadCommandsAreRefusedAndLoseNothing) {
    session.OnLine("init");
    Clear();
    // A position with black to move after 32-28: black's answer must be one of black's moves there.
    session.OnLine(Join({"pos pos=", kStart, " moves=32-28"}));
    // An empty answer means the line is passed over in silence. The repeated 32-28 fails at its
    // second move: square 32 is empty by then and it is black's turn.
    const struct {
        std::string line;
        std::string answer;
    } bad[] = {
        {"pos pos=Wbbbb",
         "error message=\"a position of the wrong length or with an unknown square letter\""},
        {Join({"pos pos=", kStart, " moves=\"32-28 32-28\""}),
         "error message=\"the move 32-28 is not legal in its position\""},
        {"pos", "error message=\"pos needs pos=\""},
        {"level depth=-3", "error message=\"a number that does not read or is out of range\""},
        {"set-param name=hash value=0", "error message=\"hash is a number of megabytes from 1 to 4096\""},
        {"set-param name=level value=11", "error message=\"level is a number from 1 to 10\""},
        {"set-param name=level value=3x", "error message=\"level is a number from 1 to 10\""},
        {"go mode=\"think", "error message=\"a quoted value without its closing quote\""},
        {"a-command-of-a-later-version x=1", ""},
    };
    for (const auto& c : bad) {
        Clear();
        // A refused command does not end the session: OnLine still returns true.
        EXPECT_TRUE(session.OnLine(c.line));
        EXPECT_EQ(Answers(),
                  c.answer.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.answer})
            << c.line;
    }
    Clear();
    session.OnLine("level depth=2");
    // No new pos is sent, so the search starts from the one given before the bad commands. Had a
    // refused pos put the session back to the start, white would move and DoneMove would find no
    // such move for side 1.
    session.OnLine("go think");
    const std::string done = WaitFor("done");
    Snapshot afterFirst;
    Dimension10x10().SetInitialPosition(afterFirst);
    afterFirst[32] = kEmpty;
    afterFirst[28] = kManSide0;
    EXPECT_TRUE(DoneMove(done, afterFirst, 1)) << done;
}

TEST_F(HubSessionTest, ALevelSetAsAParameterKeepsToItsOwnDepthWithinTheGuisLimits) {
    session.OnLine("init");
    session.OnLine(Join({"pos pos=", kStart}));
    Snapshot start;
    Dimension10x10().SetInitialPosition(start);
    // Level 2 searches two plies at most, level 10 as deep as the GUI's depth says.
    for (const auto& [level, deepest] : {std::pair{2, 2}, std::pair{10, 4}}) {
        // Needed in each round, or WaitFor would find the "done" of the round before and the
        // depths of both would mix.
        Clear();
        session.OnLine("set-param name=level value=" + std::to_string(level));
        session.OnLine("level depth=4");
        session.OnLine("go think");
        const std::string done = WaitFor("done");
        EXPECT_TRUE(DoneMove(done, start, 0)) << done;
        int reached = 0;
        for (const std::string& line : Answers()) {
            if (line.rfind("info depth=", 0) == 0) {
                // "info depth=" has 11 characters, so the number starts at index 11, and stoi
                // stops at the blank after it.
                reached = std::max(reached, std::stoi(line.substr(11)));
            }
        }
        // The lower limit wins: level 2 with depth=4 reaches 2, level 10 with depth=4 reaches 4.
        EXPECT_EQ(reached, deepest) << "level " << level;
    }
}

TEST_F(HubSessionTest, PingAndStopAreHeardDuringAnEndlessSearch) {
    session.OnLine("init");
    session.OnLine(Join({"pos pos=", kStart}));
    session.OnLine("level infinite");
    session.OnLine("go analyze");
    // An info line shows that the search is running before the ping is sent; otherwise the pong
    // could come from an idle session.
    WaitFor("info");
    session.OnLine("ping");
    EXPECT_FALSE(WaitFor("pong").empty());
    for (const std::string& line : Answers()) {
        EXPECT_NE(line.rfind("done", 0), 0u) << "an endless search ended by itself";
    }
    // With no limit set, only this ends the search, which must still give a legal move.
    session.OnLine("stop");
    const std::string done = WaitFor("done");
    Snapshot start;
    Dimension10x10().SetInitialPosition(start);
    EXPECT_TRUE(DoneMove(done, start, 0)) << done;
    // False marks the end of the session, where "hub" and the refused commands gave true.
    EXPECT_FALSE(session.OnLine("quit"));
}

} // namespace
} // namespace tavlero::engine_program
