#pragma once
// Names from outside (an avatar file from the server, an item file from the feed) may only name a file
// directly inside their folder: no separator, no "..", not absolute, no control character.

#include <QString>
#include <optional>

namespace tavlero {

// folder + "/" + name, or nothing when the name could lead anywhere else.
std::optional<QString> FileInFolder(const QString& folder, const QString& name);

} // namespace tavlero
