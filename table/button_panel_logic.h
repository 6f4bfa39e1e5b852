#pragma once
// What the action buttons do and when they are enabled: the panel's reaction to the game messages (the
// table model has taken what they change of the table before) and the commands behind the buttons. The
// panel window owns one and mirrors the enabled flags on its button windows.

#include "model/flow_ports.h"
#include "model/start_replay.h"
#include "protocol/server_records.h"
#include "rules/diagram.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace tavlero {

class TableContext;

class ButtonSwitches {
public:
    virtual ~ButtonSwitches() = default;
    // An id without a button is ignored.
    virtual void EnableButton(int id, bool enabled) = 0;
    virtual void DisableAll() = 0;
    virtual void RepaintPanel() = 0;
};

// What the buttons ask of the board window.
class BoardCommands {
public:
    virtual ~BoardCommands() = default;
    virtual void StartPosition() = 0;
    virtual void OpenRecordStudy() = 0;
};

struct ButtonPanelPorts {
    ButtonSwitches& buttons;
    BoardCommands& board;
    const SeatsPort& seats;
    OutgoingPort& outgoing;
    TablePort& table;
    DialogsPort& dialogs;
    RecordLoader loadRecord;
};

inline constexpr const char* kTakeBackLimitText = "您已经超过了允许悔棋的最大次数，不能再悔棋了！";

class ButtonPanelLogic {
public:
    // `pendingResume` is the table's resume slot, which a loaded record is replayed through.
    ButtonPanelLogic(TableContext& context, const CBaseDiagram& diagram, std::optional<GameRecord>& pendingResume,
                     ButtonPanelPorts ports);

    // The buttons as they are after creation: all disabled, offline review enables start and load.
    void InitialState();
    void OnServerMessage(const ServerRecord& record);
    void OnCommand(int id);

private:
    // The game has its result: nothing is left to take back, draw or resign.
    void GameOver();
    void ClearFlags();
    void On(const Incoming<MSG_TABLE_RESET>& incoming);
    void On(const Incoming<MSG_RESTORE_BEGIN>& incoming);
    void On(const Incoming<MSG_RESET_ACK>& incoming);
    void On(const Incoming<MSG_START>& incoming);
    void On(const Incoming<MSG_RESUME_REPLY>& incoming);
    void On(const Incoming<MSG_MOVE>& incoming);
    void On(const Incoming<MSG_ADJOURN_REQUEST>& incoming);
    void On(const Incoming<MSG_ADJOURN_REPLY>& incoming);
    void On(const Incoming<MSG_RESTORE_IDLE>& incoming);
    void On(const Incoming<MSG_RESTORE_TABLE>& incoming);
    void On(const Incoming<MSG_CONNECT_RESULT>& incoming);
    template <MessageType Type> void On(const Incoming<Type>&) {}
    void Start();
    void TakeBack();
    void Resign();
    void Load();
    bool IsWatcher() const;
    static bool IsSeat(std::int16_t seat) { return seat == 0 || seat == 1; }

    TableContext& m_context;
    std::optional<GameRecord>& m_pendingResume;
    const CBaseDiagram& m_diagram;
    ButtonPanelPorts m_ports;
    std::array<bool, 2> m_present{};
    std::array<bool, 2> m_started{};
};

} // namespace tavlero
