/*
 * Adds the help and version options to a program's parser, parses the arguments and tells the
 * caller whether to go on: nullopt means yes, a number is the exit code to end with. Complaints
 * from the parser and from the caller both leave through RefuseUsage, with the same usage text.
 */
#include "cli/parse_arguments.h"

#include "cli/standard_options.h"

#include <QCoreApplication>

namespace tavlero::cli {
namespace {

// The parser names the program by the path it was started with; the usage names it by its name.
std::string UsageText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const QString started = QStringLiteral("Usage: ") + QCoreApplication::arguments().value(0);
    // If the help text does not open with the started path, it is left as it is.
    if (text.startsWith(started)) {
        text = QStringLiteral("Usage: ") + QCoreApplication::applicationName() + text.mid(started.size());
    }
    return text.toStdString();
}

} // namespace

std::optional<int> ParseArguments(QCommandLineParser& parser, const QStringList& arguments) {
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version and end."));
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(arguments)) {
        return RefuseUsage(parser, parser.errorText());
    }
    // Help is tested first, so it wins when both options are given.
    if (parser.isSet(help)) {
        return ShowUsage(UsageText(parser));
    }
    if (parser.isSet(version)) {
        return ShowVersion(QCoreApplication::applicationName().toStdString());
    }
    return std::nullopt;
}

int RefuseUsage(const QCommandLineParser& parser, const QString& complaint) {
    // Three strings select the other overload, so this does not call itself.
    return cli::RefuseUsage(QCoreApplication::applicationName().toStdString(), complaint.toStdString(),
                            UsageText(parser));
}

} // namespace tavlero::cli
