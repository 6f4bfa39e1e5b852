/*
 * Turns the platform's standard locations into file-system byte strings that end in a slash, so a
 * file name can be appended directly.
 */
#include "skin/folders.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

namespace tavlero {
namespace {

std::string WithSlash(const QString& folder) {
    std::string bytes = QFile::encodeName(folder).toStdString();
    if (bytes.empty() || bytes.back() != '/') {
        bytes += '/';
    }
    return bytes;
}

} // namespace

std::string ProgramFolder() {
    return WithSlash(QCoreApplication::applicationDirPath());
}

std::string UserConfigFolder() {
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tavlero");
}

std::string UserDataFolder() {
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/tavlero");
}

std::string ParentFolder(const std::string& folder) {
    std::string path = folder;
    // Trailing slashes go first, or the search below would find them and remove nothing. One
    // character is kept, so "/" gives "/" again.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const std::size_t slash = path.rfind('/');
    // A bare name such as "Table" has no slash and gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace tavlero
