// The bytes the table sends in a whole game against the bot, compared with a recording made once: the
// table's own moves are picked by a fixed seed, the bot's by its seed, and the table's time stands still
// (virtual clock), so the same program sends the same bytes. A change that alters what a peer sees
// shows here first.
//
// TAVLERO_RECORD_WIRE=1 writes the recording anew in place of comparing with it.

#include "protocol/game_messages.h"
#include "table/dialog_result.h"
#include "tests/table_e2e/e2e_fixture.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>

namespace tavlero::test {
namespace {

std::string ReadFile(const char* path) {
    QFile f(QString::fromUtf8(path));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return f.readAll().toStdString();
}

TEST_F(TableE2e, TheWireBytesOfAWholeGameAgainstTheBotAreTheRecordedOnes) {
    SeatBot({"--draw-after", "-1", "--seed", "5"});
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
    bool over = false;
    for (int plies = 0; plies < 600 && !over; ++plies) {
        ASSERT_TRUE(client->Until([&] { return client->MyTurn() || !client->Open<CDialogResult>().empty(); }));
        over = !client->Open<CDialogResult>().empty();
        if (!over) {
            ASSERT_TRUE(client->PlayMove());
        }
    }
    ASSERT_TRUE(over) << "no result after 600 moves";
    // The server offers the next game right behind the scores; the table's answer to that reset is the
    // last message of the recording.
    ASSERT_TRUE(client->Until([&] {
        const auto& types = client->Inbox().types;
        return std::count(types.begin(), types.end(), MSG_TABLE_RESET) >= 2;
    })) << "the server offered no next game";

    const std::string sent = client->Wire().Hex();
    if (std::getenv("TAVLERO_RECORD_WIRE") != nullptr) {
        QFile f(QStringLiteral(TAVLERO_WIRE_GOLDEN));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(sent.data(), static_cast<qint64>(sent.size()));
        GTEST_SKIP() << "recorded " << client->Wire().Sent().size() << " messages";
    }
    const std::string golden = ReadFile(TAVLERO_WIRE_GOLDEN);
    ASSERT_FALSE(golden.empty()) << "no recording at " << TAVLERO_WIRE_GOLDEN;
    EXPECT_EQ(sent, golden);
}

} // namespace
} // namespace tavlero::test
