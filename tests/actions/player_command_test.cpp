/*
 * Checks the single text argument that carries a PlayerCommand to the player program, first as a
 * round trip through PlayerArgument and ParsePlayerArgument, then by starting the real program.
 * Fields are joined by hashes, and the message is the one field that may hold hashes itself.
 */
#include "actions/player_command.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

TEST(PlayerCommand, TheArgumentReadsBackEvenWithHashesInTheMessage) {
    const PlayerCommand c{"/lobby/QXMagicAction/flower.gif", QRect(10, 20, 160, 120), 71303175,
                          QStringLiteral("#1 送你 ## 一束花#"), 1};
    const auto argument = PlayerArgument(c);
    ASSERT_TRUE(argument);
    // The leading slash is added to a path that has its own, hence two. The rectangle travels as
    // left, top, right, bottom, with right = 10 + 160 = 170 and bottom = 20 + 120 = 140, one more
    // than QRect::right() and bottom() give. The message is whatever stands between the sixth hash
    // and the last.
    EXPECT_EQ(*argument, QStringLiteral("//lobby/QXMagicAction/flower.gif#10#20#170#140#71303175##1 送你 ## 一束花##1"));
    EXPECT_EQ(ParsePlayerArgument(*argument), c);
}

TEST(PlayerCommand, PlaceMarkersInTheMessageStayText) {
    // Found by the fuzz target: "%2" in a message was taken for a place marker of the argument.
    const PlayerCommand c{"/x.gif", QRect(1, 2, 3, 4), 5, QStringLiteral("100%2 %1 %8"), 0};
    const auto argument = PlayerArgument(c);
    ASSERT_TRUE(argument);
    EXPECT_EQ(*argument, QStringLiteral("//x.gif#1#2#4#6#5#100%2 %1 %8#0"));
    EXPECT_EQ(ParsePlayerArgument(*argument), c);
}

TEST(PlayerCommand, AnythingElseIsRefused) {
    // A hash in the path would shift every later field, so no argument is built.
    EXPECT_FALSE(PlayerArgument(PlayerCommand{"/a#b.gif", QRect(0, 0, 1, 1), 0, "", 1}));
    // Among these are a missing field, an empty path, a left edge of 10 beyond a right edge of 3,
    // a negative number and an oversized one.
    for (const char* bad : {"", "/", "f.gif#1#2#3#4#5#m#1", "/f.gif#1#2#3#4#5#1", "/#1#2#3#4#5#m#1",
                            "/f.gif#1#2#x#4#5#m#1", "/f.gif#10#2#3#4#5#m#1", "/f.gif#1#2#3#4#-5#m#1",
                            "/f.gif#1#2#3#4#5#m#", "/f.gif#1#2#3#99999999#5#m#1", "/f.gif# 1#2#3#4#5#m#1"}) {
        EXPECT_FALSE(ParsePlayerArgument(QString::fromUtf8(bad))) << bad;
    }
}

// The real player, once: it plays the sample animation offscreen and ends by itself; a file it cannot
// play ends it at once, and a wrong argument is refused.
TEST(ActionPlayerProgram, PlaysAndEndsByItself) {
    QTemporaryDir dir;
    const QString flash = dir.path() + "/movie.swf";
    {
        // The inner scope closes the file, so its bytes are on disk before the player opens it.
        QFile f(flash);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("FWS\x06 not a picture");
    }
    struct Case {
        QString argument;
        int status;
    } cases[] = {
        {QStringLiteral("/" TAVLERO_TEST_LOBBY_DIR "/QXMagicAction/flower.gif#10#10#170#170#0#送你一束花 #1#1"), 0},
        {"/" + flash + "#0#0#100#100#0##1", 0},
        {QStringLiteral("flower.gif"), 2},
    };
    for (const Case& c : cases) {
        QProcess player;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        player.setProcessEnvironment(env);
        player.start(TAVLERO_PLAYER_PROGRAM, {c.argument});
        ASSERT_TRUE(player.waitForFinished(30000)) << c.argument.toStdString();
        // Checked apart from the status because an exit code means nothing after a crash.
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(player.exitCode(), c.status) << c.argument.toStdString();
    }
}

} // namespace
} // namespace tavlero
