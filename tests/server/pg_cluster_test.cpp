// A cluster whose test process was killed keeps running, since pg_ctl detaches the server: the next
// cluster made stops it and removes its folder, and leaves alone the clusters of tests still running.

#include "tests/server/pg_cluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Whether a server listens on the loopback port.
bool Listening(quint16 port) {
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), port);
    return probe.waitForConnected(5000);
}

TEST(PgCluster, OneLeftByAKilledTestIsStoppedAndRemovedByTheNext) {
    if (PgCluster::FindPrograms().isEmpty()) {
        GTEST_SKIP() << PgCluster::NotInstalled();
    }
    // A process that has ended: the one the left cluster names as its maker.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());

    auto left = std::make_unique<PgCluster>();
    ASSERT_TRUE(left->Ok()) << left->Error().toStdString();
    auto running = std::make_unique<PgCluster>(); // its maker, this process, is alive
    ASSERT_TRUE(running->Ok()) << running->Error().toStdString();
    const QString folder = left->Folder();
    const quint16 port = left->Port();
    left->Abandon(gone);
    left.reset();
    ASSERT_TRUE(QDir(folder).exists());
    ASSERT_TRUE(Listening(port)) << "the left cluster is not running";

    PgCluster next;
    ASSERT_TRUE(next.Ok()) << next.Error().toStdString();
    EXPECT_FALSE(Listening(port)) << "the left cluster still runs";
    EXPECT_FALSE(QDir(folder).exists()) << "the left cluster's folder is still there";
    EXPECT_TRUE(Listening(running->Port())) << "a running test's cluster was stopped";
}

} // namespace
} // namespace tavlero::test
