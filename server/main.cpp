// tavlero-server: the game server for draughts tables.
//   tavlero-server [--listen ADDR:PORT] [--db PATH|postgresql://ADDRESS] [--tables PATH] [--threads K]
//                  [--output-budget BYTES]
//   tavlero-server [--db PATH] add-user ID USERNAME NICKNAME [--head N] [--sex 0|1] [--avatar FILE [--avatar-kind K]]
//   tavlero-server [--db PATH] list-users
#include "cli/parse_arguments.h"
#include "protocol/protocol_log.h"
#include "protocol/protocol_settings.h"
#include "server/listen_address.h"
#include "server/result_journal.h"
#include "server/server_clock.h"
#include "server/server_core.h"
#include "server/server_log.h"
#include "server/server_pool.h"
#include "server/tcp_server.h"
#include "server/user_commands.h"
#include "server/user_store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace tavlero;
using namespace tavlero::server;

// The loopback address keeps a server started without --listen reachable only from its own
// machine. It is also the default of the option, so it passes through ParseListenAddress like a
// typed one.
constexpr const char* kDefaultListen = "127.0.0.1:17600";

// Goes to stderr as one UTF-8 buffer, so that stdout carries only the listening line or what a
// command prints.
void PrintError(const QString& text) {
    const QByteArray bytes = (QStringLiteral("tavlero-server: ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

QString DataFolder() {
    // GenericDataLocation does not contain the application's name, so the folder is added by hand.
    // Both the default database and the result journal of a server take their place from here.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tavlero");
    // SQLite makes a missing file but not a missing folder. mkpath also succeeds when the folder
    // is there already, so calling this again does no harm.
    QDir().mkpath(folder);
    return folder;
}

QString DefaultDatabasePath() {
    return DataFolder() + QStringLiteral("/server.sqlite");
}

// SIGINT and SIGTERM end the event loop through a socket pair, the one thing a handler may touch.
int g_signalFd[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    // write is one of the few calls allowed in a signal handler. Its result is kept only to quiet
    // the compiler, as a handler has no way to report a failure.
    [[maybe_unused]] const ssize_t written = ::write(g_signalFd[0], &byte, 1);
}

// Call it once, after the application object is made. The byte OnSignal writes to one end wakes
// the notifier on the other, and the quit then happens in the event loop, outside the handler.
void QuitOnSignals(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFd) != 0) {
        // Without the pair no handler is installed, so both signals keep their default action and
        // end the process at once.
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalFd[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
    // The word struct is needed because a function has the same name. The braces zero the flags as
    // well, so SA_RESTART is not set.
    struct sigaction action {};
    // The handlers go in last: by now the descriptors they write to are valid and the notifier is
    // listening.
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Threads for the tables when none are asked for: a few, as the machine has them; the front and the
// clients' own work need cores too.
int DefaultThreads() {
    // Half the cores, kept between 1 and 4: one core gives 0 and so 1 thread, 6 cores give 3, and
    // 16 cores give 8 and so 4.
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

// Checks the options and loads the settings first, then opens the journal, starts the pool and
// runs the event loop until a signal ends it. Wrong usage returns what RefuseUsage gives, a failed
// load or start returns 1, and otherwise the exit code is the event loop's.
int Serve(QCoreApplication& app, const QCommandLineParser& parser, const std::string& database,
          const QString& listenText, const QString& tablesPath, const QString& threadsText,
          const QString& budgetText) {
    const auto listen = ParseListenAddress(listenText);
    if (!listen) {
        return cli::RefuseUsage(parser, QStringLiteral("--listen takes ADDR:PORT, not %1").arg(listenText));
    }
    const ProtocolSettingsLoad protocol = LoadProtocolSettings();
    if (!protocol.ok) {
        PrintError(protocol.error);
        return 1;
    }
    int threads = DefaultThreads();
    if (!threadsText.isEmpty()) {
        bool ok = false;
        threads = threadsText.toInt(&ok);
        // Text that is no number leaves ok false, while 0 and 257 parse well and are caught by the
        // range.
        if (!ok || threads < 1 || threads > 256) {
            return cli::RefuseUsage(parser, QStringLiteral("--threads takes a number from 1 to 256, not %1").arg(threadsText));
        }
    }
    ServerOptions options;
    options.protocol = protocol.settings;
    if (!budgetText.isEmpty()) {
        bool ok = false;
        const qulonglong bytes = budgetText.toULongLong(&ok);
        constexpr qulonglong kLeast = 64 * 1024;
        // The first character must be a digit, so a sign or a leading space is refused whatever
        // toULongLong makes of it. The least budget is 64 KiB: 65536 passes and 65535 does not.
        if (!ok || bytes < kLeast || !budgetText.front().isDigit()) {
            return cli::RefuseUsage(
                parser, QStringLiteral("--output-budget takes a number of bytes, at least %1, not %2").arg(kLeast).arg(budgetText));
        }
        options.outputBudgetBytes = static_cast<std::size_t>(bytes);
    }
    if (!tablesPath.isEmpty()) {
        QString error;
        auto book = TableSettingsBook::Load(tablesPath, &error);
        if (!book) {
            PrintError(error);
            return 1;
        }
        // Without --tables the options keep the table settings they were constructed with.
        options.tables = std::move(*book);
    }

    StreamLog log(stderr);
    log.Write(protocol.source.isEmpty() ? QStringLiteral("protocol settings: built in")
                                        : QStringLiteral("protocol settings: %1").arg(protocol.source));
    // Results the database refuses wait on disk beside it, and a restart stores what a killed server kept.
    ResultJournal journal;
    {
        QString error;
        // The journal is opened before the pool exists, so a server that could not keep refused
        // results does not start to take games.
        if (!journal.Open(ResultJournal::PathFor(database, DataFolder()), &error)) {
            PrintError(error);
            return 1;
        }
    }
    // The options hold only a pointer. The journal is declared before the pool, so it is destroyed
    // after it; keep that order.
    options.journal = &journal;
    options.replayJournal = true;
    // The options are moved from here and must not be read below.
    ServerPool server(threads, database, log, std::move(options), TcpServer::kReadBudgetBytes);
    QString error;
    if (!server.Start(listen->address, listen->port, &error)) {
        PrintError(QStringLiteral("cannot listen on %1: %2").arg(listenText, error));
        return 1;
    }
    // The address and port are asked of the running server, not copied from the option, so the
    // line tells where it really listens.
    std::printf("listening on %s\n", FormatListenAddress(server.Address(), server.Port()).toUtf8().constData());
    // When stdout is a pipe or a file it is buffered in full, and a program waiting for this line
    // would not see it while the server runs.
    std::fflush(stdout);
    // Until this call SIGINT and SIGTERM still have their default action, so a start that hangs
    // can be interrupted.
    QuitOnSignals(app);
    const int code = app.exec();
    log.Write(QStringLiteral("stopping"));
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // Qt's own Unix dispatcher: glib's costs the server most of its time once it holds a few thousand
    // sockets. QT_NO_GLIB=0 in the environment keeps glib's.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) {
        // It must be set before the application object below, whose constructor chooses the event
        // dispatcher. Set later, it would change nothing for this thread.
        qputenv("QT_NO_GLIB", "1");
    }
    QCoreApplication app(argc, argv);
    EnableProgramLog(); // the server's log is on unless QT_LOGGING_RULES says otherwise
    QCoreApplication::setApplicationName(QStringLiteral("tavlero-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Game server for draughts tables."));
    const QCommandLineOption listenOption(QStringLiteral("listen"),
                                          QStringLiteral("Address and port to listen on."),
                                          QStringLiteral("ADDR:PORT"), QString::fromLatin1(kDefaultListen));
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("The users database: a SQLite file, or a postgresql:// address "
                                                     "(the password in PGPASSWORD or ~/.pgpass) that several "
                                                     "servers may share."),
                                      QStringLiteral("PATH|ADDRESS"));
    const QCommandLineOption tablesOption(
        QStringLiteral("tables"), QStringLiteral("Settings of the tables (INI)."), QStringLiteral("PATH"));
    parser.addOption(listenOption);
    parser.addOption(dbOption);
    parser.addOption(tablesOption);
    // The option has no default value of its own, only the text that names it. Serve thus gets an
    // empty string when it is left out and calls DefaultThreads itself; --output-budget works the
    // same way.
    const QCommandLineOption threadsOption(QStringLiteral("threads"),
                                           QStringLiteral("Threads the tables are spread over (default: %1).")
                                               .arg(DefaultThreads()),
                                           QStringLiteral("K"));
    parser.addOption(threadsOption);
    const QCommandLineOption budgetOption(
        QStringLiteral("output-budget"),
        QStringLiteral("Bytes all connections together may have waiting to be written (default %1); past it "
                       "the ones with the most waiting are hung up on.")
            .arg(ServerOptions{}.outputBudgetBytes),
        QStringLiteral("BYTES"));
    parser.addOption(budgetOption);
    const QCommandLineOption headOption(QStringLiteral("head"),
                                        QStringLiteral("add-user: the user's head picture (default 0)."),
                                        QStringLiteral("N"));
    parser.addOption(headOption);
    const QCommandLineOption sexOption(QStringLiteral("sex"),
                                       QStringLiteral("add-user: the user's sex, 0 female (the default) or 1 male."),
                                       QStringLiteral("0|1"));
    parser.addOption(sexOption);
    const QCommandLineOption avatarOption(QStringLiteral("avatar"),
                                          QStringLiteral("add-user: the user's avatar, a file of the lobby's avatar folder."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption avatarKindOption(QStringLiteral("avatar-kind"),
                                              QStringLiteral("add-user: 1 for a movie avatar, else a picture."),
                                              QStringLiteral("K"), QStringLiteral("0"));
    parser.addOption(avatarOption);
    parser.addOption(avatarKindOption);
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("add-user ID USERNAME NICKNAME [--head N], or list-users; none serves."));
    // A value means the program ends here with that exit code; an empty optional means go on.
    if (const auto code = cli::ParseArguments(parser, QCoreApplication::arguments())) {
        return *code;
    }

    // A wrong command is refused before any database file is made for it.
    QStringList positional = parser.positionalArguments();
    // takeFirst removes the command from the list, so AddUserCommand gets only what followed it.
    // No word at all leaves the command empty, which means serve.
    const QString command = positional.isEmpty() ? QString() : positional.takeFirst();
    // Words after list-users are refused here, while those after add-user are passed on to its own
    // code.
    if (!command.isEmpty() && command != QLatin1String("add-user") &&
        !(command == QLatin1String("list-users") && positional.isEmpty())) {
        return cli::RefuseUsage(parser, QStringLiteral("unknown command %1").arg(command));
    }

    // The default path is worked out only when --db is missing, because working it out creates the
    // data folder.
    const QString dbPath = parser.isSet(dbOption) ? parser.value(dbOption) : DefaultDatabasePath();
    const bool shared = UserStore::IsPostgresAddress(dbPath.toStdString());
    const std::string database = shared ? dbPath.toStdString() : QFileInfo(dbPath).filePath().toStdString();
    std::string error;
    // Serving opens the store here too, so a database that cannot be opened ends the program with
    // one message before a thread or a port is taken.
    auto store = UserStore::Open(database, &error);
    if (!store) {
        // A PostgreSQL address is not repeated: its error says what is wrong without it.
        PrintError(shared ? QString::fromStdString(error)
                          : QStringLiteral("%1: %2").arg(dbPath, QString::fromStdString(error)));
        return 1;
    }

    if (command.isEmpty()) {
        store.reset(); // each thread of the server opens the database for itself
        return Serve(app, parser, database, parser.value(listenOption),
                     parser.value(tablesOption), parser.value(threadsOption), parser.value(budgetOption));
    }
    if (command == QLatin1String("add-user")) {
        return AddUserCommand(*store, positional, parser.value(headOption), stdout, stderr, parser.value(avatarOption),
                              parser.value(avatarKindOption), parser.value(sexOption));
    }
    return ListUsersCommand(*store, stdout);
}
