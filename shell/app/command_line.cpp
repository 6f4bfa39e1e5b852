/*
 * Joins the arguments into one text for the registration scan, while the lobby's start options are
 * checked argument by argument. The join drops the borders between arguments, so the scan cannot
 * tell an option from the tail of a path.
 */
#include "shell/app/command_line.h"

namespace tavlero {

QString CommandLineOf(const QStringList& arguments) {
    return arguments.join(QLatin1Char(' '));
}

RegistrationOption ScanRegistrationOption(const QString& commandLine) {
    qsizetype at = 0;
    while (true) {
        const qsizetype dash = commandLine.indexOf(QLatin1Char('-'), at);
        const qsizetype slash = commandLine.indexOf(QLatin1Char('/'), at);
        qsizetype found = -1;
        if (dash >= 0 && slash >= 0) {
            found = std::min(dash, slash);
        } else {
            // A missing character gives -1, which std::min would pick, so the other index is
            // taken; when both are missing, found stays -1 and ends the scan.
            found = dash >= 0 ? dash : slash;
        }
        if (found < 0) {
            return RegistrationOption::None;
        }
        const QStringView rest = QStringView(commandLine).mid(found + 1);
        if (rest.compare(QLatin1String("UnregServer"), Qt::CaseInsensitive) == 0) {
            return RegistrationOption::UnregServer;
        }
        if (rest.compare(QLatin1String("RegServer"), Qt::CaseInsensitive) == 0) {
            return RegistrationOption::RegServer;
        }
        // Going on just past the hit keeps later options in reach: in "a-b /RegServer" the dash at
        // 1 leaves "b /RegServer", which fails, then the slash at 4 leaves "RegServer".
        at = found + 1;
    }
}

bool StartedForAutomation(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument.size() < 2 || (argument[0] != QLatin1Char('-') && argument[0] != QLatin1Char('/'))) {
            continue;
        }
        const QStringView name = QStringView(argument).mid(1);
        if (name.compare(QLatin1String("Embedding"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("Automation"), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace tavlero
