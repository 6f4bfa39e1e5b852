#pragma once
// The table client as a program: the platform services, the protocol settings, the table's ports, the
// automation object on the session bus, the start-up and the event loop. main() only calls this; a test
// harness calls it with a scripted prompter and its own look at the table at the end.

#include <functional>
#include <memory>

namespace tavlero {

class TableContext;
class TableWindowPort;

namespace platform {
class Prompter;
}

struct TableProgramOptions {
    // Replaces the program's message boxes and dialogs (a test's scripted answers).
    platform::Prompter* prompter = nullptr;
    // Makes the table's window; `closed` is to be called when the table window has closed. Without one
    // the program's main frame is used.
    using WindowFactory =
        std::function<std::unique_ptr<TableWindowPort>(TableContext&, std::function<void()> closed)>;
    WindowFactory makeWindow;
    // Runs after the event loop, before the table is released.
    std::function<void(TableContext&)> atExit;
};

int RunTableProgram(int argc, char** argv, const TableProgramOptions& options = {});

} // namespace tavlero
