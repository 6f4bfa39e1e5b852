#pragma once
// The parts of the program that are loaded when first needed (the sound, the connection to the game
// server) are modules beside the program, each exporting one function that makes its object.

#include <QLibrary>
#include <QString>

namespace tavlero::platform {

// The module's file in the modules folder beside the running program ("modules/tavlero-sound.so"): a
// folder of its own, not a library folder, since nothing but the program loads them.
QString ModuleBesideProgram(const QString& fileName);

// Loads the module into `module`, which must stay loaded while anything its entry made lives, and
// returns its entry function; nullptr when the module is missing or lacks the entry, said on standard
// error as "tavlero: <lost>: <the loader's reason>".
QFunctionPointer ModuleEntry(QLibrary& module, const QString& path, const char* entry, const char* lost);

} // namespace tavlero::platform
