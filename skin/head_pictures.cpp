#include "skin/head_pictures.h"

#include "platform/prompter.h"
#include "platform/table_context.h"
#include "skin/base_tool.h"
#include "skin/ini_file.h"
#include "skin/skin_manager.h"

namespace tavlero {
namespace {

constexpr std::size_t kAppPathBytes = 200;
constexpr std::size_t kCountChars = 4; // so a library names at most 9999 pictures

} // namespace

void CHeadPictureSet::Load() {
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    std::string appPath;
    if (!CBaseTool::ReadAppPath(appPath, kAppPathBytes)) {
        CurrentTable().GetPrompter().messageBox(QString::fromUtf8("没有游戏安装大厅，不能单独运行该程序"),
                                                TableTitle());
        return;
    }
    if (!m_opener) {
        return;
    }
    const std::unique_ptr<HeadPictureLibrary> library = m_opener(appPath + "/room/headpica.dll");
    if (!library) {
        return;
    }
    const std::optional<QString> countText = library->String(1, kCountChars);
    const int count = countText ? CIniFile::ParseInt(countText->left(int(kCountChars)).toStdString()) : 0;
    for (int i = 0; i < count; ++i) {
        m_icons.push_back(library->Icon(QStringLiteral("IDI_%1").arg(i)));
    }
}

QIcon CHeadPictureSet::At(int index) const {
    return index >= 0 && std::size_t(index) < m_icons.size() ? m_icons[std::size_t(index)] : QIcon();
}

} // namespace tavlero
