// tavlero-pdn as a user runs it: exit status, standard output and standard error.

#include "records/record_file.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

struct ToolRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun Tool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(TAVLERO_PDN_TOOL), arguments);
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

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
    EXPECT_EQ(record.moves.size(), 4u);

    const ToolRun exported = Tool({"export", dir.filePath("out.dra")});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.contains("[White \"白方\"]")) << "written as UTF-8";
    EXPECT_TRUE(exported.out.contains("1. 32-28 19-23 2. 28x19 14x23 *"));
    EXPECT_TRUE(exported.err.isEmpty());
}

TEST(PdnTool, ExportDatesTheGameByTheStampInItsFileName) {
    QTemporaryDir dir;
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
    WriteText(dir.filePath("bad.pdn"), "1. 32-28 19-23 2. 37-32 *\n");
    WriteText(dir.filePath("bad.dra"), QByteArray::fromHex("9A9999999999F13F0100"));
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
    EXPECT_FALSE(QFile::exists(dir.filePath("x.dra")));
}

} // namespace
} // namespace tavlero
