// The lobby stand-in's table description: what each line sets, and the lines it refuses.

#include "lobby/lobby_client.h"
#include "lobby/table_description.h"
#include "protocol/person.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Text goes through ParseTableDescription, which gives either a description or an error naming the
// line, and the tests check both outcomes. A parsed description then feeds OpponentOptions, which
// turns it into program options. The last test covers the binary side: texts and persons become
// records of fixed size, and PERSON::Decode has to read a person back.
TEST(TableDescription, AFullTable) {
    // The raw string opens with an empty line and a # line, so both must pass without an error.
    const auto parse = ParseTableDescription(QStringLiteral(R"(
# a table against the bot
server = 127.0.0.1:40000
person = 1001, alice, 爱丽丝, 0
person = 2001, bot, Bot, 1, player, 11
person = 3001, carol, Carol, 1, watcher
me = alice
myid = 1001
watch = player
subtype = 2
gametype = 7
servicetype = 3
desk = 12
room = 4
seats = 2
proxy = socks5 127.0.0.1:1080 user secret
help = http://127.0.0.1/help
invite = bob, 77
message = 你好
table = /opt/t/tavlero-table
level = 7
takebacks = Yes
)"));
    ASSERT_TRUE(parse.description) << parse.error.toStdString();
    const TableDescription& d = *parse.description;
    EXPECT_EQ(d.serverAddress, "127.0.0.1");
    // 40000 does not fit a signed 16-bit number and is held as 40000 - 65536 = -25536; the same
    // bits read as unsigned give 40000 again.
    EXPECT_EQ(d.serverPort, static_cast<std::int16_t>(40000)); // signed on the way, widened back by the table
    ASSERT_EQ(d.persons.size(), 3u);
    EXPECT_EQ(d.persons[0].nickname, QStringLiteral("爱丽丝"));
    // The role and the picture number may be left off the end of a person line: alice has neither,
    // carol has a role, and bot gives both.
    EXPECT_EQ(d.persons[1].headpic, 11);
    EXPECT_TRUE(d.persons[2].watcher);
    EXPECT_EQ(d.me, QStringLiteral("alice"));
    EXPECT_EQ(d.myId, 1001u);
    EXPECT_EQ(d.subtype, 2);
    EXPECT_EQ(d.desk, 12);
    EXPECT_EQ(d.room, 4);
    EXPECT_TRUE(d.useProxy);
    EXPECT_EQ(d.proxyStyle, 1);
    EXPECT_EQ(d.proxyPort, 1080);
    EXPECT_EQ(d.proxyPassword, "secret");
    ASSERT_TRUE(d.invite);
    EXPECT_EQ(d.invite->second, 77);
    EXPECT_EQ(d.tableProgram, "/opt/t/tavlero-table");
    EXPECT_EQ(OpponentOptions(d), QStringList({"--level", "7", "--takebacks", "accept"}));
}

TEST(TableDescription, TheOpponentByDefaultHasNoLevelAndGrantsNoTakeBacks) {
    const auto parse = ParseTableDescription(QStringLiteral("desk = 1\n"));
    ASSERT_TRUE(parse.description);
    EXPECT_EQ(OpponentOptions(*parse.description), QStringList({"--takebacks", "refuse"}));
}

TEST(TableDescription, RefusedLinesNameTheirLine) {
    // Several values sit just past a limit: port 0 and 70000, subtype 40000 (above 32767), level 0
    // and 11. Others lack a field, such as the proxy with a user but no password.
    const char* bad[] = {
        "server = nowhere",
        "server = 127.0.0.1:0",
        "server = 127.0.0.1:70000",
        "person = 1, a, A",
        "person = x, a, A, 0",
        "person = 1, a, A, 0, judge",
        "watch = sometimes",
        "subtype = 40000",
        "proxy = ftp 127.0.0.1:21",
        "proxy = socks5 127.0.0.1:1080 user",
        "invite = bob",
        "level = 0",
        "level = 11",
        "level = strong",
        "takebacks = sometimes",
        "colour = red",
        "just words",
    };
    for (const char* line : bad) {
        // A valid line goes first, so a parser that reported a constant 1 would be caught.
        const auto parse = ParseTableDescription(QStringLiteral("desk = 1\n") + QString::fromUtf8(line));
        EXPECT_FALSE(parse.description) << line;
        EXPECT_TRUE(parse.error.startsWith("line 2: ")) << line << " -> " << parse.error.toStdString();
    }
}

TEST(TableDescription, RecordsHaveTheTablesSizes) {
    EXPECT_EQ(TextRecord("alice").size(), 100);
    EXPECT_EQ(TextRecord("alice", 500).size(), 500);
    // A long Chinese text is cut at a whole character and keeps its zero byte.
    const QByteArray cut = TextRecord(QString(80, QChar(0x738B)));
    EXPECT_EQ(cut.size(), 100);
    // The text takes 98 bytes, 49 characters of two bytes each. A fiftieth would fill all 100
    // bytes and leave no room for the zero.
    EXPECT_EQ(cut.indexOf('\0'), 98);

    LobbyPerson p{1001, "alice", "Alice", 1, false, 3};
    const QByteArray bytes = PersonRecord(p);
    ASSERT_EQ(bytes.size(), 284);
    auto decoded = PERSON::Decode(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->id, 1001u);
    EXPECT_EQ(decoded->seatno, 1);
    // The person above carries no status; PersonRecord derives the 4 for someone who is not a
    // watcher.
    EXPECT_EQ(decoded->status, 4);
    EXPECT_EQ(decoded->headpicid, 3);
}

} // namespace
} // namespace tavlero::test
