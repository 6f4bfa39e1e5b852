#pragma once
// Reading the program's command line the way the table has always read it: as one line of text after
// the program's name. Registration options are found by a scan that only matches an option standing at
// the very end of the line; the lobby's start options are whole arguments.

#include <QString>
#include <QStringList>

namespace tavlero {

enum class RegistrationOption { None, RegServer, UnregServer };

// The arguments after the program's name, joined by single spaces.
QString CommandLineOf(const QStringList& arguments);

// Finds the next "-" or "/" and compares the rest of the line from there, ignoring case, with
// "UnregServer" and "RegServer"; goes on after that character when neither matches. So
// "x /RegServer" registers and "-regserver now" does not.
RegistrationOption ScanRegistrationOption(const QString& commandLine);

// Whether the lobby started the program: an argument "-Embedding", "/Embedding", "-Automation" or
// "/Automation", in any case.
bool StartedForAutomation(const QStringList& arguments);

} // namespace tavlero
