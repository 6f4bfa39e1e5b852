#pragma once
// What the frame's connection asks of the table around it, answered with the table's own dialogs, its
// saving and the chat.

#include "protocol/connection/frame_host.h"
#include "table/ports/table_dialogs.h"

#include <QStringList>
#include <functional>

namespace tavlero {

// The frame's interface to the table around it, over the real dialogs, saving and the chat.
class CTableFrameHost final : public FrameHost {
public:
    CTableFrameHost(CTableDialogs& dialogs, TablePort& table) : m_dialogs(dialogs), m_table(table) {}

    // The chat's notices. Until a chat panel takes them they are kept here, and the panel gets the kept
    // ones first, in order; nullptr keeps them again.
    void SetChatSink(std::function<void(const QString&)> sink);
    const QStringList& KeptNotices() const { return m_kept; }

    bool Verify(const QString& text, const QString& agreeText, const QString& refuseText) override;
    void Inform(const QString& text) override;
    void OpenExitAnswer(std::int16_t requesterSeat, const QString& text) override;
    void RunExitRequest() override;
    void SaveGame(FrameSave mode) override;
    void ChatNotice(const QString& text) override;
    QString SkinTitle() const override;

private:
    CTableDialogs& m_dialogs;
    TablePort& m_table;
    std::function<void(const QString&)> m_chatSink;
    QStringList m_kept;
};

} // namespace tavlero
