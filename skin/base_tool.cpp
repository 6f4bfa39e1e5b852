/*
 * Finds the lobby's folder in the registry store, creates folders and reads numbers from profile
 * files. Each profile read fetches the value as text, with a character limit chosen for its shape,
 * and leaves the conversion to CIniFile's parsers. Those report no errors: a part without a
 * leading number becomes zero, which is why the profile reads can return true unconditionally.
 */
#include "skin/base_tool.h"

#include "platform/registry.h"
#include "platform/table_context.h"
#include "skin/ini_file.h"
#include "skin/private_profile.h"

#include <QDir>
#include <QFile>

namespace tavlero {
namespace {

// The classic buffer sizes of these reads: a rectangle in 24 characters, a point or a size in 11,
// an integer in 9.
constexpr std::size_t kRectChars = 24;
constexpr std::size_t kPairChars = 11;
constexpr std::size_t kIntChars = 9;

std::string Profile(const char* section, const char* key, std::size_t chars, const std::string& file) {
    return ReadPrivateProfileString(section, key, "", chars, file);
}

} // namespace

bool CBaseTool::ReadAppPath(std::string& path, std::size_t bufferSize) {
    return ReadAppPath(CurrentTable().Services().registry, path, bufferSize);
}

bool CBaseTool::ReadAppPath(const platform::Registry* registry, std::string& path, std::size_t bufferSize) {
    // Cleared before any check, so every failing return leaves the text empty.
    path.clear();
    if (registry == nullptr) {
        return false;
    }
    const QVariant value = registry->value(QString::fromLatin1(registry_key::kLobbyAppPath));
    if (!value.isValid()) {
        return false;
    }
    // Converted before measuring, because the limit counts file-system bytes and one Chinese
    // character may take several.
    const std::string bytes = QFile::encodeName(value.toString()).toStdString();
    // A bufferSize of 200 accepts at most 199 bytes. A longer path is refused whole, since a cut
    // one would name a different folder.
    if (bytes.size() + 1 > bufferSize) { // with its zero byte it would not fit
        return false;
    }
    path = bytes;
    return true;
}

bool CBaseTool::MakeFolderPath(const std::string& path) {
    const QString folder = QFile::decodeName(QByteArray::fromStdString(path));
    // An existing folder succeeds without any attempt to create it.
    return QDir(folder).exists() || QDir().mkpath(folder);
}

bool CBaseTool::ReadProfileRect(const char* section, const char* key, SkinRect& rect,
                                const std::string& file) {
    // ParseComponents writes all four elements whatever the text holds, so the array needs no
    // starting values.
    std::int32_t c[4];
    CIniFile::ParseComponents(Profile(section, key, kRectChars, file), c, 4);
    rect = {c[0], c[1], c[2], c[3]};
    return true;
}

bool CBaseTool::ReadProfilePoint(const char* section, const char* key, SkinPoint& point,
                                 const std::string& file) {
    std::int32_t c[2];
    CIniFile::ParseComponents(Profile(section, key, kPairChars, file), c, 2);
    point = {c[0], c[1]};
    return true;
}

bool CBaseTool::ReadProfileSize(const char* section, const char* key, SkinSize& size,
                                const std::string& file) {
    std::int32_t c[2];
    CIniFile::ParseComponents(Profile(section, key, kPairChars, file), c, 2);
    size = {c[0], c[1]};
    return true;
}

bool CBaseTool::ReadProfileInt(const char* section, const char* key, std::int32_t& value,
                               const std::string& file) {
    value = CIniFile::ParseInt(Profile(section, key, kIntChars, file));
    return true;
}

} // namespace tavlero
