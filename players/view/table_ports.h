#pragma once
// The rest of the table as the board, the buttons, the dialogs and the frame's connection reach it: the
// player registry for the seats, the one outgoing path, the settings, saving and the skin, and the
// table's dialogs. The main frame owns one for the whole table and hands it out as each port.

#include "protocol/connection/frame_host.h"
#include "table/flow_ports.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

namespace tavlero {

class CBaseDiagram;
class TableContext;

class CTablePorts final : public SeatsPort,
                          public OutgoingPort,
                          public TablePort,
                          public DialogsPort,
                          public FrameHost {
public:
    explicit CTablePorts(TableContext& table);

    // Where PostToFrame goes: the frame's broadcast. Without one a posted message is dropped.
    using FramePoster = std::function<void(MessageType, std::vector<std::uint8_t>)>;
    void SetFramePoster(FramePoster poster) { m_poster = std::move(poster); }
    // What the exit dialog calls to end the table.
    void SetCloseTable(std::function<void()> close) { m_closeTable = std::move(close); }
    // The chat's notices; until the chat panel is there they are kept here.
    void SetChatSink(std::function<void(const QString&)> sink) { m_chatSink = std::move(sink); }
    const QStringList& KeptNotices() const { return m_keptNotices; }

    // --- SeatsPort ---
    std::int16_t LocalSeat() const override;
    std::int16_t LocalSide() const override;
    std::int16_t NextSeat(std::int16_t seat) const override;
    std::int16_t FirstMoveSeat() const override;
    void SetFirstMoveSeat(std::int16_t seat) override;
    std::int16_t SeatToMove() const override;
    void SetSeatToMove(std::int16_t seat) override;
    void AssignSides(std::int16_t s) override;
    std::optional<std::int16_t> SeatOfSide(std::int16_t side) const override;
    std::optional<std::int16_t> SeatOfUser(std::uint32_t userId) const override;
    std::optional<std::uint32_t> UserInSeat(std::int16_t seat) const override;
    void SetSideOfUser(std::uint32_t userId, std::int16_t side) override;
    std::optional<QString> Nickname(std::int16_t seat) const override;
    std::optional<QString> Username(std::int16_t seat) const override;

    // --- OutgoingPort ---
    void Send(MessageType type, std::span<const std::uint8_t> body) override;
    void PostToFrame(MessageType type, std::vector<std::uint8_t> body) override;

    // --- TablePort ---
    void SetClockSettings(std::int16_t totalTime, std::int16_t moveTime, std::int16_t moveAllowance) override;
    void SaveGame(SaveMode mode) override;
    bool SoundOn() const override;
    QString SkinTitle() const override;

    // --- DialogsPort ---
    void ShowSwapAnswer(const QString& text) override;
    void ShowTakeBackAnswer(const ThreeValues& request) override;
    void ShowDrawAnswer(const QString& text, const ThreeValues& offer) override;
    void ShowResumeAnswer(const QString& text) override;
    void ShowAdjournAnswer(const QString& text) override;
    void ShowInformation(const QString& text) override;
    void ShowResult(const ScoreBlock& scores, const QString& headline) override;
    void OpenSwapRequest() override;
    void OpenTakeBackRequest() override;
    void OpenDrawRequest() override;
    int Verify(const QString& text) override;

    // --- FrameHost ---
    bool Verify(const QString& text, const QString& agreeText, const QString& refuseText) override;
    void Inform(const QString& text) override;
    void OpenExitAnswer(std::int16_t requesterSeat, const QString& text) override;
    void RunExitRequest() override;
    void SaveGame(FrameSave mode) override;
    void ChatNotice(const QString& text) override;

private:
    template <class Dialog>
    Dialog* Modeless(const QString& text, bool request, ThreeValues values = {0, 0, 1});

    TableContext& m_table;
    FramePoster m_poster;
    std::function<void()> m_closeTable;
    std::function<void(const QString&)> m_chatSink;
    QStringList m_keptNotices;
};

} // namespace tavlero
