#pragma once
// The avatar show: one window per seated person with the person's avatar (or the default picture for
// the person's sex), the avatar settings of the lobby's folder, the avatar lists of the server (3110,
// 3111) and the advertisement feed shown in the windows.

#include "actions/action_manager.h"
#include "actions/advert_feed.h"
#include "protocol/action_records.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <map>
#include <span>

class QWidget;

namespace tavlero {

namespace platform {
class Prompter;
class Timers;
} // namespace platform

class CActionListion;
class CAvactBoard;
class CAvactSkin;
class PersonDirectory;
struct PERSON;

struct AvatarSettings {
    QString defaultFemale; // full paths
    QString defaultMale;
    std::string buyurl;
    std::string accounturl;
    QSize origionSize;
    QRect coreRect;
};

struct AvatarRecord {
    std::uint32_t personId = 0;
    QString path;     // empty when the name from outside named no file of the avatar folder
    std::int16_t kind = 0;
    AvatarEntry entry;
};

struct AvactManagerPorts {
    PersonDirectory& people;
    CAvactSkin& skin;
    CActionListion& listener;
    platform::Prompter& prompter;
    platform::Timers& timers;
    std::function<void(const QUrl&)> openPage;
    QWidget& view;
};

class CAvactManager final : public ActionAvatarSide {
public:
    static constexpr std::size_t kMostEntries = 64;

    explicit CAvactManager(AvactManagerPorts ports);
    ~CAvactManager() override;
    CAvactManager(const CAvactManager&) = delete;
    CAvactManager& operator=(const CAvactManager&) = delete;

    // Folders, settings and feed from the lobby's folder, then a window for every seated person.
    void Start(const QString& appPath);
    void PlaceWnd();
    // 3110 and 3111, decoded where they were read; more than 64 entries change nothing.
    void OnAvatarList(std::span<const AvatarEntry> entries);

    const AvatarSettings& Settings() const { return m_settings; }
    const std::vector<AdvertItem>& Feed() const { return m_feed; }
    const std::map<std::uint32_t, AvatarRecord>& Records() const { return m_records; }
    CAvactBoard* Window(std::uint32_t personId) const;
    std::size_t WindowCount() const { return m_windows.size(); }

    std::optional<std::uint64_t> EnlargeFor(std::uint32_t personId) override;
    void PlayerEnded(std::uint32_t personId) override;

private:
    AvatarRecord& RecordFor(const PERSON& person);
    void ShowRecord(CAvactBoard& window, const PERSON& person, AvatarRecord& record);
    void Refresh();

    AvactManagerPorts m_ports;
    QString m_showFolder;
    QString m_advertFolder;
    bool m_started = false;
    AvatarSettings m_settings;
    std::vector<AdvertItem> m_feed;
    std::map<std::uint32_t, AvatarRecord> m_records;
    std::map<std::uint32_t, QPointer<CAvactBoard>> m_windows;
};

} // namespace tavlero
