// The action player: ZIZazurOrud "/FILE#LEFT#TOP#RIGHT#BOTTOM#WINDOW#MESSAGE#WINDOWLESS"
//
// Plays the animation once over the rectangle and ends by itself. A file it cannot play shows nothing
// and ends at once. Anything but that one argument is refused (exit status 2).

#include "actions/player/player_window.h"
#include "actions/player_command.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const auto command = args.size() == 2 ? tavlero::ParsePlayerArgument(args[1]) : std::nullopt;
    if (!command) {
        std::fprintf(stderr, "ZIZazurOrud: expected one argument /FILE#LEFT#TOP#RIGHT#BOTTOM#WINDOW#MESSAGE#WINDOWLESS\n");
        return 2;
    }
    tavlero::ActionPlayerWindow window(*command);
    if (!window.Start()) {
        return 0;
    }
    return QApplication::exec();
}
