/*
 * Lets the user edit an action's message, choose its receiver, and preview or send it. m_record
 * carries the receiver and the fixed fields; the text stays in m_edit until Record puts the two
 * together for OnPreview and OnSend, which first let TextRefused stop a text with a forbidden
 * character. Clicks and finishModal lead to the same three handlers. SetActions must come before a
 * preview or send, or the handler runs without playing or sending anything.
 */
#include "actions/dialog_action_word.h"

#include "actions/action_skin.h"
#include "actions/window_shape.h"
#include "platform/gbk.h"
#include "players/person_directory.h"
#include "protocol/person.h"

#include <QBuffer>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QScrollBar>

namespace tavlero {
namespace {

constexpr std::size_t kLongestText = MagicActionRecord::kTextField - 1;
const QColor kBack(0xF4, 0xEE, 0xDC);

// Lets a skin leave out a rectangle: an empty one gives way to the fixed place.
QRect Or(const SkinRect& r, QRect fallback) {
    return r.IsEmpty() ? fallback : r.ToQRect();
}

// Works on the decoded text and replaces each "%s"; this is no printf format, so other percent
// signs stay as they are.
QString Replaced(const std::string& tip, const std::string& nickname) {
    QString text = FromGbk(tip);
    text.replace(QStringLiteral("%s"), FromGbk(nickname));
    return text;
}

} // namespace

CSolidBkEdit::CSolidBkEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
}

void CSolidBkEdit::scrollContentsBy(int dx, int dy) {
    QTextEdit::scrollContentsBy(dx, dy);
    viewport()->update();
}

CDialogActionWord::CDialogActionWord(QWidget* owner, const ActionItem& item, const CActionSkin& skin,
                                     const PersonDirectory& people, const MagicActionRecord& record,
                                     const std::string& myNickname, platform::Prompter& prompter)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_item(item), m_skin(skin), m_people(people),
      m_prompter(prompter), m_record(record) {
    setObjectName(QStringLiteral("259"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    resize(skin.worddlg.isNull() ? QSize(360, 240) : skin.worddlg.size());
    if (!skin.worddlgmask.isNull()) {
        // Black in the mask is outside the dialog.
        setMask(RegionOutsideColour(skin.worddlgmask, qRgb(0, 0, 0)));
    }
    // Somebody not in the directory becomes 0, which stands for everybody, as in SetReceiver.
    if (m_record.receiverId != 0 && people.FindPerson(m_record.receiverId) == nullptr) {
        m_record.receiverId = 0;
    }

    m_preview = new QLabel(this);
    m_preview->setGeometry(Or(skin.previewrect, QRect(12, 12, 100, 100)));
    m_preview->setAlignment(Qt::AlignCenter);
    m_previewBytes = new QBuffer(this);
    // The preview is decoded here just to test it: bytes that give no image fall back to the
    // skin's default. The movie reads from this buffer, so it must be filled before the movie
    // starts.
    m_previewBytes->setData(!item.preview.isEmpty() && !QImage::fromData(item.preview).isNull() ? item.preview
                                                                                               : skin.defaultPreview);
    m_movie = new QMovie(m_previewBytes, QByteArray(), this);
    m_movie->setScaledSize(m_preview->size());
    m_preview->setMovie(m_movie);
    m_movie->start();

    m_edit = new CSolidBkEdit(this);
    m_edit->setGeometry(Or(skin.wordrect, QRect(124, 60, 220, 80)));
    m_edit->setPlainText(Replaced(item.defaultTip, myNickname));
    // With no length allowed, the default text is shown but cannot be edited, and Record gives an
    // empty text.
    m_edit->setEnabled(item.tipMaxLen > 0);
    m_edit->setFocus();
}

CDialogActionWord::~CDialogActionWord() {
    // The buffer and the movie are children, deleted later by the base class; stopping first means
    // no further frame is read from the buffer while they go.
    m_movie->stop();
}

QString CDialogActionWord::ReceiverName() const {
    if (m_record.receiverId == 0) {
        return QStringLiteral("大家");
    }
    // Looked up afresh on each call, as the person may have left the directory since being chosen.
    const PERSON* person = m_people.FindPerson(m_record.receiverId);
    return person != nullptr ? FromGbk(person->nickname) : QStringLiteral("大家");
}

void CDialogActionWord::SetReceiver(std::uint32_t personId) {
    m_record.receiverId = personId != 0 && m_people.FindPerson(personId) != nullptr ? personId : 0;
    update();
}

QString CDialogActionWord::LengthText() const {
    // tipMaxLen counts bytes, and a Chinese character takes two in GBK: 40 bytes show as 20.
    return QString::number(m_item.tipMaxLen / 2);
}

QStringList CDialogActionWord::ReceiverMenu() const {
    QStringList entries{QStringLiteral("大家"), QString()};
    for (const auto& [id, person] : m_people.Persons()) {
        entries << FromGbk(person->nickname);
    }
    return entries;
}

MagicActionRecord CDialogActionWord::Record() const {
    MagicActionRecord record = m_record;
    // The limit is in GBK bytes: 40 stays 40, 300 is held to 199. Zero or less becomes 0 before
    // the cast, which would turn a negative number into a huge one.
    const std::size_t most = m_item.tipMaxLen > 0 ? std::min<std::size_t>(static_cast<std::size_t>(m_item.tipMaxLen), kLongestText) : 0;
    record.text = std::string(CutGbk(ToGbk(m_edit->toPlainText()), most));
    return record;
}

bool CDialogActionWord::TextRefused() {
    if (!m_edit->toPlainText().contains(u'|')) {
        return false;
    }
    m_prompter.messageBox(QStringLiteral("注意：输入的内容不能有字符“|”，请用其他字符代替！"), windowTitle());
    return true;
}

bool CDialogActionWord::OnPreview() {
    if (TextRefused()) {
        return false;
    }
    if (m_play) {
        m_play(Record());
    }
    return true;
}

bool CDialogActionWord::OnSend() {
    if (TextRefused()) {
        return false;
    }
    // The record is taken before done hides the dialog. exec() returns only once this handler is
    // through, so m_send has run by then.
    const MagicActionRecord record = Record();
    done(kSend);
    if (m_send) {
        m_send(record);
    }
    return true;
}

void CDialogActionWord::OnClose() {
    done(kClose);
}

int CDialogActionWord::finishModal(int command) {
    switch (command) {
    case kSend:
        return OnSend() ? kSend : kClose;
    case kPreview:
        OnPreview();
        return kPreview;
    default:
        OnClose();
        return kClose;
    }
}

void CDialogActionWord::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_skin.worddlg.isNull()) {
        p.drawImage(0, 0, m_skin.worddlg);
    } else {
        p.fillRect(rect(), kBack);
    }
    p.setPen(Qt::black);
    p.drawText(Or(m_skin.recvrect, QRect(124, 14, 160, 18)), Qt::AlignLeft | Qt::AlignVCenter,
               ReceiverName());
    // mousePressEvent repeats this fallback for the click; the two must stay equal, or the picture
    // and its click place drift apart.
    const QRect list = Or(m_skin.recvlistrect, QRect(288, 14, 18, 18));
    if (!m_skin.list.isNull()) {
        p.drawImage(list, m_skin.list);
    }
    p.drawText(Or(m_skin.wordlenrect, QRect(124, 38, 220, 18)), Qt::AlignLeft | Qt::AlignVCenter,
               LengthText());
    p.drawText(Or(m_skin.actionnamerect, QRect(12, 116, 100, 18)), Qt::AlignCenter, FromGbk(m_item.name));
    p.drawText(Or(m_skin.pricetiprect, QRect(12, 136, 100, 18)), Qt::AlignCenter, FromGbk(m_item.priceTip));
    const std::pair<const QImage*, SkinRect> buttons[] = {
        {&m_skin.btnPreview, m_skin.previewbtnrect}, {&m_skin.btnSend, m_skin.sendbtnrect}, {&m_skin.btnclose, m_skin.closebtnrect}};
    for (const auto& [image, where] : buttons) {
        if (!image->isNull() && !where.IsEmpty()) {
            const int w = image->width() / 3;
            p.drawImage(where.ToQRect(), *image, QRect(0, 0, w, image->height()));
        }
    }
}

void CDialogActionWord::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = e->position().toPoint();
    if (Or(m_skin.recvlistrect, QRect(288, 14, 18, 18)).contains(at)) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("大家"))->setData(0u);
        menu.addSeparator();
        for (const auto& [id, person] : m_people.Persons()) {
            menu.addAction(FromGbk(person->nickname))->setData(id);
        }
        // exec gives null when the menu is dismissed, and the receiver stays. The id travels as
        // the entry's data, so two people with the same nickname are kept apart.
        if (QAction* chosen = menu.exec(mapToGlobal(Or(m_skin.recvlistrect, QRect(288, 14, 18, 18)).bottomLeft()))) {
            // SetReceiver looks the id up again, since the person may have left while the menu was
            // open.
            SetReceiver(chosen->data().toUInt());
        }
    } else if (m_skin.previewbtnrect.ToQRect().contains(at)) {
        OnPreview();
    } else if (m_skin.sendbtnrect.ToQRect().contains(at)) {
        OnSend();
    } else if (m_skin.closebtnrect.ToQRect().contains(at)) {
        OnClose();
    }
}

} // namespace tavlero
