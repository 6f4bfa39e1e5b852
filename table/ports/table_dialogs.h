#pragma once
// The table's dialogs as the flow, the buttons and the frame ask for them. Requests, answers, notices
// and the result are modeless: each is made on the heap, owns itself and goes away when it closes, so
// the table keeps receiving while it is open. The confirmation, the frame's notices and the exit request
// run modally through the prompter.

#include "table/negotiation_dialog.h"

#include <functional>

namespace tavlero {

class CTableDialogs final : public DialogsPort {
public:
    CTableDialogs(TableContext& table, OutgoingPort& outgoing, const SeatsPort& seats,
                  const CBaseDiagram& diagram, CBitmapButtonShared& buttons);

    // What the exit dialog calls to end the table (the frame's CloseTable).
    void SetCloseTable(std::function<void()> close) { m_closeTable = std::move(close); }
    // The table model's count of the local player's take-back requests (CTableModel::CountTakeBackRequest).
    void SetTakeBackCounter(std::function<std::int16_t()> count) { m_countTakeBack = std::move(count); }

    // --- DialogsPort ---
    void ShowSwapAnswer(const QString& text) override;
    void ShowTakeBackAnswer(const TakeBackRequest& request) override;
    void ShowDrawAnswer(const QString& text, const DrawOffer& offer) override;
    void ShowResumeAnswer(const QString& text) override;
    void ShowAdjournAnswer(const QString& text) override;
    void ShowInformation(const QString& text) override;
    void ShowResult(const ScoreBlock& scores, const QString& headline) override;
    void OpenSwapRequest() override;
    void OpenTakeBackRequest() override;
    void OpenDrawRequest() override;
    int Verify(const QString& text) override;

    // --- What the frame shows ---
    // Empty captions keep "确定" and "取消".
    bool Verify(const QString& text, const QString& agreeText, const QString& refuseText);
    void InformModal(const QString& text);
    void OpenExitAnswer(std::int16_t requesterSeat, const QString& text);
    void RunExitRequest();

    DialogEnv Env() const;

private:
    template <class Dialog>
    Dialog* Modeless(bool request, const QString& text, AnsweredRequest answered = {});

    TableContext& m_table;
    OutgoingPort& m_outgoing;
    const SeatsPort& m_seats;
    const CBaseDiagram& m_diagram;
    CBitmapButtonShared& m_buttons;
    std::function<void()> m_closeTable;
    std::function<std::int16_t()> m_countTakeBack;
};

} // namespace tavlero
