#include "shell/program/table_program.h"

#include "model/table_seats.h"
#include "platform/gbk.h"
#include "platform/ini_registry.h"
#include "platform/media/lazy_sound.h"
#include "platform/module_entry.h"
#include "platform/prompter.h"
#include "platform/qt_timers.h"
#include "platform/system_clock.h"
#include "platform/table_context.h"
#include "platform/widgets/widget_prompter.h"
#include "players/player_manager.h"
#include "protocol/connection/communication_layer.h"
#include "protocol/protocol_settings.h"
#include "rules/geometry.h"
#include "shell/app/after_first_frame.h"
#include "shell/app/chess_game_client_app.h"
#include "shell/app/command_line.h"
#include "shell/app/first_paint_report.h"
#include "shell/app/qt_translations.h"
#include "shell/app/shutdown_monitor.h"
#include "shell/program/start_game_bus.h"
#include "shell/program/start_review.h"
#include "shell/program/table_application.h"
#include "shell/program/table_window.h"
#include "shell/automation/start_game.h"
#include "shell/automation/table_window_port.h"
#include "skin/screen_fit.h"
#include "table/ports/table_object_set.h"
#include "table/ports/table_outgoing.h"
#include "table/ports/table_ports.h"

#include <QApplication>
#include <QDBusConnection>
#include <QStringList>
#include <cstdio>

namespace tavlero {

int RunTableProgram(int argc, char** argv, const TableProgramOptions& options) {
    ScaleToFitScreen(argc, argv);
    TableApplication app(argc, argv);
    const std::unique_ptr<FirstPaintReport> firstPaint = FirstPaintReport::InstallIfAsked(app);
    QApplication::setApplicationName(QStringLiteral("tavlero-table"));
    InstallQtTranslations(app);
    // The program ends when the table window closes or the lobby lets go, not when a dialog closes.
    QApplication::setQuitOnLastWindowClosed(false);

    platform::WidgetPrompter widgetPrompter;
    platform::QtTimers timers;
    platform::SystemClock clock;
    platform::IniRegistry registry;
    platform::LazySound sound(platform::ModuleBesideProgram(QStringLiteral("tavlero-sound.so")));
    TableContext& table = CurrentTable();
    table.Services() = PlatformServices{options.prompter != nullptr ? options.prompter : &widgetPrompter,
                                        &timers, &clock, &registry, &sound};

    const ProtocolSettingsLoad protocol = LoadProtocolSettings();
    if (!protocol.ok) {
        table.GetPrompter().messageBox(protocol.error, QStringLiteral("国际跳棋"),
                                       platform::MessageIcon::Error);
        return 1;
    }
    // The table's long-lived objects, made here once: everything below that uses them goes first.
    CTableObjectSet tableObjects(table, protocol.settings);
    const TableObjects objects = tableObjects.Objects();

    // The lobby's calls may ask the user (a team invitation) before any table window exists; those
    // dialogs get ports of their own, over a position model that no board uses.
    CDraughtsDiagram lobbyDiagram(GetDimension(1));
    CTableSeats lobbySeats(objects.players);
    CTablePortSet lobbyPorts(table, lobbyDiagram, lobbySeats, objects);
    bool windowClosed = false;
    auto closed = [&windowClosed] {
        windowClosed = true;
        QCoreApplication::quit();
    };
    std::unique_ptr<TableWindowPort> window = options.makeWindow
                                                  ? options.makeWindow(table, tableObjects, closed)
                                                  : MakeTableWindow(table, tableObjects, closed);

    StartGame startGame(table, objects.players, *window, lobbyPorts.Host());
    ShutdownMonitor monitor(timers, [] { QCoreApplication::quit(); });
    CStartGameBus bus(startGame, {[&monitor] { monitor.Lock(); }, [&monitor] { monitor.Unlock(); }});

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    AppHooks hooks;
    // Started for a lobby, the table is there for the lobby's calls and offers itself at once. Started on
    // a record, it paints its window first: connecting to the bus and taking the names is work the first
    // frame does not show.
    AfterFirstFrame afterFirstFrame(app, timers);
    hooks.offerClassObject = [&bus, &afterFirstFrame, &arguments] {
        if (StartedForAutomation(arguments)) {
            return bus.Export(QDBusConnection::sessionBus());
        }
        afterFirstFrame.Run([&bus] { bus.Export(QDBusConnection::sessionBus()); });
        return true;
    };
    hooks.startReview = [&] {
        CTableOutgoing outgoing(objects.outgoing);
        StartReview(table, objects, startGame, *window, outgoing, CommandLineOf(arguments));
    };
    CChessGameClientApp client(AppEnvironment::Current(arguments, &registry), hooks);

    int code = 0;
    switch (client.InitInstance()) {
    case StartOutcome::Registered:
    case StartOutcome::Unregistered:
        code = client.RegistrationOk() ? 0 : 1;
        break;
    case StartOutcome::AnotherInstance:
        break;
    case StartOutcome::WaitForLobby:
        // No lobby could ever reach a table that is not on the bus: say so rather than wait for ever.
        if (!client.Offered()) {
            std::fprintf(stderr, "tavlero-table: cannot offer the table on the session bus\n");
            code = 1;
            break;
        }
        code = QApplication::exec();
        break;
    case StartOutcome::Review:
        // A review that showed no window leaves the program without a main window: it ends.
        if (window->TableExists() && !windowClosed) {
            code = QApplication::exec();
        }
        break;
    }
    if (options.atExit) {
        options.atExit(table, objects);
    }
    client.ExitInstance();
    // The window and its runtime go before the table's objects they use.
    window.reset();
    return code;
}

} // namespace tavlero
