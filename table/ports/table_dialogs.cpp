/*
 * Opens the table's negotiation dialogs and notices. Modeless ones are created on the heap and
 * return at once, so an answer leaves later through the ports in their DialogEnv; modal ones live
 * on the stack and block the caller until they close.
 */
#include "table/ports/table_dialogs.h"

#include "table/dialog_result.h"

namespace tavlero {

CTableDialogs::CTableDialogs(TableContext& table, OutgoingPort& outgoing, const SeatsPort& seats,
                             const CBaseDiagram& diagram, CBitmapButtonShared& buttons)
    : m_table(table), m_outgoing(outgoing), m_seats(seats), m_diagram(diagram), m_buttons(buttons) {}

DialogEnv CTableDialogs::Env() const {
    // The two callbacks are copied, so a dialog keeps those that were set when it was made.
    return DialogEnv{m_table, m_outgoing, m_seats, m_diagram, m_buttons, m_closeTable, m_countTakeBack};
}

template <class Dialog>
Dialog* CTableDialogs::Modeless(bool request, const QString& text, AnsweredRequest answered) {
    // Owned by itself from here: it deletes itself when it closes.
    auto* dialog = new Dialog(Env());
    // An empty text is not passed on, which leaves the wording the dialog was constructed with.
    if (!text.isEmpty()) {
        dialog->SetText(text);
    }
    // Mode and request must be in place before ShowModeless, which builds the content and starts
    // the countdown.
    dialog->SetMode(request);
    dialog->SetRequest(answered);
    dialog->ShowModeless();
    return dialog;
}

void CTableDialogs::ShowSwapAnswer(const QString& text) {
    Modeless<CDialogExchange>(false, text);
}

void CTableDialogs::ShowTakeBackAnswer(const TakeBackRequest& request) {
    Modeless<CDialogBackPace>(false, {}, AnsweredRequest{request.requester, request.count, request.third});
}

void CTableDialogs::ShowDrawAnswer(const QString& text, const DrawOffer& offer) {
    // Only the seat is given; count and third keep their defaults, 0 and 1.
    Modeless<CDialogPeace>(false, text, AnsweredRequest{offer.offerer});
}

void CTableDialogs::ShowResumeAnswer(const QString& text) {
    Modeless<CDialogResumeAnswer>(false, text);
}

void CTableDialogs::ShowAdjournAnswer(const QString& text) {
    Modeless<CDialogResumeExit>(false, text);
}

void CTableDialogs::ShowInformation(const QString& text) {
    Modeless<CDialogInformation>(false, text);
}

void CTableDialogs::ShowResult(const ScoreBlock& scores, const QString& headline) {
    auto* dialog = new CDialogResult(m_table, m_buttons, m_seats, scores);
    dialog->SetHeadline(headline);
    dialog->ShowModeless();
}

void CTableDialogs::OpenSwapRequest() {
    Modeless<CDialogExchange>(true, {});
}

void CTableDialogs::OpenTakeBackRequest() {
    // With no request passed, the default AnsweredRequest supplies the third value, 1, that the
    // dialog sends.
    Modeless<CDialogBackPace>(true, {});
}

void CTableDialogs::OpenDrawRequest() {
    Modeless<CDialogPeace>(true, {});
}

int CTableDialogs::Verify(const QString& text) {
    return Verify(text, {}, {}) ? 1 : 0;
}

bool CTableDialogs::Verify(const QString& text, const QString& agreeText, const QString& refuseText) {
    CDialogVerify dialog(Env(), agreeText, refuseText);
    dialog.SetText(text);
    // Only command 8001 gives 1; a refusal, the close box or an expired countdown gives 0 and so
    // false.
    return dialog.ShowModal() == 1;
}

void CTableDialogs::InformModal(const QString& text) {
    CDialogInformation dialog(Env());
    dialog.SetText(text);
    dialog.ShowModal();
}

void CTableDialogs::OpenExitAnswer(std::int16_t requesterSeat, const QString& text) {
    Modeless<CGameCloseDialog>(false, text, AnsweredRequest{requesterSeat});
}

void CTableDialogs::RunExitRequest() {
    CGameCloseDialog dialog(Env());
    dialog.SetMode(true);
    dialog.ShowModal();
}

} // namespace tavlero
