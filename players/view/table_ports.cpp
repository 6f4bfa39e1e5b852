/*
 * Joins the board, buttons, dialogs and frame to the rest of the table by passing each call to an
 * object fetched from the table context, so hardly any state lives here. Dialogs come in two
 * kinds: Modeless and ShowResult open one and return at once, while the three-argument Verify,
 * Inform and RunExitRequest build one on the stack and wait until it closes. The frame poster, the
 * close callback and the chat sink are set from outside after construction.
 */
#include "players/view/table_ports.h"

#include "platform/gbk.h"
#include "platform/table_context.h"
#include "players/player_manager.h"
#include "players/player_time_control.h"
#include "protocol/connection/communication_layer.h"
#include "records/resume_manager.h"
#include "skin/settings.h"
#include "skin/skin_manager.h"
#include "table/board/board_diagram.h"
#include "table/dialog_result.h"
#include "table/negotiation_dialog.h"

namespace tavlero {

namespace {

CPlayerManager& Players(TableContext& table) {
    return table.Single<CPlayerManager>();
}

} // namespace

CTablePorts::CTablePorts(TableContext& table) : m_table(table) {}

// --- Seats --------------------------------------------------------------------------------------------

std::int16_t CTablePorts::LocalSeat() const {
    return Players(m_table).GetMySeat();
}
std::int16_t CTablePorts::LocalSide() const {
    return Players(m_table).GetMySide();
}
std::int16_t CTablePorts::NextSeat(std::int16_t seat) const {
    return Players(m_table).NextSeat(seat, true);
}
std::int16_t CTablePorts::FirstMoveSeat() const {
    return Players(m_table).GetFirstMoveSeat();
}
void CTablePorts::SetFirstMoveSeat(std::int16_t seat) {
    Players(m_table).SetFirstMoveSeat(seat);
}
std::int16_t CTablePorts::SeatToMove() const {
    return Players(m_table).GetSeatToMove();
}
void CTablePorts::SetSeatToMove(std::int16_t seat) {
    Players(m_table).SetSeatToMove(seat);
}
void CTablePorts::AssignSides(std::int16_t s) {
    Players(m_table).AssignSides(s);
}
std::optional<std::int16_t> CTablePorts::SeatOfSide(std::int16_t side) const {
    const TablePerson* person = Players(m_table).GetBySide(side);
    // GetBySide falls back to watchers, who carry the side of the seat they watch. The status
    // check keeps such a watcher from being reported as the player of that side.
    if (person == nullptr || person->status != kSeatedStatus) {
        return std::nullopt;
    }
    return person->seatno;
}
std::optional<std::int16_t> CTablePorts::SeatOfUser(std::uint32_t userId) const {
    const TablePerson* person = Players(m_table).FindById(userId);
    // FindById finds watchers as well. A watcher's record also has a seatno, but he gives no seat
    // here because he does not occupy it.
    if (person == nullptr || person->status != kSeatedStatus) {
        return std::nullopt;
    }
    return person->seatno;
}
std::optional<std::uint32_t> CTablePorts::UserInSeat(std::int16_t seat) const {
    const TablePerson* person = Players(m_table).GetSeated(seat);
    return person != nullptr ? std::optional<std::uint32_t>(person->id) : std::nullopt;
}
void CTablePorts::SetSideOfUser(std::uint32_t userId, std::int16_t side) {
    // Changes this one person only; unlike SetSideOfSeat in the registry, it leaves the watchers
    // of his seat as they are. An unknown id changes nothing.
    if (TablePerson* person = Players(m_table).FindById(userId)) {
        person->side = side;
    }
}
std::optional<QString> CTablePorts::Nickname(std::int16_t seat) const {
    const TablePerson* person = Players(m_table).GetSeated(seat);
    // The registry holds names as GBK bytes, so they are decoded on the way out. An empty optional
    // means an empty seat, which differs from a player with an empty name.
    return person != nullptr ? std::optional<QString>(FromGbk(person->nickname)) : std::nullopt;
}
std::optional<QString> CTablePorts::Username(std::int16_t seat) const {
    const TablePerson* person = Players(m_table).GetSeated(seat);
    return person != nullptr ? std::optional<QString>(FromGbk(person->username)) : std::nullopt;
}

// --- Outgoing -----------------------------------------------------------------------------------------

void CTablePorts::Send(MessageType type, std::span<const std::uint8_t> body) {
    m_table.Single<CCommunicationLayer>().Send(type, body);
}

void CTablePorts::PostToFrame(MessageType type, std::vector<std::uint8_t> body) {
    if (m_poster) {
        m_poster(type, std::move(body));
    }
}

// --- Table --------------------------------------------------------------------------------------------

void CTablePorts::SetClockSettings(std::int16_t totalTime, std::int16_t moveTime,
                                   std::int16_t moveAllowance) {
    m_table.Single<CPlayerTimeControl>().SetTimes(totalTime, moveTime, moveAllowance);
}

void CTablePorts::SaveGame(SaveMode mode) {
    const TableSettings& settings = m_table.Single<TableSettings>();
    // The manager is a temporary built from the settings as they stand now, so a changed savetype
    // or manualpath counts from the next save.
    CResumeManager(RecordSaveSettings{settings.savetype, SettingsText(settings.manualpath)}, m_table)
        .SaveGame(mode);
}

bool CTablePorts::SoundOn() const {
    return m_table.Single<TableSettings>().sound != 0;
}

QString CTablePorts::SkinTitle() const {
    return TableTitle();
}

// --- Dialogs ------------------------------------------------------------------------------------------

template <class Dialog> Dialog* CTablePorts::Modeless(const QString& text, bool request, ThreeValues values) {
    // A modeless dialog owns itself: it is deleted when it closes.
    auto* dialog = new Dialog(DialogEnv{m_table, *this, *this, GetDiagram(m_table), m_closeTable});
    // Callers pass an empty text to leave the dialog's own wording alone.
    if (!text.isEmpty()) {
        dialog->SetText(text);
    }
    dialog->SetMode(request);
    // Mode and values go in before the dialog is shown, so it has them when it appears. Callers
    // that give no values get 0, 0, 1.
    dialog->SetRequest(values);
    dialog->ShowModeless();
    // The pointer is good only until the dialog closes and deletes itself.
    return dialog;
}

void CTablePorts::ShowSwapAnswer(const QString& text) {
    Modeless<CDialogExchange>(text, false);
}
void CTablePorts::ShowTakeBackAnswer(const ThreeValues& request) {
    // One dialog class serves both directions: false opens it as the answer to the opponent's
    // request, carrying that request's values, while OpenTakeBackRequest opens it with true.
    Modeless<CDialogBackPace>(QString(), false, request);
}
void CTablePorts::ShowDrawAnswer(const QString& text, const ThreeValues& offer) {
    Modeless<CDialogPeace>(text, false, offer);
}
void CTablePorts::ShowResumeAnswer(const QString& text) {
    Modeless<CDialogResumeAnswer>(text, false);
}
void CTablePorts::ShowAdjournAnswer(const QString& text) {
    Modeless<CDialogResumeExit>(text, false);
}
void CTablePorts::ShowInformation(const QString& text) {
    Modeless<CDialogInformation>(text, false);
}
void CTablePorts::ShowResult(const ScoreBlock& scores, const QString& headline) {
    // Built directly because its constructor takes the scores instead of the DialogEnv that
    // Modeless passes.
    auto* dialog = new CDialogResult(m_table, *this, scores);
    dialog->SetHeadline(headline);
    dialog->ShowModeless();
}
void CTablePorts::OpenSwapRequest() {
    Modeless<CDialogExchange>(QString(), true);
}
void CTablePorts::OpenTakeBackRequest() {
    Modeless<CDialogBackPace>(QString(), true);
}
void CTablePorts::OpenDrawRequest() {
    Modeless<CDialogPeace>(QString(), true);
}

int CTablePorts::Verify(const QString& text) {
    // The three-argument overload does the asking, with both button texts left empty; its bool
    // becomes the 1 or 0 of this port.
    return Verify(text, QString(), QString()) ? 1 : 0;
}

// --- Frame host -----------------------------------------------------------------------------------------

bool CTablePorts::Verify(const QString& text, const QString& agreeText, const QString& refuseText) {
    CDialogVerify dialog(DialogEnv{m_table, *this, *this, GetDiagram(m_table), m_closeTable}, agreeText,
                         refuseText);
    dialog.SetText(text);
    // Only a result of 1 counts as agreement; every other way of closing the dialog is a refusal.
    return dialog.ShowModal() == 1;
}

void CTablePorts::Inform(const QString& text) {
    CDialogInformation dialog(DialogEnv{m_table, *this, *this, GetDiagram(m_table), m_closeTable});
    dialog.SetText(text);
    dialog.ShowModal();
}

void CTablePorts::OpenExitAnswer(std::int16_t requesterSeat, const QString& text) {
    // The requester's seat travels as the first of the three values, and the other two are 0
    // instead of the default 0, 1.
    Modeless<CGameCloseDialog>(text, false, ThreeValues{requesterSeat, 0, 0});
}

void CTablePorts::RunExitRequest() {
    // The same class as in OpenExitAnswer, but in request mode and modal, so the caller waits here
    // until the user has decided.
    CGameCloseDialog dialog(DialogEnv{m_table, *this, *this, GetDiagram(m_table), m_closeTable});
    dialog.SetMode(true);
    dialog.ShowModal();
}

void CTablePorts::SaveGame(FrameSave mode) {
    // The argument's type picks the SaveMode overload, so this does not call itself. Every mode
    // but kAs is saved as finished.
    SaveGame(mode == FrameSave::kAs ? SaveAs : SaveFinished);
}

void CTablePorts::ChatNotice(const QString& text) {
    if (m_chatSink) {
        m_chatSink(text);
    } else {
        // Notices are kept in order of arrival. Setting a sink later does not replay them; its
        // owner has to read KeptNotices.
        m_keptNotices.append(text);
    }
}

} // namespace tavlero
