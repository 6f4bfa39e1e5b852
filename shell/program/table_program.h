#pragma once
// The table client as a program: the platform services, the protocol settings, the table's ports, the
// automation object on the session bus, the start-up and the event loop. main() only calls this; a test
// harness calls it with a scripted prompter and its own look at the table at the end.

#include <functional>
#include <memory>

namespace tavlero {

class CTableObjectSet;
class TableContext;
class TableWindowPort;
struct TableObjects;

namespace platform {
class Prompter;
}

struct TableProgramOptions {
    // Replaces the program's message boxes and dialogs (a test's scripted answers).
    platform::Prompter* prompter = nullptr;
    // Makes the table's window over the table's objects; `closed` is to be called when the table window
    // has closed. Without one the program's main frame is used.
    using WindowFactory = std::function<std::unique_ptr<TableWindowPort>(TableContext&, CTableObjectSet&,
                                                                         std::function<void()> closed)>;
    WindowFactory makeWindow;
    // Runs after the event loop, while the table's objects still exist.
    std::function<void(TableContext&, const TableObjects&)> atExit;
};

int RunTableProgram(int argc, char** argv, const TableProgramOptions& options = {});

} // namespace tavlero
