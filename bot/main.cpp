// tavlero-bot: a player that logs in to a table of a tavlero-server and plays.
//   tavlero-bot --server ADDR:PORT --user ID --table N --seat S [--games K] [--seed X] [--level 1..10]
//               [--magic-action TYPE:ID] [--dxp HOST:PORT]
#include "bot/bot_client.h"
#include "cli/parse_arguments.h"
#include "protocol/protocol_log.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <optional>

namespace {

using namespace tavlero;
using namespace tavlero::bot;

// Standard error keeps complaints out of the move listing, which goes to stdout under
// --print-moves.
void PrintError(const QString& text) {
    std::fprintf(stderr, "tavlero-bot: %s\n", text.toUtf8().constData());
}

// Reads the whole text as a decimal number and tests it against both bounds, which are themselves
// allowed. Empty text fails the conversion, so an option that was left out and has no default
// comes back as nullopt, just as "70000" does against 1 to 65535.
std::optional<qlonglong> Number(const QString& text, qlonglong low, qlonglong high) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// The match is exact and case-sensitive, so "Accept" gives nullopt. The result has three states:
// nullopt is a bad value, while false is a valid "refuse".
std::optional<bool> Choice(const QString& text) {
    if (text == QLatin1String("accept")) {
        return true;
    }
    if (text == QLatin1String("refuse")) {
        return false;
    }
    return std::nullopt;
}

// The command line: every option with its help text and default.
struct CommandLine {
    // The options from here to the seat have no default. Left out, they read as empty text, which
    // Number turns down, and that is what makes them compulsory.
    QCommandLineOption server{QStringLiteral("server"), QStringLiteral("The server."),
                              QStringLiteral("ADDR:PORT")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("The user id to log in as."),
                            QStringLiteral("ID")};
    QCommandLineOption table{QStringLiteral("table"), QStringLiteral("The table number."),
                             QStringLiteral("N")};
    QCommandLineOption seat{QStringLiteral("seat"), QStringLiteral("The seat, 0 or 1."), QStringLiteral("S")};
    QCommandLineOption games{QStringLiteral("games"),
                             QStringLiteral("Games to play, then leave (0: no end)."), QStringLiteral("K"),
                             QStringLiteral("1")};
    QCommandLineOption seed{QStringLiteral("seed"), QStringLiteral("Seed of the choice between equal moves."),
                            QStringLiteral("X"), QStringLiteral("1")};
    QCommandLineOption level{QStringLiteral("level"),
                             QStringLiteral("Playing strength, 1 (a beginner wins) to 10 (full strength)."),
                             QStringLiteral("N"), QString::number(engine::kDefaultLevel)};
    // There is no default here: ReadOptions asks whether the option was set, to tell a wanted
    // depth from none.
    QCommandLineOption depth{QStringLiteral("depth"),
                             QStringLiteral("Search exactly this many plies at full strength (1 to 30), "
                                            "instead of a level."),
                             QStringLiteral("D")};
    QCommandLineOption subtype{QStringLiteral("subtype"),
                               QStringLiteral("The table's subtype (2: 8x8 board)."), QStringLiteral("T"),
                               QStringLiteral("0")};
    QCommandLineOption delay{QStringLiteral("move-delay-ms"), QStringLiteral("Pause before each move."),
                             QStringLiteral("MS"), QStringLiteral("0")};
    QCommandLineOption takebacks{QStringLiteral("takebacks"), QStringLiteral("accept or refuse (default)."),
                                 QStringLiteral("ANSWER"), QStringLiteral("refuse")};
    QCommandLineOption drawAfter{QStringLiteral("draw-after"),
                                 QStringLiteral("Accept draw offers after this move (-1: never)."),
                                 QStringLiteral("MOVE"), QStringLiteral("40")};
    QCommandLineOption swaps{QStringLiteral("swaps"), QStringLiteral("accept (default) or refuse."),
                             QStringLiteral("ANSWER"), QStringLiteral("accept")};
    QCommandLineOption exits{QStringLiteral("exits"), QStringLiteral("accept (default) or refuse."),
                             QStringLiteral("ANSWER"), QStringLiteral("accept")};
    QCommandLineOption printMoves{QStringLiteral("print-moves"),
                                  QStringLiteral("Print the moves, the result and the totals.")};
    QCommandLineOption magic{QStringLiteral("magic-action"),
                             QStringLiteral("Send this magic action to the opponent when a game begins."),
                             QStringLiteral("TYPE:ID")};

    QCommandLineOption dxp{
        QStringLiteral("dxp"),
        QStringLiteral("Let the DXP engine listening here choose the moves (10x10 board)."),
        QStringLiteral("HOST:PORT")};

    // An option declared above must also be listed here, because the parser reports an option it
    // was not given as unknown.
    void AddTo(QCommandLineParser& parser) const {
        parser.addOptions({server, user, table, seat, games, seed, level, depth, subtype, delay, takebacks,
                           drawAfter, swaps, exits, printMoves, magic, dxp});
    }
};

// The bot's options from a processed command line; nullopt when one is out of range.
std::optional<BotOptions> ReadOptions(const QCommandLineParser& parser, const CommandLine& c) {
    const QString serverText = parser.value(c.server);
    // The last colon is the one before the port, so an IPv6 host in brackets keeps its own colons.
    // In "host:4000" it is at index 4, which gives port 4000 and the first four characters as the
    // host. Without a colon the index is -1, with an empty host it is 0, and both leave the port
    // unset.
    const qsizetype colon = serverText.lastIndexOf(QLatin1Char(':'));
    const auto port = colon > 0 ? Number(serverText.mid(colon + 1), 1, 65535) : std::nullopt;
    // The upper bound is the largest unsigned 32-bit value, so the cast further down keeps the id
    // whole. User 0 is refused.
    const auto userId = Number(parser.value(c.user), 1, 4294967295LL);
    const auto tableNo = Number(parser.value(c.table), 0, 32767);
    const auto seatNo = Number(parser.value(c.seat), 0, 1);
    const auto gameCount = Number(parser.value(c.games), 0, 1000000);
    const auto seedValue = Number(parser.value(c.seed), 0, std::numeric_limits<qlonglong>::max());
    const auto levelValue = Number(parser.value(c.level), engine::kLowestLevel, engine::kHighestLevel);
    // 0 stands for a depth that was not asked for. It cannot be typed, since a given value must be
    // at least 1.
    const auto depthValue =
        parser.isSet(c.depth) ? Number(parser.value(c.depth), 1, 30) : std::optional<qlonglong>(0);
    const auto subtypeValue = Number(parser.value(c.subtype), -32768, 32767);
    const auto delayValue = Number(parser.value(c.delay), 0, 600000);
    // -1 works as "never" because the policy accepts draws only when its limit is 0 or more. With
    // the default of 40, the first offer accepted is one at move 41.
    const auto drawValue = Number(parser.value(c.drawAfter), -1, 32767);
    const auto takebackValue = Choice(parser.value(c.takebacks));
    const auto swapValue = Choice(parser.value(c.swaps));
    const auto exitValue = Choice(parser.value(c.exits));
    std::optional<std::pair<std::int32_t, std::int32_t>> magicValue;
    // Starts out true so that leaving the option out passes the final check; only a malformed
    // value clears it.
    bool magicOk = true;
    if (parser.isSet(c.magic)) {
        const QStringList parts = parser.value(c.magic).split(QLatin1Char(':'));
        // The parts are indexed only when there are exactly two, so "3" or "3:4:5" gives nullopt
        // instead of a read past the list or a silently dropped part.
        const auto type = parts.size() == 2 ? Number(parts[0], 0, 32767) : std::nullopt;
        const auto id = parts.size() == 2 ? Number(parts[1], 0, 2147483647) : std::nullopt;
        // This asks whether both numbers were read, not what they are, so "0:0" is accepted.
        magicOk = type && id;
        if (magicOk) {
            magicValue = std::pair{static_cast<std::int32_t>(*type), static_cast<std::int32_t>(*id)};
        }
    }
    std::optional<std::pair<QString, quint16>> dxpValue;
    if (parser.isSet(c.dxp)) {
        const QString text = parser.value(c.dxp);
        const qsizetype at = text.lastIndexOf(QLatin1Char(':'));
        const auto dxpPort = at > 0 ? Number(text.mid(at + 1), 1, 65535) : std::nullopt;
        // The subtype has not been checked yet, so its presence is tested before its value is
        // read. One that is out of range gets past this line and is refused by the common check
        // below.
        if (!dxpPort || (subtypeValue && *subtypeValue == 2)) {
            return std::nullopt; // DXP numbers the squares of the 10x10 board only
        }
        dxpValue = std::pair{text.left(at), static_cast<quint16>(*dxpPort)};
    }
    // These test for presence, not value: seat 0 passes, and so does a "refuse", which holds
    // false. Past this point each optional named here can be dereferenced.
    if (!port || !userId || !tableNo || !seatNo || !gameCount || !seedValue || !levelValue || !depthValue ||
        !subtypeValue || !delayValue || !drawValue || !takebackValue || !swapValue || !exitValue ||
        !magicOk) {
        return std::nullopt;
    }
    BotOptions options;
    options.host = serverText.left(colon);
    // The brackets only set an IPv6 host's colons apart from the port's, so they come off once the
    // port has been split away.
    if (options.host.startsWith(QLatin1Char('[')) && options.host.endsWith(QLatin1Char(']'))) {
        options.host = options.host.mid(1, options.host.size() - 2);
    }
    // The ranges checked above make these casts lossless: the port ends at 65535, the table at
    // 32767. Widening a range means looking at the type of its field too.
    options.port = static_cast<quint16>(*port);
    options.userId = static_cast<std::uint32_t>(*userId);
    options.table = static_cast<std::int16_t>(*tableNo);
    options.seat = static_cast<std::int16_t>(*seatNo);
    options.games = static_cast<int>(*gameCount);
    options.seed = static_cast<std::uint64_t>(*seedValue);
    options.level = static_cast<int>(*levelValue);
    options.depth = static_cast<int>(*depthValue);
    options.subtype = static_cast<std::int16_t>(*subtypeValue);
    options.moveDelayMs = static_cast<int>(*delayValue);
    options.policy.acceptDrawAfterMove = static_cast<int>(*drawValue);
    options.policy.acceptTakeBacks = *takebackValue;
    options.policy.acceptSwaps = *swapValue;
    options.policy.acceptExits = *exitValue;
    options.moves = parser.isSet(c.printMoves) ? stdout : nullptr;
    options.magicAction = magicValue;
    options.dxpEngine = dxpValue;
    return options;
}

} // namespace

int main(int argc, char** argv) {
    // The application object comes first: the arguments are read through it below, and it runs the
    // event loop.
    QCoreApplication app(argc, argv);
    EnableProgramLog(); // what the bot refuses is logged unless QT_LOGGING_RULES says otherwise
    // The name has to be set before ParseArguments, which puts it into the usage, version and
    // error texts.
    QCoreApplication::setApplicationName(QStringLiteral("tavlero-bot"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A draughts player for a tavlero-server table."));
    const CommandLine commandLine;
    commandLine.AddTo(parser);
    // The condition tests whether there is a code, not its value, so even a code of 0 ends the
    // program here.
    if (const auto code = cli::ParseArguments(parser, QCoreApplication::arguments())) {
        return *code;
    }
    auto options = ReadOptions(parser, commandLine);
    if (!options) {
        return cli::RefuseUsage(parser, QStringLiteral("--server, --user, --table and --seat are needed, and "
                                                       "every value must be in its range"));
    }
    // Loaded only once the command line is accepted, so --help still answers when the settings
    // cannot be read.
    const ProtocolSettingsLoad protocol = LoadProtocolSettings();
    if (!protocol.ok) {
        PrintError(protocol.error);
        return 1;
    }
    options->protocol = protocol.settings;

    // Declared after the application object, the bot is destroyed before it.
    BotClient bot(*options);
    int exitCode = 0;
    // The handler holds references to the bot and to exitCode, which both outlive the event loop.
    // It stores the code because the result of exec is not used, and prints the error before it
    // asks the loop to stop.
    bot.OnFinished([&](int code) {
        exitCode = code;
        if (code != 0) {
            PrintError(bot.Error());
        }
        QCoreApplication::exit(code);
    });
    bot.Start();
    app.exec();
    return exitCode;
}
