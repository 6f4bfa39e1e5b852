// tavlero-lobby: a lobby stand-in. Starts a table client for automation, hands it the table described in
// a small text file, prints the events the table sends back, and ends when the table ends.

#include "cli/parse_arguments.h"
#include "lobby/lobby_activation.h"
#include "lobby/lobby_client.h"
#include "lobby/table_description.h"
#include "platform/ini_registry.h"
#include "platform/registry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QTextStream>
#include <cstdio>

// Works through a fixed order: command line, description, registry value, session bus, table
// process, then the event loop. Each step that can fail ends the run before the next begins. An
// unreadable or refused description gives exit code 2, a missing bus or a table that cannot be
// started or set up gives 1. Once the event loop runs, the exit code follows how the table process
// ended.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavlero-lobby"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Starts a draughts table client and sets up its table."));
    QCommandLineOption tableOption(QStringLiteral("table"), QStringLiteral("The table client to start."),
                                   QStringLiteral("PROGRAM"));
    parser.addOption(tableOption);
    QCommandLineOption opponentOption(
        QStringLiteral("opponent-options"),
        QStringLiteral(
            "Print the computer opponent's options of the description (its level and whether it grants "
            "take-backs) as its command line takes them, and start no table."));
    parser.addOption(opponentOption);
    parser.addPositionalArgument(QStringLiteral("description"),
                                 QStringLiteral("The table description file, or -."));
    // A value here means the run ends now with that exit code; an empty result lets it go on.
    if (const auto code = tavlero::cli::ParseArguments(parser, QCoreApplication::arguments())) {
        return *code;
    }
    if (parser.positionalArguments().size() != 1) {
        return tavlero::cli::RefuseUsage(parser, QStringLiteral("one table description is needed"));
    }

    const QString path = parser.positionalArguments().front();
    QFile file;
    // The comma expression sets the file name first and then yields the result of open, so both
    // branches give one bool.
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        err << "cannot read " << path << "\n";
        return 2;
    }
    const tavlero::DescriptionParse parse = tavlero::ParseTableDescription(QString::fromUtf8(file.readAll()));
    if (!parse.description) {
        err << path << ": " << parse.error << "\n";
        return 2;
    }
    // Answered before the registry, the bus or a process is touched, so asking for the options
    // changes nothing.
    if (parser.isSet(opponentOption)) {
        out << tavlero::OpponentOptions(*parse.description).join(QLatin1Char(' ')) << "\n";
        return 0;
    }

    // The table finds the lobby's installation (its pictures and data) through this value.
    tavlero::platform::IniRegistry registry;
    registry.setValue(QString::fromLatin1(tavlero::registry_key::kLobbyAppPath),
                      QCoreApplication::applicationDirPath());
    registry.sync();

    QString program = parser.value(tableOption);
    // The command line wins over the description's table key, and the program beside the lobby is
    // the last resort.
    if (program.isEmpty()) {
        program = parse.description->tableProgram;
    }
    if (program.isEmpty()) {
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/tavlero-table");
    }

    tavlero::LobbyClient lobby(QDBusConnection::sessionBus(), *parse.description, out, err);
    if (!QDBusConnection::sessionBus().isConnected()) {
        err << "no session bus\n";
        return 1;
    }
    // A second lobby on the same bus leaves the name to the first: the hall button raises that one.
    tavlero::LobbyActivation activation(out);
    activation.Register(QDBusConnection::sessionBus());
    // SetUpTable runs only if StartTable succeeded. On either failure the process is killed, so no
    // half set up table stays behind.
    if (!lobby.StartTable(program) || !lobby.SetUpTable()) {
        lobby.Table().kill();
        return 1;
    }
    lobby.SendExtras();
    // A table that exits normally with 3 makes the lobby return 3. After a crash QProcess has no
    // valid exit code, so 1 is used instead.
    QObject::connect(&lobby.Table(), &QProcess::finished, &app, [](int code, QProcess::ExitStatus status) {
        QCoreApplication::exit(status == QProcess::NormalExit ? code : 1);
    });
    return QCoreApplication::exec();
}
