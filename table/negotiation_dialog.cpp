/*
 * Asks the player a question, or puts the opponent's request to him, and sends the matching record
 * to the server. The base class builds the window, runs the countdown and paints; the derived
 * dialogs supply texts, button layouts and the records. A button press arrives as a posted
 * message, goes to Choose, and from there to Answer and Close; an expired countdown enters at
 * Choose as well. The request mode decides between asking and answering and has to be settled
 * before Build, which picks title, text and buttons once.
 */
#include "table/negotiation_dialog.h"

#include "companions/bitmap_viewer.h"
#include "platform/table_context.h"
#include "protocol/connection_records.h"
#include "protocol/message_types.h"
#include "rules/result_reason.h"
#include "skin/skin_draw.h"
#include "table/dialog_art.h"
#include "table/keyboard_button.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <map>

namespace tavlero {

namespace {

QFont DialogFont() {
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    f.setWeight(QFont::Medium);
    return f;
}

} // namespace

// Sets up values only. The window's parts wait for Build, because the overrides of the derived
// dialogs cannot be reached from a base constructor.
CNegotiationDialog::CNegotiationDialog(DialogEnv env, QString defaultText, QString paintedTitle,
                                       int countdown, CountStyle style)
    : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint), m_env(std::move(env)),
      m_text(std::move(defaultText)), m_paintedTitle(std::move(paintedTitle)), m_countdown(countdown),
      m_style(style) {
    setFont(DialogFont());
}

std::vector<CNegotiationDialog::ButtonSpec> CNegotiationDialog::TwoButtons(QSize size, bool request) {
    // Two buttons of 58 with a gap of 22 make 138. In a dialog 300 wide, for example, they start
    // at 81 and 161 and leave 81 pixels on either side.
    const int left = (size.width() - 138) / 2;
    const QRect first(left, size.height() - 45, 58, 30);
    return {{command::kAgree, request ? QStringLiteral("确定") : QStringLiteral("同意"),
             request ? QStringLiteral("确定") : QStringLiteral("同意"), first},
            {command::kRefuse, request ? QStringLiteral("取消") : QStringLiteral("不同意"),
             request ? QStringLiteral("取消") : QStringLiteral("不同意"), first.translated(80, 0)}};
}

namespace {

// Yes, no, leave: the keys of the answers, the same in every dialog.
QKeySequence AnswerShortcut(int command) {
    // Agree and leave can share a key because no layout contains both. A command without a key
    // gets an empty sequence, and its button then has no shortcut.
    switch (command) {
    case command::kAgree:
    case command::kLeave:
        return QKeySequence(Qt::ALT | Qt::Key_Y);
    case command::kRefuse:
        return QKeySequence(Qt::ALT | Qt::Key_N);
    case command::kAskLeave:
        return QKeySequence(Qt::ALT | Qt::Key_A);
    case command::kCloseNotice:
        return QKeySequence(Qt::ALT | Qt::Key_C);
    default:
        return {};
    }
}

} // namespace

std::vector<CNegotiationDialog::ButtonSpec> CNegotiationDialog::Layout(QSize size) const {
    return TwoButtons(size, m_requestMode);
}

void CNegotiationDialog::Build() {
    // Every way of showing or finishing the dialog calls this, some of them one after another, so
    // only the first call builds.
    if (m_built) {
        return;
    }
    m_built = true;
    setWindowTitle(m_requestMode ? m_requestTitle : m_answerTitle);
    const QSize size = DialogSize();
    setFixedSize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move((s.width() - size.width()) / 2, (s.height() - size.height()) / 2);
    }
    m_label = new QLabel(this);
    m_label->setGeometry(0, 40, size.width(), 115);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_label->setWordWrap(true);
    // A sentence wider than the dialog wraps inside its frame, not on it.
    m_label->setContentsMargins(10, 0, 10, 0);
    m_label->setTextFormat(Qt::RichText);
    m_label->setStyleSheet(QStringLiteral("color: rgb(6,121,212); background: transparent;"));
    ShowText(OpeningText());

    // From (width - 40, 3) to (width - 8, 35), the right and bottom edges outside.
    m_closeBox = MakeDialogButton(m_env.buttons, this, command::kRefuse, {}, {},
                                  QRect(size.width() - 40, 3, 32, 32), art::kCloseNormal, art::kCloseOther);
    m_layout = Layout(size);
    // The close box sends the refusing command, so Escape means no; in a notice onMessage turns it
    // into a plain close.
    MakeKeyboardBitmapButton(*m_closeBox, QStringLiteral("关闭"), {}, QKeySequence(Qt::Key_Escape));
    for (const ButtonSpec& spec : m_layout) {
        m_buttons.push_back(
            MakeDialogButton(m_env.buttons, this, spec.command, spec.caption, spec.tooltip, spec.rect));
        MakeKeyboardBitmapButton(*m_buttons.back(), spec.caption, spec.tooltip, AnswerShortcut(spec.command));
    }
    if (!m_buttons.empty()) {
        // Space or Enter therefore gives the first answer of the layout straight away, which is
        // agreeing, leaving or, in a notice, closing.
        m_buttons.front()->setFocus();
    }
    if (m_style == CountStyle::CountControl && !m_buttons.empty()) {
        // Its bottom on the bottom of the last button as it is seen (a look lower than its control is
        // centred in it).
        const QRect last = m_buttons.back()->geometry();
        // A control 68 by 48 shows its look from y = 9 to 38, so the count ends 39 pixels below
        // the control's top and not at its lower edge.
        const int bottom = last.top() + ButtonLookArea(last.size()).bottom() + 1;
        m_count = new QLabel(this);
        m_count->setGeometry(last.right() + 1 + 10, bottom - 20, 20, 20);
        m_count->setStyleSheet(QStringLiteral("color: rgb(6,121,212); background: transparent;"));
        m_count->setText(QString::number(m_countdown));
    }
}

void CNegotiationDialog::ShowModeless() {
    m_modal = false;
    // The dialog deletes itself on closing, so it must be created with new and not used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    Build();
    StartCountdown();
    show();
    repaint();
}

int CNegotiationDialog::ShowModal() {
    // Marks the dialog modal before anything can close it: Close then only hides it, and the
    // caller keeps the object.
    m_modal = true;
    Build();
    return m_env.context.GetPrompter().runModal(*this);
}

int CNegotiationDialog::execModal() {
    m_modal = true;
    Build();
    if (CountsDownWhenModal()) {
        StartCountdown();
    }
    QEventLoop loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    // Runs an event loop of its own until an answer closes the dialog or the window is hidden some
    // other way. It sleeps between events; input and timer ticks wake it.
    while (!m_closed && isVisible()) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return m_result;
}

int CNegotiationDialog::finishModal(int command) {
    m_modal = true;
    Build();
    // Gives an answer without showing the window, yet through Choose, so the same record goes out
    // as after a press. The prompter's close box counts as a refusal, or as a plain close in a
    // notice.
    Choose(command == platform::kCloseBox
               ? (ExpiryCommand() == command::kCloseNotice ? command::kCloseNotice : command::kRefuse)
               : command);
    return m_result;
}

void CNegotiationDialog::StartCountdown() {
    // Counting starts afresh here, so the full time runs from the moment the timer starts.
    m_counter = 0;
    m_env.context.GetTimers().start(*this, kTimerId, 1000);
}

void CNegotiationDialog::ShowText(const QString& text) {
    // The plain text is kept for later use, while the label gets it escaped: the label reads rich
    // text, and a character such as < would otherwise be taken for a tag.
    m_shown = text;
    // Lines one font height apart: two lines then fit between the title band and the buttons.
    m_label->setText(QStringLiteral("<div style=\"line-height: 80%\">%1</div>").arg(text.toHtmlEscaped()));
    // What a screen reader says as the dialog opens: the request or the question itself.
    m_label->setAccessibleName(text);
    setAccessibleDescription(text);
}

void CNegotiationDialog::ShowSeconds(int left) {
    // With 29 seconds left the text styles give \"question[29]\" or \"[29]question\"; the third
    // leaves the text alone and changes only the number beside the buttons.
    switch (m_style) {
    case CountStyle::TextThenSeconds:
        ShowText(QStringLiteral("%1[%2]").arg(TextToShow()).arg(left));
        break;
    case CountStyle::SecondsThenText:
        ShowText(QStringLiteral("[%1]%2").arg(left).arg(TextToShow()));
        break;
    case CountStyle::CountControl:
        if (m_count) {
            m_count->setText(QString::number(left));
        }
        break;
    }
}

void CNegotiationDialog::onTimer(int id) {
    if (id != kTimerId || m_closed) {
        return;
    }
    ++m_counter;
    const int left = m_countdown - m_counter;
    // With a countdown of 30 the first tick shows 29 and the thirtieth reaches 0, which chooses
    // the expiry command exactly as if its button had been pressed.
    if (left <= 0) {
        Choose(ExpiryCommand());
        return;
    }
    ShowSeconds(left);
}

bool CNegotiationDialog::event(QEvent* e) {
    return platform::deliverMessage(e, *this) || QWidget::event(e);
}

void CNegotiationDialog::onMessage(const platform::Message& message) {
    if (message.id == CBitmapViewer::kButtonDownMessage) {
        // The notice's close box only closes it, like its own button.
        const int command = static_cast<int>(message.wParam);
        Choose(command == command::kRefuse && ExpiryCommand() == command::kCloseNotice ? command::kCloseNotice
                                                                                       : command);
    }
}

void CNegotiationDialog::Choose(int command) {
    // Only the first answer counts: a press posted just before the countdown ran out, or the other
    // way round, finds the dialog closed and sends no second record.
    if (m_closed) {
        return;
    }
    // Only agreeing yields 1. The leave commands yield 0 like a refusal, so their effect lies in
    // Answer alone.
    m_result = command == command::kAgree ? 1 : 0;
    if (command != command::kCloseNotice) {
        Answer(command);
    }
    Close();
}

void CNegotiationDialog::Close() {
    m_closed = true;
    // The timer stops on both paths, because a hidden modal dialog still exists and would go on
    // receiving ticks.
    m_env.context.GetTimers().stop(*this, kTimerId);
    if (!m_modal) {
        close(); // deletes a modeless dialog
    } else {
        hide();
    }
}

void CNegotiationDialog::paintEvent(QPaintEvent*) {
    QImage buffer(size(), QImage::Format_RGB32);
    buffer.fill(QColor(0, 250, 250));
    {
        // Draws into an image first and copies it in one step, so no half-painted frame is seen.
        // The inner block ends this painter before the image is read.
        QPainter p(&buffer);
        const QImage& frame = DialogBitmap(art::kDialogFrame);
        if (!frame.isNull()) {
            DrawTiledFrame(p, size(), frame);
        }
        if (PaintsTitle()) {
            p.setFont(font());
            p.setPen(Qt::white);
            // Text is placed by its baseline, so adding the ascent puts the top of the line at y =
            // 8.
            p.drawText(QPoint(10, 8 + QFontMetrics(font()).ascent()), m_paintedTitle);
        }
    }
    QPainter(this).drawImage(0, 0, buffer);
}

void CNegotiationDialog::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && Draggable()) {
        m_dragging = true;
        m_dragFrom = e->globalPosition().toPoint();
        // Holding the mouse keeps the moves and the release coming here even when the pointer
        // leaves the window during a fast drag.
        grabMouse();
    }
}

void CNegotiationDialog::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging) {
        const QPoint now = e->globalPosition().toPoint();
        move(pos() + now - m_dragFrom);
        m_dragFrom = now;
    }
}

void CNegotiationDialog::mouseReleaseEvent(QMouseEvent*) {
    if (m_dragging) {
        m_dragging = false;
        releaseMouse();
    }
}

// --- members ---------------------------------------------------------------------------------------

CDialogBackPace::CDialogBackPace(DialogEnv env)
    : CNegotiationDialog(std::move(env), QStringLiteral("确定要悔棋吗？"), {}, 30,
                         CountStyle::TextThenSeconds) {}

// Called for each tick's text too, so the wording follows the mode throughout the countdown.
QString CDialogBackPace::TextToShow() const {
    return m_requestMode ? QStringLiteral("确定要悔棋吗？") : QStringLiteral("对方要悔棋，同意吗？");
}

void CDialogBackPace::Answer(int command) {
    // Cancelling one's own request sends nothing, since the opponent has not heard of it yet. An
    // opponent's request gets a reply either way.
    if (m_requestMode) {
        if (command == command::kAgree) {
            const std::int16_t count = m_env.countTakeBack
                                           ? m_env.countTakeBack()
                                           : static_cast<std::int16_t>(m_env.context.TakeBackCount + 1);
            m_env.outgoing.SendRecord(MSG_TAKEBACK_REQUEST,
                                      TakeBackRequest{m_env.seats.LocalSeat(), count, m_request.third});
        }
        return;
    }
    // Seat, count and third value are repeated from the request, so the reply names the take-back
    // it belongs to; the last field is 1 for consent and 0 for refusal.
    m_env.outgoing.SendRecord(MSG_TAKEBACK_REPLY,
                              TakeBackReply{m_request.seat, m_request.count, m_request.third,
                                            static_cast<std::int16_t>(command == command::kAgree ? 1 : 0)});
}

CDialogExchange::CDialogExchange(DialogEnv env)
    : CNegotiationDialog(std::move(env), QStringLiteral("您真的要交换棋子么？"), QStringLiteral("交换先手"),
                         30, CountStyle::SecondsThenText) {
    m_requestTitle = QStringLiteral("交换");
    m_answerTitle = QStringLiteral("交换应答");
}

void CDialogExchange::Answer(int command) {
    const SeatsPort& seats = m_env.seats;
    if (m_requestMode) {
        if (command == command::kAgree) {
            // The request names the local seat and the one after it.
            m_env.outgoing.SendRecord(MSG_SWAP_REQUEST,
                                      SwapRequest{seats.LocalSeat(), seats.NextSeat(seats.LocalSeat())});
        }
        return;
    }
    // The last field is worked out from the seat to move, unlike the request, which starts from
    // the local seat.
    m_env.outgoing.SendRecord(MSG_SWAP_REPLY, SwapReply{seats.LocalSeat(),
                                                        static_cast<std::int16_t>(command == command::kAgree),
                                                        seats.NextSeat(seats.SeatToMove())});
}

CDialogPeace::CDialogPeace(DialogEnv env)
    : CNegotiationDialog(std::move(env), QStringLiteral("您真的要和棋么？"), QStringLiteral("和棋确认"), 30,
                         CountStyle::SecondsThenText) {
    m_answerTitle = QStringLiteral("和棋应答");
}

QString CDialogPeace::OpeningText() const {
    // Puts the full time in front of the question from the start: [30] at the opening, then [29]
    // after the first tick.
    return QStringLiteral("[%1]%2").arg(m_countdown).arg(TextToShow());
}

void CDialogPeace::Answer(int command) {
    // Offer and reply both carry the diagram's move number at the time of the press, not at the
    // time the dialog opened. A cancelled offer stays unsent.
    if (m_requestMode) {
        if (command == command::kAgree) {
            m_env.outgoing.SendRecord(MSG_DRAW_OFFER,
                                      DrawOffer{m_env.seats.LocalSeat(), m_env.diagram.GetMoveNumber(), 0});
        }
        return;
    }
    m_env.outgoing.SendRecord(MSG_DRAW_REPLY,
                              DrawReply{m_env.seats.LocalSeat(), m_env.diagram.GetMoveNumber(),
                                        static_cast<std::int16_t>(command == command::kAgree)});
}

CDialogInformation::CDialogInformation(DialogEnv env)
    : CNegotiationDialog(std::move(env), {}, QStringLiteral("提 示"), 20, CountStyle::SecondsThenText) {
    m_requestTitle = m_answerTitle = QStringLiteral("提示");
}

std::vector<CNegotiationDialog::ButtonSpec> CDialogInformation::Layout(QSize size) const {
    // The single button has the command that Choose closes on without calling Answer, so pressing
    // it sends no record.
    return {{command::kCloseNotice, QStringLiteral("关闭"), QStringLiteral("关闭窗口"),
             QRect((size.width() - 58) / 2, size.height() - 45, 58, 30)}};
}

// The question starts empty and has to be set by the caller before the dialog is built. An empty
// caption falls back to the usual word for yes or no.
CDialogVerify::CDialogVerify(DialogEnv env, QString yesCaption, QString noCaption)
    : CNegotiationDialog(std::move(env), {}, QStringLiteral("确认提示"), 20, CountStyle::SecondsThenText),
      m_yes(yesCaption.isEmpty() ? QStringLiteral("确定") : std::move(yesCaption)),
      m_no(noCaption.isEmpty() ? QStringLiteral("取消") : std::move(noCaption)) {
    m_requestTitle = m_answerTitle = QStringLiteral("确认窗口");
}

std::vector<CNegotiationDialog::ButtonSpec> CDialogVerify::Layout(QSize size) const {
    // Takes position and commands from the common pair and replaces only the words, so the answers
    // keep their shortcuts and their result of 1 or 0.
    auto buttons = TwoButtons(size, true);
    buttons[0].caption = buttons[0].tooltip = m_yes;
    buttons[1].caption = buttons[1].tooltip = m_no;
    return buttons;
}

void CDialogVerify::BeginModalCountdown() {
    m_modal = true;
    Build();
    // This dialog's onTimer counts down m_left and not the base class's counter, so it must be
    // filled before the timer starts.
    m_left = 20;
    StartCountdown();
}

void CDialogVerify::onTimer(int id) {
    if (id != kTimerId || m_closed) {
        return;
    }
    // Shows the counter plus one, so the text begins with [20] after the first second; the
    // twenty-first second ends the dialog as a refusal.
    --m_left;
    if (m_left < 0) {
        Choose(command::kRefuse);
        return;
    }
    ShowSeconds(m_left + 1);
}

CGameCloseDialog::CGameCloseDialog(DialogEnv env)
    : CNegotiationDialog(std::move(env), QStringLiteral("您真的要结束本局游戏么？"), QStringLiteral("关 闭"),
                         30, CountStyle::CountControl) {
    m_requestTitle = QStringLiteral("退出");
    m_answerTitle = QStringLiteral("退出应答");
}

// A live game needs all four: a running game, a seat as player, a working connection and no
// offline review. Size and layout both ask this during Build, so their button counts agree.
bool CGameCloseDialog::LiveGame() const {
    const TableContext& c = m_env.context;
    return c.TableState == TableState::kPlaying && c.WatchMode == WatchMode::kPlayer &&
           c.ConnectionDown == 0 && !c.OfflineReview;
}

QSize CGameCloseDialog::DialogSize() const {
    const int n = LiveGame() ? 3 : 2;
    // Gives 280 pixels for three buttons and 210 for two, one button's step more than the buttons
    // need; the count stands in the spare room.
    return {70 * (n + 1), 115};
}

std::vector<CNegotiationDialog::ButtonSpec> CGameCloseDialog::Layout(QSize size) const {
    const int w = size.width();
    const int h = size.height();
    if (!m_requestMode) {
        const QRect first((w - 148) / 2, h - 40, 68, 35);
        return {
            {command::kAgree, QStringLiteral("同意"), QStringLiteral("同意"), first},
            {command::kRefuse, QStringLiteral("不同意"), QStringLiteral("不同意"), first.translated(80, 0)}};
    }
    const bool live = LiveGame();
    const int n = live ? 3 : 2;
    // Three buttons in 280 pixels start at 36, 106 and 176. The last ends at 234, which leaves 244
    // to 264 for the count.
    QRect r((w - 70 * n + 2) / 2, h - 45, 58, 30);
    std::vector<ButtonSpec> out;
    out.push_back({command::kLeave, live ? QStringLiteral("强退") : QStringLiteral("退出"),
                   live ? QStringLiteral("强行退出") : QStringLiteral("正常退出"), r});
    if (live) {
        r.translate(70, 0);
        out.push_back({command::kAskLeave, QStringLiteral("请求退出"), QStringLiteral("请求退出"), r});
    }
    r.translate(70, 0);
    out.push_back({command::kRefuse, QStringLiteral("取消"), QStringLiteral("取消"), r});
    return out;
}

void CGameCloseDialog::Answer(int command) {
    TableContext& c = m_env.context;
    const std::int16_t seat = m_env.seats.LocalSeat();
    const std::uint32_t me = m_env.seats.UserInSeat(seat).value_or(0);
    OutgoingPort& out = m_env.outgoing;
    if (!m_requestMode) {
        const std::int16_t requester = m_request.seat;
        // The last field runs against the other replies here: 0 is consent and 1 is refusal. An
        // empty seat is sent as user 0.
        out.SendRecord(MSG_EXIT_REPLY,
                       ExitAnswer{me, seat, m_env.seats.UserInSeat(requester).value_or(0), requester,
                                  static_cast<std::int16_t>(command == command::kAgree ? 0 : 1)});
        return;
    }
    if (command == command::kLeave) {
        // Exactly 10 moves still take the lower branch. From move 11 on the result is sent before
        // the quit, and it names the other seat in its third field: seat 0 leaving names seat 1.
        if (m_env.diagram.GetMoveNumber() > 10) {
            // Leaving after move 10 loses the game by abandonment.
            out.SendRecord(MSG_GAME_RESULT,
                           ResultRecord{seat, kResultKindWin, static_cast<std::int16_t>((seat + 1) % 2),
                                        reason::kResigned});
            out.SendRecord(MSG_QUIT, QuitRecord{0, seat, 0});
        } else {
            // A leave names only the seat: the server knows who sits there.
            out.SendRecord(MSG_QUIT, QuitRecord{0, seat,
                                                static_cast<std::int16_t>(
                                                    c.TableState == TableState::kPlaying ? 1 : 0)});
        }
        // Follows both kinds of leaving, after their records have been handed over. The callback
        // is optional; without it only the records go out.
        if (m_env.closeTable) {
            m_env.closeTable();
        }
    } else if (command == command::kAskLeave) {
        // While the game runs this only asks, and the table stays open for the opponent's answer.
        // The game may have ended while the dialog was up; then a plain quit is enough. Refusing
        // reaches neither branch and sends nothing.
        if (c.TableState == TableState::kPlaying) {
            out.SendRecord(MSG_EXIT_REQUEST, ExitRequest{me, seat, 1});
        } else {
            out.SendRecord(MSG_QUIT, QuitRecord{0, seat, 0});
        }
    }
}

CDialogResumeAnswer::CDialogResumeAnswer(DialogEnv env)
    : CNegotiationDialog(std::move(env), {}, QStringLiteral("续盘应答"), 30, CountStyle::SecondsThenText) {
    // There is no asking side to this dialog, so the mode is fixed here, before Build reads it.
    m_requestMode = false;
    m_requestTitle = m_answerTitle = QStringLiteral("续盘应答");
}

void CDialogResumeAnswer::Answer(int command) {
    m_env.outgoing.SendRecord(
        MSG_RESUME_REPLY,
        ResumeReply{m_env.seats.LocalSeat(), static_cast<std::int16_t>(command == command::kAgree)});
}

CDialogResumeExit::CDialogResumeExit(DialogEnv env)
    : CNegotiationDialog(std::move(env), {}, QStringLiteral("续盘退出"), 30, CountStyle::CountControl) {
    m_requestMode = false;
    m_requestTitle = m_answerTitle = QStringLiteral("封盘应答");
}

std::vector<CNegotiationDialog::ButtonSpec> CDialogResumeExit::Layout(QSize size) const {
    // The controls are 48 high while a stretched look takes at most 30 of that, centred; the count
    // is aligned with the visible part.
    const QRect first((size.width() - 136) / 2, size.height() - 50, 68, 48);
    return {{command::kAgree, QStringLiteral("同意"), QStringLiteral("同意"), first},
            {command::kRefuse, QStringLiteral("不同意"), QStringLiteral("不同意"), first.translated(80, 0)}};
}

void CDialogResumeExit::Answer(int command) {
    // The reply carries the current move number beside the local seat; its third field is 1 for
    // consent and 0 for any other choice.
    m_env.outgoing.SendRecord(MSG_ADJOURN_REPLY,
                              AdjournReply{m_env.seats.LocalSeat(), m_env.diagram.GetMoveNumber(),
                                           static_cast<std::int16_t>(command == command::kAgree), 0});
}

} // namespace tavlero
