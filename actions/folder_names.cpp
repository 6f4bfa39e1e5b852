/*
 * Joins a folder and a plain file name into a path, giving nothing for a name it refuses.
 */
#include "actions/folder_names.h"

namespace tavlero {

std::optional<QString> FileInFolder(const QString& folder, const QString& name) {
    // ".." is refused anywhere in the name, so "a..b" fails too.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/') ||
        name.contains(u'\\') || name.contains(QLatin1String(".."))) {
        return std::nullopt;
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control) {
            return std::nullopt;
        }
    }
    return folder + u'/' + name;
}

} // namespace tavlero
