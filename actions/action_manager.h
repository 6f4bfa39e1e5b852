#pragma once
// The table's magic actions: the catalogue, the action board and the message dialog, the history of
// the actions played, playing one through the action player program, and what arrives from the
// server (3040, 3041).

#include "actions/action_catalogue.h"
#include "actions/action_chat.h"
#include "actions/dialog_action_board.h"
#include "protocol/action_records.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

class QWidget;

namespace tavlero {

namespace platform {
class Prompter;
class Shell;
} // namespace platform

class CActionListion;
class CActionSkin;
class PersonDirectory;
class CPlayerManager;

// The avatar windows an action can play over.
class ActionAvatarSide {
public:
    virtual ~ActionAvatarSide() = default;
    // Switches the person's avatar window to its large placement and gives its window id; nothing when
    // the person has no avatar window.
    virtual std::optional<std::uint64_t> EnlargeFor(std::uint32_t personId) = 0;
    // The action player that played over the person's avatar window has ended. The window hears what the
    // player tells the window it was given when it ends (a copy-data message): it returns to its small
    // placement.
    virtual void PlayerEnded(std::uint32_t personId) = 0;
};

// Where an action plays.
struct PlayPlace {
    QRect area;               // on the screen
    std::uint64_t window = 0; // the window the player is given: the table view's or an avatar window's
    bool overAvatar = false;  // the receiver's avatar window, switched to its large placement
};

struct ActionManagerPorts {
    PersonDirectory& people; // the person directory and the local user
    const CPlayerManager& players;
    CActionSkin& skin;
    CActionListion& listener;
    ActionChatSink& chat;
    platform::Prompter& prompter;
    platform::Shell& shell;
    QWidget& view; // the table view: where actions play and who plays them again
    ActionAvatarSide* avatars = nullptr;
    int titleHeight = 0; // the title bar along the top of the view, which a board leaves free
};

class CActionManager {
public:
    static constexpr const char* kPlayerProgram = "ZIZazurOrud";
    // Action players on the screen at once; an action beyond them is not played (its chat line still
    // plays it again later). A crowd of watchers each sending an action would otherwise start a player
    // per action on every table.
    static constexpr int kMostPlayers = 3;

    explicit CActionManager(ActionManagerPorts ports);
    ~CActionManager();
    CActionManager(const CActionManager&) = delete;
    CActionManager& operator=(const CActionManager&) = delete;

    // Once, after the view has made the manager. An empty folder leaves the catalogue unread.
    void ReadActionConfig(const QString& appPath);
    bool CatalogueRead() const { return m_read; }
    const ActionCatalogue& Catalogue() const { return m_catalogue; }
    void SetAvatarSide(ActionAvatarSide* avatars) { m_ports.avatars = avatars; }

    // The board for a receiver (0: everybody) with its top-left corner at a point on the screen.
    void OpenActionBoard(std::uint32_t receiverId, QPoint topLeft);
    // The same, with the board's bottom-right corner at a point (the table's magic-action button).
    void OpenActionBoardAbove(QPoint bottomRight);
    CDialogActionBoard* Board() const { return m_board; }
    // The board's size: the catalogue's, at least what the board needs.
    QSize BoardSize() const;
    // Where a board may lie on the screen: the table view below its title bar.
    QRect BoardRoom() const;
    // What the board does with a chosen item: the message dialog when it has a default message, else
    // sent at once.
    void OnItemChosen(const ActionItem& item, const MagicActionRecord& record);

    void PlayAction(const MagicActionRecord& record);
    // Window message 2102: the value of a chat line; zero and unknown values are ignored.
    void Replay(std::uintptr_t value);

    // 3040 and 3041, decoded where they were read.
    void OnMagicAction(const MagicActionRecord& record);
    void OnMagicActionFailed(const MagicActionFailure& failure);

    const std::deque<MagicActionRecord>& History() const { return m_history; }
    const MagicActionRecord& Current() const { return m_current; }
    // Where an item plays for the record.
    PlayPlace PlayingArea(const ActionItem& item, const MagicActionRecord& record);
    static QString FailureText(std::int32_t reason);
    int RunningPlayers() const { return m_running; }

private:
    std::uintptr_t Remember(const MagicActionRecord& record);
    QString Notice(const MagicActionRecord& record) const;

    ActionManagerPorts m_ports;
    ActionCatalogue m_catalogue;
    QString m_appPath;
    bool m_read = false;
    MagicActionRecord m_current;
    std::deque<MagicActionRecord> m_history; // a chat line's replay value is its place here plus one
    QPointer<CDialogActionBoard> m_board;
    int m_running = 0;          // players started whose end was not yet heard
    bool m_crowdLogged = false; // the first action left out for the crowd was logged
    QObject m_context; // the ends of started players are heard while the manager is there
};

} // namespace tavlero
