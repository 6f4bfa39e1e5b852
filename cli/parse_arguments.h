#pragma once
// The command-line conventions of standard_options.h for programs that describe their options to a
// QCommandLineParser: the parser's own help text is the usage.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavlero::cli {

// Adds --help (-h) and --version to the parser and parses the arguments (the program's name first).
// Gives the exit status when the program ends here: 0 after --help or --version, 2 after a wrong
// option. Needs the QCoreApplication, whose name is the program's.
std::optional<int> ParseArguments(QCommandLineParser& parser, const QStringList& arguments);

// For a mistake the program finds itself after parsing: the complaint and the parser's usage on
// standard error; returns 2.
int RefuseUsage(const QCommandLineParser& parser, const QString& complaint);

} // namespace tavlero::cli
