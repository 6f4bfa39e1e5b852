// The action player: ZIZazurOrud "/FILE#LEFT#TOP#RIGHT#BOTTOM#WINDOW#MESSAGE#WINDOWLESS"
//
// Plays the animation once over the rectangle and ends by itself. A file it cannot play shows nothing
// and ends at once. Anything but that one argument is refused (exit status 2), before a display is
// needed, as are --help and --version answered.

#include "actions/compositor.h"
#include "actions/player/player_window.h"
#include "actions/player_command.h"
#include "cli/standard_options.h"

#include <QApplication>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kProgram = "ZIZazurOrud";
constexpr const char* kUsage =
    "Usage: ZIZazurOrud /FILE#LEFT#TOP#RIGHT#BOTTOM#WINDOW#MESSAGE#WINDOWLESS\n"
    "Plays the animation FILE once over the screen rectangle from LEFT,TOP to RIGHT,BOTTOM with the\n"
    "MESSAGE below it, and ends by itself. WINDOW is the window the action plays for; WINDOWLESS 1 shows\n"
    "only the picture, anything else the picture on a plain background.\n"
    "\n"
    "Options:\n"
    "  --help     show this help and end\n"
    "  --version  show the version and end\n";

} // namespace

int main(int argc, char** argv) {
    if (const auto code = tavlero::cli::AnswerHelpOrVersion(argc, argv, kProgram, kUsage)) {
        return *code;
    }
    if (argc != 2) {
        return tavlero::cli::RefuseUsage(kProgram, "one argument is needed", kUsage);
    }
    const auto command = tavlero::ParsePlayerArgument(QString::fromLocal8Bit(argv[1]));
    if (!command) {
        return tavlero::cli::RefuseUsage(kProgram, std::string("not an action to play: ") + argv[1], kUsage);
    }
    // Without a display the platform would abort the program; an action nobody can see ends quietly.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "%s: no display to play the action on\n", kProgram);
        return 1;
    }
    QApplication app(argc, argv);
    tavlero::ActionPlayerWindow window(*command, tavlero::CompositorRuns());
    if (!window.Start()) {
        return 0;
    }
    return QApplication::exec();
}
