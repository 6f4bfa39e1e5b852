// tavlero-engine: the draughts engine for other programs.
//   tavlero-engine [hub]                        the Hub protocol on standard input and output
//   tavlero-engine dxp --listen ADDR:PORT       a DamExchange follower: waits for a game request
//   tavlero-engine dxp --connect HOST:PORT      a DamExchange initiator: asks for --games games
#include "cli/parse_arguments.h"
#include "engine/engine.h"
#include "engine/opening_book.h"
#include "rules/fen.h"
#include "tools/engine/dxp_link.h"
#include "tools/engine/dxp_player.h"
#include "tools/engine/hub_session.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tavlero;
using namespace tavlero::engine_program;

// Goes to standard error, so that these messages do not mix with the game results on standard
// output.
void Log(const std::string& text) {
    std::fprintf(stderr, "tavlero-engine: %s\n", text.c_str());
}

// Empty text, text that is not a number and a number too large for the type all leave ok false.
// Both bounds belong to the range: with 1 to 4096, 4096 passes and 4097 gives nothing.
std::optional<qlonglong> Number(const QString& text, qlonglong low, qlonglong high) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    return ok && value >= low && value <= high ? std::optional(value) : std::nullopt;
}

// Cuts at the last colon, so an IPv6 host keeps its own colons. A text without a colon, or with
// nothing before it, is refused, and host and port are written only on success. Port 0 is let
// through.
bool SplitAddress(const QString& text, QString& host, quint16& port) {
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    const auto number = colon > 0 ? Number(text.mid(colon + 1), 0, 65535) : std::nullopt;
    if (!number) {
        return false;
    }
    host = text.left(colon);
    port = static_cast<quint16>(*number);
    return true;
}

int RunHub() {
    // Answers go out whole lines at a time, flushed, since the GUI reads them as they come.
    HubSession session([](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
    std::string line;
    // Blocks between lines while a search on the session's worker thread goes on writing answers
    // through the callback above. Both quit and the end of input lead to exit code 0.
    while (std::getline(std::cin, line)) {
        if (!session.OnLine(line)) {
            return 0;
        }
    }
    session.Close(); // the GUI is gone
    return 0;
}

// The openings of a match: one position a line in FEN, '#' starts a comment.
std::optional<std::vector<engine::DxpPosition>> ReadOpenings(const QString& path, std::string& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path.toStdString();
        return std::nullopt;
    }
    std::vector<engine::DxpPosition> openings;
    int number = 0;
    while (!file.atEnd()) {
        // Counted before blank and comment lines are skipped, so an error names the line as an
        // editor shows it.
        ++number;
        QString text = QString::fromUtf8(file.readLine());
        // Without a '#' indexOf gives -1, and left with a negative length returns the whole text,
        // so such a line is kept entire.
        text = text.left(text.indexOf(QLatin1Char('#'))).trimmed();
        if (text.isEmpty()) {
            continue;
        }
        std::string why;
        const auto fen = ParseFen(text.toStdString(), Dimension10x10(), &why);
        if (!fen) {
            error = path.toStdString() + ":" + std::to_string(number) + ": " + why;
            // One bad line refuses the whole file, since skipping it would shift the openings of
            // all later games.
            return std::nullopt;
        }
        openings.push_back(engine::DxpPosition{fen->sideToMove, fen->board});
    }
    // An empty list must not get through: the match would take it as no openings given and play
    // from the normal start.
    if (openings.empty()) {
        error = path.toStdString() + " holds no position";
        return std::nullopt;
    }
    return openings;
}

// Sums over the games of one match, added to as each game ends and printed after the event loop.
// The move times are kept one by one because a median cannot be had from a sum.
struct MatchTotals {
    int won = 0;
    int drawn = 0;
    int lost = 0;
    std::int64_t nodes = 0;
    std::int64_t thinkMs = 0;
    std::vector<std::int64_t> moveThinkUs;
};

} // namespace

int main(int argc, char** argv) {
    // Comes before everything else, since the argument list, the sockets, the timers and the event
    // loop depend on the application object.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavlero-engine"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The draughts engine for other programs: the Hub protocol on standard input and output (mode hub, "
        "the default), or the DamExchange protocol over TCP (mode dxp, with --listen or --connect)."));
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("hub (default) or dxp."));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Wait for a DXP initiator here."),
                                    QStringLiteral("ADDR:PORT"));
    const QCommandLineOption connectTo(QStringLiteral("connect"),
                                       QStringLiteral("Ask this DXP follower for games."),
                                       QStringLiteral("HOST:PORT"));
    const QCommandLineOption moveTime(QStringLiteral("move-time-ms"),
                                      QStringLiteral("Thinking time per move in DXP games."),
                                      QStringLiteral("MS"), QStringLiteral("1000"));
    const QCommandLineOption depth(QStringLiteral("depth"), QStringLiteral("Search depth limit (0: none)."),
                                   QStringLiteral("D"), QStringLiteral("0"));
    const QCommandLineOption nodes(QStringLiteral("nodes"), QStringLiteral("Node limit per move (0: none)."),
                                   QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption hash(QStringLiteral("hash"), QStringLiteral("Hash table size."),
                                  QStringLiteral("MB"), QStringLiteral("64"));
    const QCommandLineOption games(QStringLiteral("games"),
                                   QStringLiteral("Games to ask for (with --connect)."), QStringLiteral("N"),
                                   QStringLiteral("1"));
    const QCommandLineOption openings(
        QStringLiteral("openings"),
        QStringLiteral(
            "Start positions in FEN, one a line: game k starts from line k/2, colours alternating."),
        QStringLiteral("FILE"));
    const QCommandLineOption minutes(QStringLiteral("minutes"),
                                     QStringLiteral("Each side's time for a game asked for (0-999)."),
                                     QStringLiteral("M"), QStringLiteral("60"));
    const QCommandLineOption maxPlies(QStringLiteral("max-plies"),
                                      QStringLiteral("A game this long is a draw."), QStringLiteral("P"),
                                      QStringLiteral("300"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("The name told to the peer."),
                                  QStringLiteral("NAME"), QStringLiteral("tavlero-engine"));
    const QCommandLineOption level(
        QStringLiteral("level"),
        QStringLiteral("Play DXP games at this level, 1 (a beginner wins) to 10 (full "
                       "strength), thinking at most --move-time-ms a move."),
        QStringLiteral("N"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of a level's choices."),
                                  QStringLiteral("X"), QStringLiteral("1"));
    const QCommandLineOption trace(QStringLiteral("trace"), QStringLiteral("Log every DXP message."));
    parser.addOptions({listen, connectTo, moveTime, depth, nodes, hash, games, openings, minutes, maxPlies,
                       name, level, seed, trace});
    if (const auto code = cli::ParseArguments(parser, QCoreApplication::arguments())) {
        return *code;
    }
    const QStringList positional = parser.positionalArguments();
    const QString mode = positional.value(0, QStringLiteral("hub"));
    // More than one positional argument is refused along with an unknown mode; none at all means
    // hub.
    if (positional.size() > 1 || (mode != QLatin1String("hub") && mode != QLatin1String("dxp"))) {
        return cli::RefuseUsage(parser, QStringLiteral("the mode is hub or dxp"));
    }
    // Hub mode leaves here, so the DXP options are neither checked nor used in it.
    if (mode == QLatin1String("hub")) {
        return RunHub();
    }

    // Each value out of its range becomes an empty optional. They are tested together further
    // down, so one usage message covers them all.
    const auto moveMs = Number(parser.value(moveTime), 0, 3600000);
    const auto depthValue = Number(parser.value(depth), 0, 200);
    const auto nodesValue = Number(parser.value(nodes), 0, std::int64_t{1} << 50);
    const auto hashValue = Number(parser.value(hash), 1, 4096);
    const auto gameCount = Number(parser.value(games), 1, 100000);
    const auto minuteValue = Number(parser.value(minutes), 0, 999);
    const auto pliesValue = Number(parser.value(maxPlies), 2, 10000);
    // Without --level this holds 0, which is outside the range of levels but lets the joint test
    // below pass. The 0 goes no further, as options.level is set only when the option was given.
    const auto levelValue =
        parser.isSet(level) ? Number(parser.value(level), 1, 10) : std::optional<qlonglong>(0);
    const auto seedValue = Number(parser.value(seed), 0, std::numeric_limits<qlonglong>::max());
    QString host;
    quint16 port = 0;
    const bool listening = parser.isSet(listen);
    // Comparing the two flags for equality refuses both none and two of --listen and --connect.
    // The address is split last, because by then it is settled which option holds it.
    if (!moveMs || !depthValue || !nodesValue || !hashValue || !gameCount || !minuteValue || !pliesValue ||
        !levelValue || !seedValue || listening == parser.isSet(connectTo) ||
        !SplitAddress(parser.value(listening ? listen : connectTo), host, port)) {
        return cli::RefuseUsage(parser,
                                QStringLiteral("dxp needs --listen or --connect with ADDR:PORT, and every "
                                               "value in its range"));
    }
    std::vector<engine::DxpPosition> starts;
    if (parser.isSet(openings)) {
        std::string error;
        auto read = ReadOpenings(parser.value(openings), error);
        if (!read) {
            Log(error);
            return 1;
        }
        starts = std::move(*read);
    }

    // Declared before the player, which keeps a reference to it, so that it is destroyed after the
    // player.
    engine::Engine engine(Dimension10x10(), static_cast<std::size_t>(*hashValue));
    if (parser.isSet(level)) {
        // The opening book is read at its first use: now, not on the clock of the first move.
        Snapshot start;
        Dimension10x10().SetInitialPosition(start);
        // The result is dropped; the call is made only for the loading it brings about.
        engine::BookMoves(Dimension10x10(), start, 0);
    }
    DxpPlayerOptions options;
    options.name = parser.value(name).toStdString();
    // With 0 there is no fixed time per move, and the player goes by the game clock's budget alone
    // when the game has minutes.
    options.limits.timeMs = *moveMs;
    options.limits.depth = static_cast<int>(*depthValue);
    options.limits.nodes = *nodesValue;
    options.maxPlies = static_cast<int>(*pliesValue);
    // Left unset without the option, which makes the player use the plain search and not a level.
    if (parser.isSet(level)) {
        options.level = static_cast<int>(*levelValue);
    }
    options.seed = static_cast<std::uint64_t>(*seedValue);

    MatchTotals totals;
    // Counts finished games. The side and the opening of the next game both follow from it.
    int played = 0;
    std::unique_ptr<DxpLink> link;
    std::unique_ptr<DxpPlayer> player;
    const auto requestNext = [&] {
        // Two games in a row share an opening with the sides swapped, and the list wraps round.
        // With three openings, games 0 and 1 take the first, 2 and 3 the second, and game 6 the
        // first again. The reference binds to a temporary optional, which lives as long as the
        // reference does.
        const auto& start = starts.empty()
                                ? std::optional<engine::DxpPosition>()
                                : std::optional(starts[static_cast<std::size_t>(played / 2) % starts.size()]);
        player->RequestGame(played % 2, start, static_cast<int>(*minuteValue));
    };
    // Called from the player's Finish, once for each game that is brought to its end, with the
    // score seen from our side.
    const auto gameOver = [&](const DxpGameRecord& record) {
        // Raised before anything else, so the printed number starts at 1 and the next request
        // already sees the new count.
        ++played;
        (record.score > 0 ? totals.won : record.score < 0 ? totals.lost : totals.drawn) += 1;
        totals.nodes += record.nodes;
        totals.thinkMs += record.thinkMs;
        totals.moveThinkUs.insert(totals.moveThinkUs.end(), record.moveThinkUs.begin(),
                                  record.moveThinkUs.end());
        // The opening is worked out from played - 1, the count this game was requested with: for
        // the third game that is 2, and 2 / 2 + 1 prints opening 2 when there are at least two.
        std::printf("game %d: %s, opening %d, %s (%s), plies %d, nodes %lld, think-ms %lld\n", played,
                    record.ourSide == 0 ? "white" : "black",
                    starts.empty() ? 0 : ((played - 1) / 2) % int(starts.size()) + 1,
                    record.score > 0   ? "win"
                    : record.score < 0 ? "loss"
                                       : "draw",
                    record.reason.c_str(), record.plies, static_cast<long long>(record.nodes),
                    static_cast<long long>(record.thinkMs));
        std::fflush(stdout);
        // A follower takes neither branch: it keeps the connection and leaves it to the peer to
        // ask again or to hang up.
        if (!listening && played < *gameCount && !player->PeerDone()) {
            // After the acknowledgement has gone out: the next request starts from a clean turn.
            QTimer::singleShot(0, [&] { requestNext(); });
        } else if (!listening) {
            // Put off as well, because this callback runs inside the link's read loop, which is
            // still working with the socket.
            QTimer::singleShot(0, [&] { link->Socket().disconnectFromHost(); });
        }
    };
    // Ties link and player together in a ring: the player sends through the link, and the link
    // hands what it decodes to the player. Both lambdas capture the pointers by reference, so the
    // link can be made before the player exists.
    const auto startPlaying = [&](QTcpSocket* socket) {
        link = std::make_unique<DxpLink>(socket, parser.isSet(trace), Log);
        // The player keeps its own copy of gameOver, but the copy's captures are references and
        // still reach played and totals here.
        player = std::make_unique<DxpPlayer>(
            engine, options, [&](const engine::DxpMessage& m) { link->Send(m); }, gameOver, Log);
        // Set last, when the player is there to receive messages; until then the link drops what
        // it decodes.
        link->SetHandler([&](const engine::DxpMessage& m) { player->OnMessage(m); });
        // Whichever side closes the connection, the event loop ends with code 0. Whether the match
        // was complete is judged after the loop.
        QObject::connect(socket, &QTcpSocket::disconnected, &app, [] { QCoreApplication::exit(0); });
    };

    QTcpServer server;
    QTcpSocket client;
    if (listening) {
        // QHostAddress reads a literal address and looks up no names, unlike connectToHost below,
        // which takes either.
        if (!server.listen(QHostAddress(host), port)) {
            Log("cannot listen on " + parser.value(listen).toStdString() + ": " +
                server.errorString().toStdString());
            return 1;
        }
        // Prints the port from the server and not from the option, since with port 0 the system
        // picks one.
        std::printf("listening on %s:%u\n", server.serverAddress().toString().toUtf8().constData(),
                    static_cast<unsigned>(server.serverPort()));
        // Flushed at once, so that a program waiting for this line through a pipe sees it before
        // the first peer comes.
        std::fflush(stdout);
        // One peer: the first initiator to come is the one played.
        QObject::connect(&server, &QTcpServer::newConnection, &app, [&] {
            QTcpSocket* socket = server.nextPendingConnection();
            // A further connection may already be queued when the first is taken, and it is
            // dropped here. Deleting a null pointer does nothing, so one branch serves both cases.
            if (!socket || link) {
                delete socket;
                return;
            }
            // Stops the listening only; the connection just accepted stays open.
            server.close();
            startPlaying(socket);
        });
    } else {
        // The follower may still be starting: try again for ten seconds.
        int attempts = 0;
        QObject::connect(&client, &QTcpSocket::connected, &app, [&] {
            // Has to come before the request, which goes through the player made here.
            startPlaying(&client);
            requestNext();
        });
        QObject::connect(&client, &QTcpSocket::errorOccurred, &app, [&](QAbstractSocket::SocketError) {
            // A link means the connection was made once. Errors after that belong to the running
            // match, whose end is handled by the disconnected signal, so no new attempt is
            // started.
            if (link) {
                return;
            }
            if (++attempts >= 50) {
                Log("cannot connect to " + parser.value(connectTo).toStdString() + ": " +
                    client.errorString().toStdString());
                QCoreApplication::exit(1);
                return;
            }
            QTimer::singleShot(200, &app, [&] { client.connectToHost(host, port); });
        });
        // Only begins the attempt. Its outcome arrives by the signals connected above, once the
        // event loop runs.
        client.connectToHost(host, port);
    }
    const int code = app.exec();
    // The summary belongs to the initiator, which set the number of games; a follower just returns
    // the code.
    if (!listening) {
        // Milliseconds are turned into seconds by the factor 1000: 3000000 nodes in 1500 ms give
        // 2000000. Without any thinking time the rate is 0.
        const double nps =
            totals.thinkMs > 0 ? 1000.0 * static_cast<double>(totals.nodes) / totals.thinkMs : 0;
        std::printf("total: %d won, %d drawn, %d lost of %d; nodes %lld in %lld ms, %.0f nodes per second\n",
                    totals.won, totals.drawn, totals.lost, played, static_cast<long long>(totals.nodes),
                    static_cast<long long>(totals.thinkMs), nps);
        if (auto& us = totals.moveThinkUs; !us.empty()) {
            // Sorting puts the median at size / 2 and the maximum at the end. For an even count
            // this takes the upper of the two middle values, index 2 of 4. The times are in
            // microseconds, so 1500 prints as 1.5 ms.
            std::sort(us.begin(), us.end());
            std::printf("think per move: median %.1f ms, max %.1f ms over %zu moves\n",
                        static_cast<double>(us[us.size() / 2]) / 1000.0, static_cast<double>(us.back()) / 1000.0,
                        us.size());
        }
        // A closed connection ends the loop with 0 even when games are still to be played, so the
        // count decides: 3 games of 10 give exit code 1.
        if (code == 0 && played < *gameCount) {
            Log("the peer ended the match after " + std::to_string(played) + " games");
            return 1;
        }
    }
    return code;
}
