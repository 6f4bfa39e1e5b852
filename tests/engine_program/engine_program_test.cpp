// tavlero-engine run as other programs run it: a Hub GUI on its standard input and output, two of its
// DXP sides playing each other over loopback, and a bot that seats it at a table of a real server.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

const QString kEngine = QStringLiteral(TAVLERO_ENGINE_PROGRAM);

// The first line of a program's output that matches, read as it comes.
QRegularExpressionMatch WaitForLine(QProcess& process, const QString& pattern) {
    const QRegularExpression expression(pattern, QRegularExpression::MultilineOption);
    QString seen;
    while (process.waitForReadyRead(10000)) {
        seen += QString::fromUtf8(process.readAllStandardOutput());
        const auto match = expression.match(seen);
        if (match.hasMatch()) {
            return match;
        }
    }
    ADD_FAILURE() << "no line like " << pattern.toStdString() << " in: " << seen.toStdString();
    return {};
}

QString Finish(QProcess& process) {
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "did not end";
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Sends a Hub script that ends in "go" and reads the engine's answers up to its move; "quit" only after
// it, since a quit during the search would end it.
QString UntilDone(QProcess& engine, const QByteArray& script) {
    engine.write(script);
    QString out;
    while (!out.contains(QLatin1String("done move=")) && engine.waitForReadyRead(30000)) {
        out += QString::fromUtf8(engine.readAllStandardOutput());
    }
    engine.write("quit\n");
    return out + Finish(engine);
}

TEST(EngineProgram, AScriptedHubSession) {
    QProcess engine;
    engine.start(kEngine, {});
    ASSERT_TRUE(engine.waitForStarted());
    const QString start = QStringLiteral("W") + QString(20, 'b') + QString(10, 'e') + QString(20, 'w');
    const QString out = UntilDone(
        engine,
        ("hub\ninit\nping\npos pos=" + start + " moves=\"32-28 19-23\"\nlevel depth=3\ngo think\n").toUtf8());
    EXPECT_EQ(engine.exitCode(), 0);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 9) << out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("id name=tavlero-engine"))) << out.toStdString();
    EXPECT_EQ(lines[3], QLatin1String("param name=level value=10 type=int min=1 max=10"));
    EXPECT_EQ(lines[4], QLatin1String("wait"));
    EXPECT_EQ(lines[5], QLatin1String("ready"));
    EXPECT_EQ(lines[6], QLatin1String("pong"));
    EXPECT_TRUE(lines[7].startsWith(QLatin1String("info depth=1 "))) << out.toStdString();
    // After 32-28 19-23 white must take: 28x19 is the only move.
    EXPECT_TRUE(lines.last().startsWith(QLatin1String("done move=28x19x23 ponder="))) << out.toStdString();
}

TEST(EngineProgram, AScriptedHubSessionAtALevel) {
    QProcess engine;
    engine.start(kEngine, {});
    ASSERT_TRUE(engine.waitForStarted());
    const QString start = QStringLiteral("W") + QString(20, 'b') + QString(10, 'e') + QString(20, 'w');
    // Level 1 looks one ply ahead however long the GUI lets it think.
    const QString out = UntilDone(engine, ("hub\nset-param name=level value=1\ninit\npos pos=" + start +
                                           "\nlevel move-time=5\ngo think\n")
                                              .toUtf8());
    EXPECT_EQ(engine.exitCode(), 0);
    EXPECT_TRUE(out.contains(QRegularExpression("^info depth=1 ", QRegularExpression::MultilineOption)))
        << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("info depth=2 "))) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("error"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("^done move=\\d+-\\d+", QRegularExpression::MultilineOption)))
        << out.toStdString();
}

TEST(EngineProgram, TwoDxpSidesPlayAShortMatchOverLoopback) {
    QProcess follower;
    follower.start(kEngine, {"dxp", "--listen", "127.0.0.1:0", "--depth", "2", "--move-time-ms", "50"});
    ASSERT_TRUE(follower.waitForStarted());
    const auto address = WaitForLine(follower, "^listening on (\\S+)\n");
    ASSERT_TRUE(address.hasMatch());
    const QString listening = address.captured(0);

    QProcess initiator;
    // Two games of at most 30 plies, the second with the colours turned.
    initiator.start(kEngine, {"dxp", "--connect", address.captured(1), "--games", "2", "--max-plies", "30",
                              "--depth", "2", "--move-time-ms", "50"});
    const QString ours = Finish(initiator);
    const QString theirs = listening + Finish(follower);
    EXPECT_EQ(initiator.exitCode(), 0) << initiator.readAllStandardError().toStdString();
    EXPECT_EQ(follower.exitCode(), 0);

    const QRegularExpression game(
        "^game (\\d): (white|black), opening \\d+, (win|draw|loss) \\(([^)]*)\\), plies (\\d+)",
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

TEST(EngineProgram, ABotSeatsTheDxpEngineAtATable) {
    QTemporaryDir folder;
    const QString db = folder.filePath("users.sqlite");
    for (const QStringList& user :
         {QStringList{"1001", "table", "Table"}, QStringList{"1002", "engine", "Engine"}}) {
        ASSERT_EQ(QProcess::execute(TAVLERO_SERVER_PROGRAM, QStringList{"--db", db, "add-user"} + user), 0);
    }
    QProcess server;
    server.start(TAVLERO_SERVER_PROGRAM, {"--db", db, "--listen", "127.0.0.1:0"});
    const auto serverAddress = WaitForLine(server, "^listening on (\\S+)\n");
    QProcess engine;
    engine.start(kEngine, {"dxp", "--listen", "127.0.0.1:0", "--depth", "3", "--move-time-ms", "20"});
    const auto engineAddress = WaitForLine(engine, "^listening on (\\S+)\n");
    ASSERT_TRUE(serverAddress.hasMatch() && engineAddress.hasMatch());

    // Seat 1 is the engine's, through the bot; seat 0 a bot of its own search.
    QProcess seated;
    seated.start(TAVLERO_BOT_PROGRAM, {"--server", serverAddress.captured(1), "--user", "1002", "--table",
                                       "1", "--seat", "1", "--dxp", engineAddress.captured(1)});
    QProcess opponent;
    opponent.start(TAVLERO_BOT_PROGRAM, {"--server", serverAddress.captured(1), "--user", "1001", "--table",
                                         "1", "--seat", "0", "--depth", "2", "--print-moves"});
    const QString table = Finish(opponent);
    Finish(seated);
    EXPECT_EQ(seated.exitCode(), 0) << seated.readAllStandardError().toStdString();
    // The engine's game ends with the table's: the bot's end of the game is the engine's last word.
    const auto game =
        WaitForLine(engine, "^game \\d+: black, opening 0, (win|draw|loss) \\([^)]*\\), plies (\\d+)");
    engine.kill();
    server.terminate();
    server.waitForFinished();
    engine.waitForFinished();
    ASSERT_TRUE(game.hasMatch()) << table.toStdString();
    const auto result =
        QRegularExpression("^result: (seat (\\d) .* wins|draw)", QRegularExpression::MultilineOption)
            .match(table);
    ASSERT_TRUE(result.hasMatch()) << table.toStdString();
    // Every move of the table's game went through the engine's board: both count the same plies.
    const int moveLines =
        static_cast<int>(table.count(QRegularExpression("^ *\\d+\\. ", QRegularExpression::MultilineOption)));
    const int plies = game.captured(2).toInt();
    EXPECT_TRUE(plies == 2 * moveLines || plies == 2 * moveLines - 1)
        << plies << " plies, " << moveLines << " lines";
    if (game.captured(1) == "win") {
        EXPECT_EQ(result.captured(2), "1") << table.toStdString();
    }
}

} // namespace
} // namespace tavlero::test
