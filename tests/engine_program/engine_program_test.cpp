// tavlero-engine run as other programs run it: a Hub GUI on its standard input and output, and two
// of its DXP sides playing each other over loopback.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

const QString kEngine = QStringLiteral(TAVLERO_ENGINE_PROGRAM);

QString Finish(QProcess& process) {
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "did not end";
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(EngineProgram, AScriptedHubSession) {
    QProcess engine;
    engine.start(kEngine, {});
    ASSERT_TRUE(engine.waitForStarted());
    const QString start = QStringLiteral("W") + QString(20, 'b') + QString(10, 'e') + QString(20, 'w');
    engine.write("hub\ninit\nping\n");
    engine.write(("pos pos=" + start + " moves=\"32-28 19-23\"\nlevel depth=3\ngo think\n").toUtf8());
    // "quit" only after the answer: a quit during the search would end it.
    QString out;
    while (!out.contains(QLatin1String("done move=")) && engine.waitForReadyRead(30000)) {
        out += QString::fromUtf8(engine.readAllStandardOutput());
    }
    engine.write("quit\n");
    out += Finish(engine);
    EXPECT_EQ(engine.exitCode(), 0);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 8) << out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("id name=tavlero-engine"))) << out.toStdString();
    EXPECT_EQ(lines[3], QLatin1String("wait"));
    EXPECT_EQ(lines[4], QLatin1String("ready"));
    EXPECT_EQ(lines[5], QLatin1String("pong"));
    EXPECT_TRUE(lines[6].startsWith(QLatin1String("info depth=1 "))) << out.toStdString();
    // After 32-28 19-23 white must take: 28x19 is the only move.
    EXPECT_TRUE(lines.last().startsWith(QLatin1String("done move=28x19x23 ponder="))) << out.toStdString();
}

TEST(EngineProgram, TwoDxpSidesPlayAShortMatchOverLoopback) {
    QProcess follower;
    follower.start(kEngine, {"dxp", "--listen", "127.0.0.1:0", "--depth", "2", "--move-time-ms", "50"});
    ASSERT_TRUE(follower.waitForStarted());
    QString listening;
    while (!listening.contains('\n') && follower.waitForReadyRead(10000)) {
        listening += QString::fromUtf8(follower.readAllStandardOutput());
    }
    const auto address = QRegularExpression("^listening on (\\S+)\n").match(listening);
    ASSERT_TRUE(address.hasMatch()) << listening.toStdString();

    QProcess initiator;
    // Two games of at most 30 plies, the second with the colours turned.
    initiator.start(kEngine, {"dxp", "--connect", address.captured(1), "--games", "2", "--max-plies", "30",
                              "--depth", "2", "--move-time-ms", "50"});
    const QString ours = Finish(initiator);
    const QString theirs = listening + Finish(follower);
    EXPECT_EQ(initiator.exitCode(), 0) << initiator.readAllStandardError().toStdString();
    EXPECT_EQ(follower.exitCode(), 0);

    const QRegularExpression game("^game (\\d): (white|black), opening \\d+, (win|draw|loss) \\(([^)]*)\\), plies (\\d+)",
                                  QRegularExpression::MultilineOption);
    auto a = game.globalMatch(ours);
    auto b = game.globalMatch(theirs);
    int games = 0;
    while (a.hasNext() && b.hasNext()) {
        const auto x = a.next();
        const auto y = b.next();
        ++games;
        EXPECT_NE(x.captured(2), y.captured(2)) << "both sides played one colour";
        EXPECT_EQ(x.captured(2), games == 1 ? "white" : "black");
        // One side's win is the other's loss, and both counted the same moves.
        const QString expected = x.captured(3) == "win" ? "loss" : x.captured(3) == "loss" ? "win" : "draw";
        EXPECT_EQ(y.captured(3), expected) << ours.toStdString() << theirs.toStdString();
        EXPECT_EQ(x.captured(5), y.captured(5));
        EXPECT_LE(x.captured(5).toInt(), 31);
    }
    EXPECT_EQ(games, 2) << ours.toStdString() << "\n" << theirs.toStdString();
    EXPECT_FALSE(a.hasNext() || b.hasNext());
    EXPECT_TRUE(ours.contains(QRegularExpression("^total: \\d won, \\d drawn, \\d lost of 2;",
                                                 QRegularExpression::MultilineOption)))
        << ours.toStdString();
}

} // namespace
} // namespace tavlero::test
