#pragma once
// The head pictures: the icons of the player panels and the people list, taken from the lobby's
// picture library. A person record's head-picture index is a position in this set.

#include <QIcon>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavlero {

namespace platform {
class Prompter;
class Registry;
} // namespace platform

// One opened picture library of the lobby.
class HeadPictureLibrary {
public:
    virtual ~HeadPictureLibrary() = default;
    // String resource `id`, at most maxChars characters; nothing when it is missing.
    virtual std::optional<QString> String(int id, std::size_t maxChars) const = 0;
    // The icon of that name ("IDI_0", ...), a null icon when it is missing.
    virtual QIcon Icon(const QString& name) const = 0;
};

// Where the set is loaded from: the registry store with the lobby's "AppPath", and the prompter and the
// caption for the message shown when there is no lobby.
struct HeadPictureSources {
    const platform::Registry* registry = nullptr;
    platform::Prompter& prompter;
    QString title;
};

class CHeadPictureSet {
public:
    // Opens the library file at the path, or gives nothing when it cannot be opened.
    using Opener = std::function<std::unique_ptr<HeadPictureLibrary>(const std::string& path)>;
    // The library in its form on this system, the lobby folder's resource bundle.
    CHeadPictureSet();
    explicit CHeadPictureSet(Opener opener);

    // Runs once; later calls do nothing. Reads the library AppPath + "/room/headpica.rcc". Without the
    // lobby's installation folder it says "没有游戏安装大厅，不能单独运行该程序" and the set stays empty;
    // a library that cannot be opened leaves it empty too.
    void Load(const HeadPictureSources& from);
    bool IsLoaded() const { return m_loaded; }

    std::size_t Count() const { return m_icons.size(); }
    // The icon at the index, a null icon outside the set.
    QIcon At(int index) const;

private:
    Opener m_opener;
    bool m_loaded = false;
    std::vector<QIcon> m_icons;
};

} // namespace tavlero
