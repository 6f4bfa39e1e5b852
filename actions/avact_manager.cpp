/*
 * Keeps an avatar record and a window for each person whose watchno is negative, in two maps keyed
 * by person id. Start and OnAvatarList change settings or records and then call Refresh, which
 * creates missing windows, shows each record's picture and ends in PlaceWnd, where the listener
 * supplies the rectangles. Clicks come back through the commands given to each window. Settings
 * and feed have to be read before Refresh, since new records copy the default path and new windows
 * copy the feed.
 */
#include "actions/avact_manager.h"

#include "actions/action_listener.h"
#include "actions/advert_view.h"
#include "actions/avact_board.h"
#include "actions/avact_skin.h"
#include "actions/folder_names.h"
#include "platform/gbk.h"
#include "platform/messages.h"
#include "platform/prompter.h"
#include "players/person_directory.h"
#include "protocol/person.h"
#include "skin/base_tool.h"
#include "skin/private_profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QWidget>

namespace tavlero {
namespace {

Q_LOGGING_CATEGORY(avatarLog, "tavlero.actions", QtWarningMsg)

QString Shown(const QString& path) {
    // An empty result means that there is no file to show; callers test for that instead of
    // checking the disk again.
    return path.size() >= 3 && QFileInfo(path).isFile() ? path : QString();
}

} // namespace

CAvactManager::CAvactManager(AvactManagerPorts ports) : m_ports(std::move(ports)) {}

CAvactManager::~CAvactManager() {
    // The windows are children of the view, so it may have deleted them already; the QPointer is
    // then null and the delete does nothing. Those still alive must go here, as their commands
    // hold this manager.
    for (auto& [id, window] : m_windows) {
        delete window.data();
    }
}

void CAvactManager::Start(const QString& appPath) {
    m_started = true;
    // Without a folder nothing is read and the settings stay empty, but the windows are still
    // made.
    if (!appPath.isEmpty()) {
        m_showFolder = appPath + QStringLiteral("/QXShow");
        m_advertFolder = appPath + QStringLiteral("/QXADV");
        QDir().mkpath(m_showFolder);
        QDir().mkpath(m_advertFolder);
        const std::string ini =
            QFile::encodeName(appPath + QStringLiteral("/config/avatarconfig.ini")).toStdString();
        auto file = [&](const char* key) {
            // The setting is a file name in GBK, resolved inside QXShow; a name that FileInFolder
            // refuses becomes an empty path.
            const auto path =
                FileInFolder(m_showFolder, FromGbk(ReadPrivateProfileString("PUBLIC", key, "", 255, ini)));
            return path.value_or(QString());
        };
        m_settings.defaultFemale = file("defaultavatarfemale");
        m_settings.defaultMale = file("defaultavatarmale");
        // Both addresses are kept as the bytes of the file and turned from GBK only when a page is
        // opened.
        m_settings.buyurl = ReadPrivateProfileString("PUBLIC", "buyurl", "", 1024, ini);
        m_settings.accounturl = ReadPrivateProfileString("PUBLIC", "accounturl", "", 1024, ini);
        SkinSize size;
        CBaseTool::ReadProfileSize("PUBLIC", "AvactOrigionSize", size, ini);
        m_settings.origionSize = QSize(std::max(0, size.cx), std::max(0, size.cy));
        SkinRect core;
        CBaseTool::ReadProfileRect("PUBLIC", "AvactCoreRect", core, ini);
        m_settings.coreRect = core.ToQRect();
        m_feed = ReadAdvertFeed(appPath + QStringLiteral("/config/advrss.xml"));
    }
    Refresh();
}

AvatarRecord& CAvactManager::RecordFor(const PERSON& person) {
    // An existing record is left as it is, so a path received from the server is not overwritten
    // by the default. The returned reference stays valid while other records are added, as the map
    // does not move its elements.
    auto [it, added] = m_records.try_emplace(person.id);
    if (added) {
        it->second.personId = person.id;
        it->second.kind = 0;
        it->second.path = person.sex == 0 ? m_settings.defaultFemale : m_settings.defaultMale;
    }
    return it->second;
}

// Tries the record's own file, then the default for the person's sex. If neither is there the path
// is empty, and the board clears its picture.
void CAvactManager::ShowRecord(CAvactBoard& window, const PERSON& person, AvatarRecord& record) {
    const QString fallback = person.sex == 0 ? m_settings.defaultFemale : m_settings.defaultMale;
    QString path = Shown(record.path);
    if (path.isEmpty()) {
        record.kind = 0;
    }
    // A movie avatar needs the movie player, which this platform does not have: as a missing file.
    if (path.isEmpty() || record.kind == 1) {
        path = Shown(fallback);
    }
    window.ShowPicture(path);
}

void CAvactManager::Refresh() {
    for (const auto& [id, person] : m_ports.people.Persons()) {
        if (person == nullptr || person->watchno >= 0) {
            continue;
        }
        AvatarRecord& record = RecordFor(*person);
        // The lookup adds a null pointer for a new person, so a first window and one that has been
        // destroyed meanwhile are both made by the same branch.
        QPointer<CAvactBoard>& window = m_windows[id];
        if (window.isNull()) {
            // A copy for the command to capture, since it is called long after this loop has
            // ended.
            const std::uint32_t personId = id;
            CAvactBoard::Commands commands;
            commands.toggled = [this] { PlaceWnd(); };
            commands.avatarPage = [this] {
                if (m_ports.openPage) {
                    m_ports.openPage(QUrl(FromGbk(m_settings.buyurl)));
                }
            };
            commands.accountPage = [this] {
                if (m_ports.openPage) {
                    m_ports.openPage(QUrl(FromGbk(m_settings.accounturl)));
                }
            };
            commands.actions = [this, personId](QPoint at) {
                m_ports.listener.OpenActionBoard(personId, at);
            };
            window = new CAvactBoard(&m_ports.view, personId, m_ports.skin, std::move(commands));
            window->SetSizes(m_settings.origionSize, m_settings.coreRect);
            // A child of the avatar window, deleted with it. Every window has its own copy of the
            // feed and its own timers, so the cycles run independently.
            auto* advert =
                new CAdvertView(window.data(), m_feed, m_advertFolder, m_ports.timers, m_ports.openPage);
            window->SetAdvertView(advert);
            advert->Start();
        }
        ShowRecord(*window, *person, record);
    }
    PlaceWnd();
}

void CAvactManager::PlaceWnd() {
    for (auto& [id, window] : m_windows) {
        if (!window.isNull()) {
            // Both rectangles are handed over; the window applies the one that fits its own state.
            window->SetPlacements(m_ports.listener.ShowRect(id), m_ports.listener.AvactLargeRect(id));
        }
    }
}

void CAvactManager::OnAvatarList(std::span<const AvatarEntry> entries) {
    // Checked before any record is touched, so a refused list leaves no half-made change; exactly
    // 64 entries still pass.
    if (entries.size() > kMostEntries) {
        m_ports.prompter.messageBox(QStringLiteral("形象秀数据发送错误！"), QStringLiteral("提示"));
        return;
    }
    for (const AvatarEntry& entry : entries) {
        const PERSON* person = m_ports.people.FindPerson(entry.personId);
        if (person == nullptr) {
            continue;
        }
        AvatarRecord& record = RecordFor(*person);
        const std::optional<QString> path = FileInFolder(m_showFolder, FromGbk(entry.fileName));
        if (!path) {
            qCInfo(avatarLog) << "an avatar name that leaves its folder is not used";
        }
        // A refused name clears the path instead of keeping the former one, so ShowRecord falls
        // back to the default picture.
        record.path = path.value_or(QString());
        record.kind = entry.kind;
        record.entry = entry;
    }
    // One refresh for the whole list; it loads the picture of every window again, not just of
    // those named in the entries.
    Refresh();
}

CAvactBoard* CAvactManager::Window(std::uint32_t personId) const {
    const auto it = m_windows.find(personId);
    // Null both for an unknown person and for a window that has been destroyed.
    return it == m_windows.end() ? nullptr : it->second.data();
}

std::optional<std::uint64_t> CAvactManager::EnlargeFor(std::uint32_t personId) {
    CAvactBoard* window = Window(personId);
    if (window == nullptr) {
        return std::nullopt;
    }
    window->SetLarge(true);
    // For a widget without a native window of its own this is the id of the nearest native parent,
    // so several avatar windows may give the same number.
    return static_cast<std::uint64_t>(window->effectiveWinId());
}

void CAvactManager::PlayerEnded(std::uint32_t personId) {
    if (CAvactBoard* window = Window(personId)) {
        // Sent as a message instead of calling SetLarge: the board's handler also runs the toggled
        // command, which places all windows again, and it ignores the message when the window is
        // small already.
        platform::postMessage(window, CAvactBoard::WM_COPYDATA);
    }
}

} // namespace tavlero
