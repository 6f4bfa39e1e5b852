/*
 * Sets up a throwaway PostgreSQL server in steps: find the programs, clear away abandoned
 * clusters, mark the folder with this process's id, run initdb and start the server. A step of the
 * constructor that fails leaves its reason in m_error, and m_running stays false. The PostgreSQL
 * programs all run through RunProgram, which picks the account. Start and Stop keep m_running up
 * to date; NewDatabase refuses to work without it, and the destructor's Stop does nothing without
 * it. Addresses carry no password, so connections depend on the PGPASSWORD that Initialise sets.
 */
#include "tests/server/pg_cluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

namespace tavlero::test {

namespace {

// Twice the 30 seconds given to pg_ctl with -t, so pg_ctl gives up and reports by itself before it
// would be killed.
constexpr int kProgramWaitMs = 60000;
constexpr const char* kUser = "tavlero";
// The file in a cluster's folder that names the process that made it.
constexpr const char* kMadeBy = "made-by";

// Signal 0 delivers nothing and only asks whether the process exists. EPERM means it exists under
// another account, so only ESRCH counts as gone. An id of 0, which is what an empty or unreadable
// made-by file turns into, is never gone, and its folder is left alone.
bool ProcessGone(qint64 pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The account the cluster runs as when this process is root; nullptr otherwise.
const passwd* Owner() {
    // The result points into storage that a later getpw call may overwrite, so it is used at once
    // and not kept. It is also nullptr when root finds no postgres account, which is why the
    // constructor checks geteuid for itself.
    return ::geteuid() == 0 ? ::getpwnam("postgres") : nullptr;
}

// Port 0 lets the system choose. The probe stops listening when it goes out of scope, which frees
// the port for PostgreSQL but also for anybody else until the server has it.
quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The name goes unquoted into an SQL statement and into an address, so nothing that would need
// quoting may pass. At most 59 characters are let through, within PostgreSQL's limit of 63 bytes
// for a name.
bool NameOk(const std::string& name) {
    return !name.empty() && name.size() < 60 &&
           name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
}

} // namespace

QString PgCluster::FindPrograms() {
    // When the variable is set it decides alone: a folder without initdb gives an empty result,
    // and the Debian folders are not tried.
    const QString given = qEnvironmentVariable("TAVLERO_PG_BINDIR");
    if (!given.isEmpty()) {
        return QFile::exists(given + QStringLiteral("/initdb")) ? given : QString();
    }
    // Debian keeps each major version in a folder of its own; the newest one serves.
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, since as text "9" would come before "16". A name that is not a whole
    // number, such as "9.6", counts as 0 and goes last.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : versions) {
        const QString folder = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        if (QFile::exists(folder + QStringLiteral("/initdb")) &&
            QFile::exists(folder + QStringLiteral("/pg_ctl"))) {
            return folder;
        }
    }
    return {};
}

const char* PgCluster::NotInstalled() {
    return "PostgreSQL is not installed (Debian's postgresql package: no initdb and pg_ctl under "
           "/usr/lib/postgresql/*/bin, nor in TAVLERO_PG_BINDIR): the PostgreSQL store is not tested";
}

PgCluster::PgCluster() : m_programs(FindPrograms()) {
    if (m_programs.isEmpty()) {
        m_error = QString::fromLatin1(NotInstalled());
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // Needs m_programs to be set, since it may have to run pg_ctl.
    SweepAbandoned();
    {
        // The inner block closes the file, so the id is on disk before initdb begins. Another
        // process that sweeps in between finds no file, or an empty one, and passes this folder
        // by.
        QFile made(m_dir.filePath(QString::fromLatin1(kMadeBy)));
        if (!made.open(QIODevice::WriteOnly) ||
            made.write(QByteArray::number(QCoreApplication::applicationPid())) <= 0) {
            m_error = QStringLiteral("cannot write %1").arg(made.fileName());
            return;
        }
    }
    // A temporary folder is open to its owner only, so the postgres account could neither enter it
    // nor create the data folder in it.
    if (::geteuid() == 0) {
        const passwd* owner = Owner();
        if (owner == nullptr ||
            ::chown(m_dir.path().toLocal8Bit().constData(), owner->pw_uid, owner->pw_gid) != 0) {
            m_error =
                QStringLiteral("running as root, and the postgres account cannot own %1").arg(m_dir.path());
            return;
        }
    }
    // A failed attempt leaves its text in m_error even when the next one succeeds, so success is
    // read from m_running and not from an empty error.
    if (Initialise()) {
        // A port taken between the probe and the start is tried again on another.
        for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
            m_port = FreePort();
            Start();
        }
    }
}

// The server is stopped before m_dir is destroyed, so the folder is not removed from under a
// running server.
PgCluster::~PgCluster() {
    Stop();
}

void PgCluster::SweepAbandoned() {
    const QDir tmp(QStringLiteral("/tmp"));
    for (const QString& name :
         tmp.entryList({QStringLiteral("tavlero-pg-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = tmp.filePath(name);
        QFile made(folder + QLatin1Char('/') + QString::fromLatin1(kMadeBy));
        if (folder == m_dir.path() || !made.open(QIODevice::ReadOnly)) {
            continue; // ours, or not one this code made
        }
        if (!ProcessGone(made.readAll().trimmed().toLongLong())) {
            continue; // its test is still running
        }
        const QString data = folder + QStringLiteral("/data");
        // The server keeps this file while it runs; without it there is nothing to stop. The -w
        // makes pg_ctl wait until the server has gone. Its result is not looked at: the folder is
        // removed either way.
        if (QFile::exists(data + QStringLiteral("/postmaster.pid"))) {
            RunProgram(QStringLiteral("pg_ctl"),
                       {QStringLiteral("-D"), data, QStringLiteral("-m"), QStringLiteral("immediate"),
                        QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"),
                        QStringLiteral("stop")});
        }
        QDir(folder).removeRecursively();
    }
}

void PgCluster::Abandon(qint64 madeBy) {
    QFile made(m_dir.filePath(QString::fromLatin1(kMadeBy)));
    if (made.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        made.write(QByteArray::number(madeBy));
    }
    // With both flags off the destructor neither stops the server nor removes the folder. From
    // here on only a later sweep cleans up.
    m_dir.setAutoRemove(false);
    m_running = false;
}

int PgCluster::RunProgram(const QString& program, const QStringList& arguments, QString* output) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_dir.path());
    const QString path = m_programs + QLatin1Char('/') + program;
    if (Owner() != nullptr) {
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), path} +
                                                     arguments);
    } else {
        process.start(path, arguments);
    }
    // Also false when the program could not be started. After a timeout the program is killed and
    // waited for again, so that its output so far can still be read.
    const bool ended = process.waitForFinished(kProgramWaitMs);
    if (!ended) {
        process.kill();
        process.waitForFinished(kProgramWaitMs);
    }
    if (output != nullptr) {
        *output = QString::fromLocal8Bit(process.readAll());
    }
    // A crash counts as -1 too, so a result of 0 or more is an exit code the program itself gave.
    return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool PgCluster::Initialise() {
    // Two 64-bit numbers in hex make at most 32 digits. The digits need no escaping in the file or
    // the environment.
    const QByteArray password = QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
                                QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    const QString passwordFile = m_dir.filePath(QStringLiteral("password"));
    {
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(password + '\n') != password.size() + 1) {
            m_error = QStringLiteral("cannot write %1").arg(passwordFile);
            return false;
        }
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // The file was just limited to its owner, which is root here, so initdb running as postgres
    // could not read it without this.
    if (const passwd* owner = Owner()) {
        if (::chown(passwordFile.toLocal8Bit().constData(), owner->pw_uid, owner->pw_gid) != 0) {
            m_error = QStringLiteral("cannot hand %1 to postgres").arg(passwordFile);
            return false;
        }
    }
    QString output;
    // With scram-sha-256 for every connection, even local ones must give the password. The C
    // locale makes text sort by byte value on every machine, and --no-sync saves time on data that
    // is soon thrown away.
    const int code = RunProgram(QStringLiteral("initdb"),
                                {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
                                 QStringLiteral("-U"), QString::fromLatin1(kUser), QStringLiteral("-A"),
                                 QStringLiteral("scram-sha-256"), QStringLiteral("--pwfile=") + passwordFile,
                                 QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                                 QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")},
                                &output);
    // Removed before the result is looked at, so the file goes whether initdb worked or not.
    QFile::remove(passwordFile);
    if (code != 0) {
        m_error = QStringLiteral("initdb failed: %1").arg(output);
        return false;
    }
    // The variable belongs to the whole process: a second cluster made in it replaces the password
    // of the first.
    qputenv("PGPASSWORD", password);
    return true;
}

bool PgCluster::Start() {
    if (m_running) {
        return true;
    }
    // The server's options reach it through pg_ctl's shell: the folder is a temporary one without spaces.
    const QString options =
        QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -c unix_socket_directories='%2' "
                       "-c fsync=off -c max_connections=60")
            .arg(m_port)
            .arg(m_dir.path());
    QString output;
    const int code =
        RunProgram(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                    m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                    QStringLiteral("30"), QStringLiteral("-o"), options, QStringLiteral("start")},
                   &output);
    // With -w, pg_ctl returns 0 only once the server is ready, so a connection can be made
    // straight away.
    m_running = code == 0;
    if (!m_running) {
        // The cause, such as a port already taken, is in the server's own log; pg_ctl mostly says
        // just that the start failed.
        QFile log(m_dir.filePath(QStringLiteral("server.log")));
        log.open(QIODevice::ReadOnly);
        m_error =
            QStringLiteral("pg_ctl start failed: %1\n%2").arg(output, QString::fromLocal8Bit(log.readAll()));
    }
    return m_running;
}

bool PgCluster::Stop() {
    if (!m_running) {
        return true;
    }
    // An immediate stop skips the clean shutdown, so the next Start goes through crash recovery,
    // as after a real failure.
    const int code = RunProgram(QStringLiteral("pg_ctl"),
                                {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
                                 QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"),
                                 QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("stop")});
    // A failed stop leaves the object running, so the destructor tries once more.
    m_running = code != 0;
    return !m_running;
}

std::string PgCluster::Address(const std::string& database) const {
    return "postgresql://" + std::string(kUser) + "@127.0.0.1:" + std::to_string(m_port) + "/" + database;
}

std::string PgCluster::NewDatabase(const std::string& name) {
    if (!m_running || !NameOk(name)) {
        return {};
    }
    // CREATE DATABASE has to be sent from a connection to an existing database; initdb always
    // makes the one named postgres. The connection must be given to PQfinish even when it failed.
    PGconn* connection = PQconnectdb(Address("postgres").c_str());
    bool made = PQstatus(connection) == CONNECTION_OK;
    if (made) {
        // The name is one of the test's own, checked above; CREATE DATABASE takes no parameters.
        PGresult* result = PQexec(connection, ("CREATE DATABASE " + name).c_str());
        made = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!made) {
            // The text belongs to the result, so it is copied before PQclear frees it.
            m_error = QString::fromLocal8Bit(PQresultErrorMessage(result));
        }
        PQclear(result);
    } else {
        m_error = QString::fromLocal8Bit(PQerrorMessage(connection));
    }
    PQfinish(connection);
    return made ? Address(name) : std::string();
}

} // namespace tavlero::test
