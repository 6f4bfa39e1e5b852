// tavlero-pdn as a user runs it: exit status, standard output and standard error.

#include "records/record_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

// Runs the tavlero-pdn executable as a child process and checks its exit status and both output
// streams. The tests write their input into a temporary folder of their own, call Tool for each
// command and, where a record comes out, read it back with ReadRecordFile or export it again.
// Import, export and list are covered, for single games and for the five-game kCollection, which
// three tests share.
struct ToolRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun Tool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(TAVLERO_PDN_TOOL), arguments);
    // The wait has no time limit, and QProcess buffers both streams meanwhile, so the output can
    // be read in one go afterwards.
    process.waitForFinished(-1);
    // A crashed process has no usable exit code, so -1 takes its place and cannot pass for
    // success.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// ASSERT_TRUE leaves only this function, so the calling test runs on after a failed open. The file
// is flushed and closed when f goes out of scope, before the tool reads it from another process.
void WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(PdnTool, ImportThenExport) {
    QTemporaryDir dir;
    WriteText(dir.filePath("in.pdn"), "[White \"白方\"]\n[Black \"Bob\"]\n1. 32-28 19-23 2. 28x19 14x23 *\n");
    const ToolRun import = Tool({"import", dir.filePath("in.pdn"), dir.filePath("out.dra")});
    ASSERT_EQ(import.status, 0) << import.err.toStdString();
    const RecordResult<GameRecord> read = ReadRecordFile(dir.filePath("out.dra"));
    ASSERT_TRUE(read);
    const GameRecord& record = *read;
    EXPECT_EQ(record.names[0], "\xB0\xD7\xB7\xBD") << "stored as GBK";
    // Each side's move counts singly: two numbered pairs make four.
    EXPECT_EQ(record.moves.size(), 4u);

    const ToolRun exported = Tool({"export", dir.filePath("out.dra")});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.contains("[White \"白方\"]")) << "written as UTF-8";
    EXPECT_TRUE(exported.out.contains("1. 32-28 19-23 2. 28x19 14x23 *"));
    EXPECT_TRUE(exported.err.isEmpty());
}

TEST(PdnTool, ExportDatesTheGameByTheStampInItsFileName) {
    QTemporaryDir dir;
    // The game has no Date tag, so the three expected dates differ only through the name the
    // record is saved under.
    WriteText(dir.filePath("in.pdn"), "1. 32-28 19-23 *\n");
    struct Case {
        const char* name;
        const char* date;
    };
    const Case cases[] = {
        {"Bob_Ann_240315_0905.dra", "[Date \"2024.03.15\"]"},
        {"Bob_Ann_241315_0905.dra", "[Date \"????.??.??\"]"}, // month 13: no stamp
        {"mine.dra", "[Date \"????.??.??\"]"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Tool({"import", dir.filePath("in.pdn"), dir.filePath(c.name)}).status, 0);
        const ToolRun exported = Tool({"export", dir.filePath(c.name)});
        ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
        EXPECT_TRUE(exported.out.contains(c.date)) << c.name << "\n" << exported.out.toStdString();
    }
}

TEST(PdnTool, RefusedInputExitsWithTheReason) {
    QTemporaryDir dir;
    // After 32-28 19-23 White can take with 28x19, and capturing is compulsory, so 37-32 is
    // illegal.
    WriteText(dir.filePath("bad.pdn"), "1. 32-28 19-23 2. 37-32 *\n");
    // The first eight bytes are the double 1.1 in little-endian order, the accepted version. After
    // the two-byte subtype nothing follows, so reading stops at the names.
    WriteText(dir.filePath("bad.dra"), QByteArray::fromHex("9A9999999999F13F0100"));
    // The same ten-byte shape with the double 1.0, so it is refused over its version before its
    // missing fields matter.
    WriteText(dir.filePath("old.dra"), QByteArray::fromHex("000000000000F03F0100"));
    struct Case {
        QStringList arguments;
        const char* reason;
    };
    const Case cases[] = {
        {{"import", dir.filePath("bad.pdn"), dir.filePath("x.dra")}, "2. 37-32"},
        {{"import", dir.filePath("none.pdn"), dir.filePath("x.dra")}, "cannot open"},
        {{"export", dir.filePath("bad.dra")}, "ends inside a field"},
        {{"export", dir.filePath("old.dra")}, "another version"},
        {{"export"}, "Usage: tavlero-pdn"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tool(c.arguments);
        EXPECT_NE(run.status, 0) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Both refused imports name x.dra as their target, so one check after the loop covers them.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.dra")));
}

// A collection as older European programs wrote it: Windows-1252, padded squares, two games of the
// same players on one day, an illegal move, a name GBK cannot hold, a study from a set-up position.
const QByteArray kCollection =
    "[Event \"Dutch semifinales\"]\n[White \"H. van der Zee\"]\n[Black \"H. Clasquin\"]\n"
    "[Result \"1-0\"]\n[Date \"13-01-1996\"]\n\n"
    "   1. 33-29 17-21   2. 39-33 21-26   3. 44-39 11-17   4. 50-44  6-11 1-0\n\n"
    "[Event \"Dutch semifinales\"]\n[White \"H. van der Zee\"]\n[Black \"H. Clasquin\"]\n"
    "[Date \"1996.01.13\"]\n1. 32-28 18-23 *\n\n"
    "[White \"Ann\"]\n[Black \"Bob\"]\n1. 32-28 18-23 2. 32-27 *\n\n"
    "[White \"J\xF6rg\"]\n[Black \"Bob\"]\n[Date \"1996.??.??\"]\n1. 32-28 18-23 *\n\n"
    "[White \"Study\"]\n[Black \"?\"]\n[FEN \"W:W31,29,K15:B14,13,12,9\"]\n1. 15x4 *\n";

TEST(PdnTool, CollectionImportsIntoAFolderOneRecordPerGame) {
    QTemporaryDir dir;
    WriteText(dir.filePath("club.pdn"), kCollection);
    // The trailing slash marks the target as a folder. The test does not create it, so the import
    // has to.
    const QString out = dir.filePath("out") + "/";
    const ToolRun run = Tool({"import", dir.filePath("club.pdn"), out});
    EXPECT_EQ(run.status, 1) << "a game was refused";
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    // Five lines for the games and one for the totals; SkipEmptyParts drops the empty piece after
    // the last newline.
    ASSERT_EQ(lines.size(), 6) << run.out.toStdString();
    // Neither game gives a time of day, so the stamps start at 0000 and the second game takes 0001
    // instead of replacing the first. Both spellings of the date, 13-01-1996 and 1996.01.13, give
    // 960113.
    const QString first = out + "H. van der Zee_H. Clasquin_960113_0000.dra";
    const QString second = out + "H. van der Zee_H. Clasquin_960113_0001.dra";
    EXPECT_EQ(lines[0], "game 1 (H. van der Zee - H. Clasquin, Dutch semifinales, 13-01-1996): imported as " +
                            first +
                            "; result 1-0 not kept (a record shows only what its last position decides)");
    EXPECT_EQ(lines[1],
              "game 2 (H. van der Zee - H. Clasquin, Dutch semifinales, 1996.01.13): imported as " + second);
    // The first move took the man from 32 to 28, so no piece is left on 32 to play 32-27.
    EXPECT_EQ(lines[2], "game 3 (Ann - Bob): refused: move 2. 32-27: not a legal move in this position");
    // The file name keeps the ö that the stored name loses. An incomplete date gives no stamp, so
    // the game's number in the collection takes its place. The backslash in ?\? keeps the
    // characters before the bracket from forming a trigraph.
    EXPECT_EQ(lines[3],
              QString::fromUtf8("game 4 (Jörg - Bob, 1996.??.?\?): imported as ") + out +
                  QString::fromUtf8(
                      "Jörg_Bob_game4.dra; White \"Jörg\" stored as \"Jorg\" (a record holds GBK); date "
                      "1996.??.?? not kept (a record's name holds whole dates of the last 100 years)"));
    EXPECT_EQ(
        lines[4],
        "game 5 (Study - ?): refused: the game starts from a set-up position, which a record cannot hold");
    EXPECT_EQ(lines[5], "5 games read, 3 imported, 2 refused");

    const RecordResult<GameRecord> record = ReadRecordFile(first);
    ASSERT_TRUE(record);
    // Four numbered pairs, including the reply padded to " 6-11".
    EXPECT_EQ(record->moves.size(), 8u);
    for (const QString& path : {first, second}) {
        const ToolRun exported = Tool({"export", path});
        ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
        EXPECT_TRUE(exported.out.contains("[Date \"1996.01.13\"]")) << "the date comes back from the name";
        EXPECT_TRUE(exported.out.contains("[White \"H. van der Zee\"]\n[Black \"H. Clasquin\"]"));
    }

    // Again into the same folder: the same names, so a second run replaces rather than piles up.
    ASSERT_EQ(Tool({"import", dir.filePath("club.pdn"), out}).status, 1);
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3);
}

TEST(PdnTool, ListShowsEveryGameAndTheEncodingCanBeChosen) {
    QTemporaryDir dir;
    WriteText(dir.filePath("club.pdn"), kCollection);
    const ToolRun list = Tool({"list", dir.filePath("club.pdn")});
    // Listing succeeds although game 3 cannot be replayed; its line carries the reason instead of
    // a move count.
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    EXPECT_EQ(
        QString::fromUtf8(list.out),
        QString::fromUtf8("1. H. van der Zee - H. Clasquin, Dutch semifinales, 13-01-1996: 8 moves, 1-0\n"
                          "2. H. van der Zee - H. Clasquin, Dutch semifinales, 1996.01.13: 2 moves, *\n"
                          "3. Ann - Bob: unreadable: move 2. 32-27: not a legal move in this position\n"
                          "4. Jörg - Bob, 1996.??.??: 2 moves, *\n"
                          "5. Study - ?: 1 moves, *, from a set-up position\n"));

    const ToolRun utf8 = Tool({"list", "--encoding=utf-8", dir.filePath("club.pdn")});
    // The lone byte F6 is not valid UTF-8, so it decodes to the replacement character, while the
    // listing without the option shows ö.
    EXPECT_TRUE(QString::fromUtf8(utf8.out).contains(QString::fromUtf8("4. J\uFFFDrg - Bob")));
    const ToolRun unknown = Tool({"list", "--encoding", "ebcdic", dir.filePath("club.pdn")});
    // An unusable option gives 2, where a refused game gives 1.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains("unknown encoding ebcdic"));
}

TEST(PdnTool, ManyGamesIntoOneRecordIsRefused) {
    QTemporaryDir dir;
    WriteText(dir.filePath("club.pdn"), kCollection);
    const ToolRun run = Tool({"import", dir.filePath("club.pdn"), dir.filePath("one.dra")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("holds 5 games: give a folder")) << run.err.toStdString();
    // Nothing is written, not even the first game, which would import by itself.
    EXPECT_FALSE(QFile::exists(dir.filePath("one.dra")));
}

} // namespace
} // namespace tavlero
