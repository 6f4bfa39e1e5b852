/*
 * Fills the icon set once from the lobby's picture library and then answers by index. Load finds
 * the lobby folder, opens the library through the opener, takes the number of pictures from string
 * 1 and collects the icons IDI_0, IDI_1 and so on. The library object is released when Load ends.
 */
#include "skin/head_pictures.h"

#include "platform/prompter.h"
#include "skin/base_tool.h"
#include "skin/bundle_head_pictures.h"
#include "skin/ini_file.h"
#include "skin/lobby_folder.h"

namespace tavlero {
namespace {

constexpr std::size_t kAppPathBytes = 200;
constexpr std::size_t kCountChars = 4; // so a library names at most 9999 pictures

} // namespace

CHeadPictureSet::CHeadPictureSet() : m_opener(&OpenHeadPictureBundle) {}

CHeadPictureSet::CHeadPictureSet(Opener opener) : m_opener(std::move(opener)) {}

void CHeadPictureSet::Load(const HeadPictureSources& from) {
    if (m_loaded) {
        return;
    }
    // Set before anything can fail, so a failed load is not repeated and its message appears at
    // most once per set.
    m_loaded = true;
    std::string appPath;
    if (!CBaseTool::ReadAppPath(from.registry, appPath, kAppPathBytes)) {
        from.prompter.messageBox(QString::fromUtf8("没有游戏安装大厅，不能单独运行该程序"), from.title);
        return;
    }
    if (!m_opener) {
        return;
    }
    const std::unique_ptr<HeadPictureLibrary> library =
        m_opener(appPath + "/" + lobby_folder::kHeadPictureLibrary);
    if (!library) {
        return;
    }
    const std::optional<QString> countText = library->String(1, kCountChars);
    const int count = countText ? CIniFile::ParseInt(countText->left(int(kCountChars)).toStdString()) : 0;
    for (int i = 0; i < count; ++i) {
        // A null icon is stored too; leaving it out would shift every later picture away from its
        // index.
        m_icons.push_back(library->Icon(QStringLiteral("IDI_%1").arg(i)));
    }
}

QIcon CHeadPictureSet::At(int index) const {
    return index >= 0 && std::size_t(index) < m_icons.size() ? m_icons[std::size_t(index)] : QIcon();
}

} // namespace tavlero
