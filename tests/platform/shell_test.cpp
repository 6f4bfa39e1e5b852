// A detached program's end is heard from the event loop, once, and only while the caller is there.

#include "platform/shell.h"
#include "tests/support/qt_app.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavlero::platform {
namespace {

// A program that ends when a line is written to its pipe.
class WaitingProgram {
public:
    WaitingProgram() : m_pipe(m_dir.filePath(QStringLiteral("pipe"))) {
        EXPECT_EQ(::mkfifo(QFile::encodeName(m_pipe).constData(), 0600), 0);
    }
    QStringList Arguments() const {
        return {QStringLiteral("-c"), QStringLiteral("read line < \"$1\""), QStringLiteral("sh"), m_pipe};
    }
    void Release() const {
        QFile pipe(m_pipe);
        ASSERT_TRUE(pipe.open(QIODevice::WriteOnly));
        pipe.write("end\n");
    }

private:
    QTemporaryDir m_dir;
    QString m_pipe;
};

// The end of a detached program is watched through a process descriptor, which kernels before 5.3 lack.
bool ProcessDescriptorsAvailable() {
#ifdef SYS_pidfd_open
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
    if (descriptor >= 0) {
        ::close(descriptor);
        return true;
    }
#endif
    return false;
}

// Runs the event loop until the condition holds or the bound has passed.
template <class Condition> bool RunUntil(Condition condition, int boundMs = 10000) {
    const QDeadlineTimer deadline(boundMs);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return condition();
}

TEST(ProcessShell, TheEndOfAStartedProgramIsHeardOnceItHasEnded) {
    if (!ProcessDescriptorsAvailable()) {
        GTEST_SKIP() << "this kernel gives no process descriptors";
    }
    test::EnsureQtApp();
    ProcessShell shell;
    QObject caller;
    int ended = 0;
    WaitingProgram program;
    ASSERT_TRUE(
        shell.StartDetached(QStringLiteral("/bin/sh"), program.Arguments(), {&caller, [&] { ++ended; }}));
    RunUntil([] { return false; }, 300); // it is still waiting for its line
    EXPECT_EQ(ended, 0);
    program.Release();
    EXPECT_TRUE(RunUntil([&] { return ended > 0; }));
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(ended, 1);
}

TEST(ProcessShell, NoEndIsHeardByACallerThatIsGoneOrFromAProgramThatDidNotStart) {
    if (!ProcessDescriptorsAvailable()) {
        GTEST_SKIP() << "this kernel gives no process descriptors";
    }
    test::EnsureQtApp();
    ProcessShell shell;
    int ended = 0;
    WaitingProgram program;
    auto caller = std::make_unique<QObject>();
    ASSERT_TRUE(shell.StartDetached(QStringLiteral("/bin/sh"), program.Arguments(),
                                    {caller.get(), [&] { ++ended; }}));
    caller.reset();
    program.Release();
    // A second program started after it, heard, shows the first one's end has had its turn.
    QObject witness;
    bool second = false;
    ASSERT_TRUE(shell.StartDetached(QStringLiteral("/bin/true"), {}, {&witness, [&] { second = true; }}));
    EXPECT_TRUE(RunUntil([&] { return second; }));
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(ended, 0);

    EXPECT_FALSE(
        shell.StartDetached(QStringLiteral("/nonexistent/program"), {}, {&witness, [&] { ++ended; }}));
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(ended, 0);
}

} // namespace
} // namespace tavlero::platform
