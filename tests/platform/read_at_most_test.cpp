// A file read up to its limit takes as much memory as the file holds, and one byte over the limit tells
// the caller the file is too large, from a file or a pipe alike.

#include "platform/read_at_most.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tavlero::platform {
namespace {

struct Case {
    qint64 size;
    qint64 skip; // read before, so the rest starts there
    qint64 limit;
    qint64 expected;
};

TEST(ReadAtMost, AFileGivesWhatItHoldsUpToOneByteOverTheLimitInABufferOfThatSize) {
    QTemporaryDir dir;
    for (const Case& c : {Case{10, 0, 1 << 26, 10}, Case{200, 0, 100, 101}, Case{100, 0, 100, 100},
                          Case{50, 0, 0, 1}, Case{0, 0, 100, 0}, Case{40, 15, 100, 25}}) {
        QByteArray content(qsizetype(c.size), '\0');
        for (qsizetype i = 0; i < content.size(); ++i) {
            content[i] = char('a' + i % 26);
        }
        QFile file(dir.filePath(QStringLiteral("f")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        file.read(c.skip);
        const QByteArray bytes = ReadAtMost(file, c.limit);
        EXPECT_EQ(bytes, content.mid(qsizetype(c.skip), qsizetype(c.expected))) << c.size << " " << c.limit;
        EXPECT_LE(bytes.capacity(), qsizetype(c.expected) + 64) << "reserved beyond the file";
    }
}

TEST(ReadAtMost, APipeIsReadInStepsUpToOneByteOverTheLimit) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const QByteArray content(50, 'x');
    ASSERT_EQ(write(fds[1], content.constData(), size_t(content.size())), ssize_t(content.size()));
    close(fds[1]);
    QFile pipeEnd;
    ASSERT_TRUE(pipeEnd.open(fds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_EQ(ReadAtMost(pipeEnd, 20), content.left(21));
    EXPECT_EQ(ReadAtMost(pipeEnd, 100), content.mid(21));
}

} // namespace
} // namespace tavlero::platform
