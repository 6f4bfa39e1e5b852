/*
 * Forwards the frame's questions, notices and saves to the table's dialogs and services, and
 * buffers chat notices until a sink is set.
 */
#include "table/ports/table_frame_host.h"

#include <utility>

namespace tavlero {

bool CTableFrameHost::Verify(const QString& text, const QString& agreeText, const QString& refuseText) {
    return m_dialogs.Verify(text, agreeText, refuseText);
}

void CTableFrameHost::Inform(const QString& text) {
    m_dialogs.InformModal(text);
}

void CTableFrameHost::OpenExitAnswer(std::int16_t requesterSeat, const QString& text) {
    m_dialogs.OpenExitAnswer(requesterSeat, text);
}

void CTableFrameHost::RunExitRequest() {
    m_dialogs.RunExitRequest();
}

void CTableFrameHost::SaveGame(FrameSave mode) {
    // Any mode other than kAs is saved as a finished game.
    m_table.SaveGame(mode == FrameSave::kAs ? SaveAs : SaveFinished);
}

void CTableFrameHost::SetChatSink(std::function<void(const QString&)> sink) {
    m_chatSink = std::move(sink);
    if (m_chatSink) {
        // The list is emptied before the replay, so a later sink does not get the same notices
        // again: with "a" and "b" kept, this sink gets "a", then "b", and m_kept is already empty.
        const QStringList kept = std::exchange(m_kept, {});
        for (const QString& text : kept) {
            m_chatSink(text);
        }
    }
}

void CTableFrameHost::ChatNotice(const QString& text) {
    if (m_chatSink) {
        m_chatSink(text);
    } else {
        m_kept.append(text);
    }
}

QString CTableFrameHost::SkinTitle() const {
    return m_table.SkinTitle();
}

} // namespace tavlero
