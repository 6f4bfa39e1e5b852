#pragma once
// A PostgreSQL server of a test's own: a cluster made by initdb in a temporary folder and run by
// pg_ctl on a free loopback port, with its socket in that folder too. It is stopped, whatever the test
// did, when the object goes. As root (which initdb refuses) the programs run as the postgres account.
// The password of its one user is random and is put in PGPASSWORD of this process, whence the store
// and every program the test starts take it.
//
// pg_ctl detaches the server, so a test process that is killed (a ctest timeout) leaves its cluster
// running. Each cluster's folder names the process that made it, and a new cluster stops and removes the
// clusters whose process is gone.

#include <QString>
#include <QTemporaryDir>
#include <string>

namespace tavlero::test {

class PgCluster {
public:
    // The folder of initdb and pg_ctl, or empty when PostgreSQL is not installed.
    static QString FindPrograms();
    // The message a test skips with when FindPrograms finds nothing.
    static const char* NotInstalled();

    // Makes and starts the cluster; Error() says why when Ok() does not hold.
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    bool Ok() const { return m_running; }
    const QString& Error() const { return m_error; }

    // Stops the server and starts it again on the same port, for tests of a database that goes away.
    bool Stop();
    bool Start();

    // A new empty database (a name of lower-case letters, digits and '_'), and its address; "" when
    // it cannot be made.
    std::string NewDatabase(const std::string& name);
    std::string Address(const std::string& database) const;
    quint16 Port() const { return m_port; }
    const QString& Programs() const { return m_programs; }
    // Leaves the cluster running and its folder in place, as a process that is killed does, with the
    // given process named as the one that made it. For the test of the sweep.
    void Abandon(qint64 madeBy);
    QString Folder() const { return m_dir.path(); }

    // Runs a program of the installation as the cluster's owner; its exit code, -1 when it did not end.
    int RunProgram(const QString& program, const QStringList& arguments, QString* output = nullptr) const;

private:
    bool Initialise();
    // Stops and removes the clusters of /tmp whose making process is gone.
    void SweepAbandoned();

    // Under /tmp whatever TMPDIR says: the postgres account must reach it.
    QTemporaryDir m_dir{QStringLiteral("/tmp/tavlero-pg-XXXXXX")};
    QString m_programs;
    QString m_error;
    quint16 m_port = 0;
    bool m_running = false;
};

} // namespace tavlero::test
