/*
 * Lays out the study window and keeps the tree of moves and the board in step. Stepping by button,
 * key or timer only moves the tree's selection; its change signal then has the board show the
 * history position whose index the item stores. Loading runs the other way: the game behind
 * m_source is copied into the board, the tree is rebuilt from the board's copy, and then the
 * position is shown. While the tree is rewritten, m_rebuilding mutes the signal. Opening a
 * collection points m_source at one of its games, so later refreshes read from there.
 */
#include "study/dialog_manual.h"

#include "platform/media/resources.h"
#include "skin/classic_font.h"
#include "platform/prompter.h"
#include "study/study_pdn.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

namespace tavlero {

namespace {

const QColor kStaticText(10, 10, 140);
constexpr int kListWidth = 140;
constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 26;
constexpr int kButtonStep = 34;

// The value kept in an item is an index into the board's history: 0 for the start line, i for the
// position after move i.
int LineValue(const QTreeWidgetItem* item) {
    return item == nullptr ? -1 : item->data(0, Qt::UserRole).toInt();
}

} // namespace

CDialogManual::CDialogManual(const CDraughtsDiagram& tableGame, const StudyTableFacts& facts,
                             const StudyServices& services, QSize screen, QWidget* parent)
    : QDialog(parent), m_tableGame(tableGame), m_source(&tableGame), m_services(services),
      m_panel(std::make_unique<CChnBoardStudyImp>(facts, services)),
      m_pattern(platform::Resources::Bitmap(kStudyPatternBitmap)) {
    setWindowTitle(QString::fromUtf8(kStudyTitle));
    setModal(false);
    // Closing deletes the dialog, so it has to be created with new, and a pointer kept elsewhere
    // dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    // 1. The board panel inside the dialog, the dialog sized and placed by the board's size.
    m_panel->CreateHidden(this);
    m_panel->Attach(this, this);
    const QSize board = Board()->Geometry().boardSize;
    m_panel->Layout(0, 0, board.width() + 20, board.height() + 20);
    // The extra 260 holds the right-hand column: the list starts at width + 20 and takes 140, then
    // a gap of 12 and buttons of 76 end at width + 248, leaving a margin of 12.
    setFixedSize(board.width() + 260, board.height() + 50);
    move((screen.width() - 2 * board.width()) / 2, (screen.height() - board.width() - 10) / 2);

    const int x = board.width() + 20;
    m_label = new QLabel(QString::fromUtf8(kStudyListLabel), this);
    m_label->setGeometry(x, 12, kListWidth + 20, 16);
    QPalette text = m_label->palette();
    text.setColor(QPalette::WindowText, kStaticText);
    m_label->setPalette(text);
    m_label->setAutoFillBackground(false);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(kStudyListId));
    m_list->setFont(TableTextFont());
    m_list->setColumnCount(1);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setGeometry(x, 32, kListWidth, board.height() - 12);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    // The tree would use the arrows, Home and End for itself; the filter lets HandleKey have them
    // first.
    m_list->installEventFilter(this);

    m_copy = new QAction(QString::fromUtf8(kStudyCopyCaption), this);
    connect(m_copy, &QAction::triggered, this, [this] { CopyLine(); });
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_list->addAction(m_copy);
    // AskForCollection uses the prompter without a check, so the action that leads there exists
    // only when there is one. Otherwise m_open stays null.
    if (m_services.prompter != nullptr) {
        m_open = new QAction(QString::fromUtf8(kStudyOpenCaption), this);
        m_open->setShortcut(QKeySequence::Open);
        connect(m_open, &QAction::triggered, this, [this] { AskForCollection(); });
        m_list->addAction(m_open);
        addAction(m_open);
    }

    const int bx = x + kListWidth + 12;
    connect(AddButton(kStudyRefreshId, "刷新", QRect(bx, 32, kButtonWidth, kButtonHeight)),
            &QPushButton::clicked, this, [this] { Refresh(); });
    connect(AddButton(kStudyPreviousId, "上一步", QRect(bx, 32 + kButtonStep, kButtonWidth, kButtonHeight)),
            &QPushButton::clicked, this, [this] { OnPrevious(); });
    connect(AddButton(kStudyNextId, "下一步", QRect(bx, 32 + 2 * kButtonStep, kButtonWidth, kButtonHeight)),
            &QPushButton::clicked, this, [this] { OnNext(); });
    connect(AddButton(kStudyAutoId, "自动", QRect(bx, 32 + 3 * kButtonStep, kButtonWidth, kButtonHeight)),
            &QPushButton::clicked, this, [this] { OnAuto(); });
    connect(AddButton(kStudyRotateId, "旋转", QRect(bx, 32 + 4 * kButtonStep, kButtonWidth, kButtonHeight)),
            &QPushButton::clicked, this, [this] { OnRotate(); });
    AddButton(kStudySaveId, "保存", QRect(bx, 32 + 5 * kButtonStep, kButtonWidth, kButtonHeight))
        ->setEnabled(false);
    // With a height of 26 this ends at board height + 20, level with the bottom of the list (32 +
    // height - 12).
    connect(AddButton(kStudyCloseId, "关闭", QRect(bx, board.height() - 6, kButtonWidth, kButtonHeight)),
            &QPushButton::clicked, this, [this] { close(); });

    // 2. The board tells this dialog of its moves; 3. the table's game.
    Board()->SetStudyDialog(this);
    // Comes last because it fills m_list and draws on the board, both of which must exist by now.
    Refresh();
}

// Runs before the members and child widgets are destroyed, so the board cannot report a move to a
// dialog that is already half gone.
CDialogManual::~CDialogManual() {
    if (CChnChessBoardStudy* board = Board()) {
        board->SetStudyDialog(nullptr);
    }
}

// The id becomes the object name, which is how Button() finds it again. Auto-default is off so
// that Enter elsewhere in the dialog does not press a button, and the event filter keeps the
// arrows stepping through moves instead of shifting the focus between buttons.
QPushButton* CDialogManual::AddButton(int id, const char* caption, QRect rect) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QString::number(id));
    button->setGeometry(rect);
    button->setAutoDefault(false);
    button->installEventFilter(this);
    return button;
}

QPushButton* CDialogManual::Button(int id) const {
    return findChild<QPushButton*>(QString::number(id));
}

// Counts single moves from 1 and numbers them in pairs: i = 1 and i = 2 both give "1.", i = 3
// gives "2.".
QString CDialogManual::LineText(int i, const std::string& notation) {
    return QStringLiteral("%1.  %2").arg((i + 1) / 2).arg(QString::fromStdString(notation));
}

// --- The list --------------------------------------------------------------------------------------

void CDialogManual::Refresh() {
    // Reads m_source, which is the chosen game once a collection is open. The tree is built from
    // the board's copy, so the copy comes first; the position is shown explicitly because the
    // rebuild mutes the selection signal.
    Board()->CopyGame(*m_source);
    RebuildList();
    ShowPosition(SelectedValue());
}

void CDialogManual::RebuildList() {
    m_rebuilding = true;
    m_list->clear();
    auto* start = new QTreeWidgetItem(m_list, QStringList(QString::fromUtf8(kStudyStartLine)));
    start->setData(0, Qt::UserRole, 0);
    m_list->setCurrentItem(start);
    // A line for every move that has its position and its notation.
    const CDraughtsDiagram& game = Board()->GetPosition();
    // The history has one position more than there are moves, the start. With 5 notations but only
    // 5 positions, min(5, 4) gives 4 lines, so no line points past the history; an empty history
    // leaves just the start line.
    const int lines =
        std::min(static_cast<int>(game.Notation().size()), static_cast<int>(game.History().size()) - 1);
    for (int i = 1; i <= lines; ++i) {
        auto* item = new QTreeWidgetItem(
            m_list, QStringList(LineText(i, game.Notation()[static_cast<std::size_t>(i - 1)])));
        item->setData(0, Qt::UserRole, i);
        // Each new line becomes current in turn, so the last one ends up selected.
        m_list->setCurrentItem(item);
    }
    m_rebuilding = false;
}

void CDialogManual::ShowPosition(int k) {
    Board()->ShowHistoryPosition(k);
}

void CDialogManual::SelectionChanged() {
    if (m_rebuilding) {
        return;
    }
    // A cleared selection gives -1 and leaves the board where it is.
    const int value = SelectedValue();
    if (value >= 0) {
        ShowPosition(value);
    }
}

int CDialogManual::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
}

int CDialogManual::SelectedValue() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : LineValue(selected.front());
}

// Moving the current item fires the selection signal, and through it SelectionChanged shows the
// position. A row outside the list has no item and changes nothing.
void CDialogManual::SelectRow(int row) {
    if (QTreeWidgetItem* item = m_list->topLevelItem(row)) {
        m_list->setCurrentItem(item);
        item->setSelected(true);
        m_list->scrollToItem(item);
    }
}

void CDialogManual::OnStudyMove(const std::string& notation) {
    CChnChessBoardStudy& board = *Board();
    // The moves after the position shown give way to the new one (the shown position is the selected
    // line's, or the last one selected when the user has cleared the selection).
    if (board.ShownPosition() < board.GetPosition().GetMoveCount()) {
        board.ForgetMovesAfterShown();
        RebuildList();
    }
    // The new move enters the history after this notice; its line must not move the board before that.
    const int i = board.GetPosition().GetMoveCount() + 1;
    // Set only now, since RebuildList above clears the flag when it finishes.
    m_rebuilding = true;
    auto* item = new QTreeWidgetItem(m_list, QStringList(LineText(i, notation)));
    item->setData(0, Qt::UserRole, i);
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
    m_rebuilding = false;
}

// --- Buttons ---------------------------------------------------------------------------------------

void CDialogManual::OnPrevious() {
    const int row = SelectedRow();
    if (row > 0) {
        SelectRow(row - 1);
    }
}

void CDialogManual::OnNext() {
    // Without a selection the row is -1 and nothing happens; the first test keeps -1 + 1 from
    // selecting the start line.
    const int row = SelectedRow();
    if (row >= 0 && row + 1 < m_list->topLevelItemCount()) {
        SelectRow(row + 1);
    }
}

void CDialogManual::OnFirst() {
    SelectRow(0);
}

void CDialogManual::OnLast() {
    SelectRow(m_list->topLevelItemCount() - 1);
}

// Works as a toggle. Starting without a selection begins at the start line, because onTimer stops
// at once when no line is selected.
void CDialogManual::OnAuto() {
    if (m_autoPlaying) {
        StopAuto();
        return;
    }
    if (SelectedRow() < 0) {
        SelectRow(0);
    }
    m_autoPlaying = true;
    m_services.timers.start(*this, kStudyAutoTimerId, kStudyAutoTimerMs);
}

// Also called when nothing is playing, before another game is loaded.
void CDialogManual::StopAuto() {
    m_services.timers.stop(*this, kStudyAutoTimerId);
    m_autoPlaying = false;
}

void CDialogManual::onTimer(int id) {
    if (id != kStudyAutoTimerId) {
        return;
    }
    // Each tick goes on from the line selected at that moment, so a line picked during play
    // becomes the new point to continue from. The tick that finds the last line selected ends the
    // play.
    const int row = SelectedRow();
    if (row < 0 || row + 1 >= m_list->topLevelItemCount()) {
        StopAuto();
        return;
    }
    SelectRow(row + 1);
}

void CDialogManual::OnRotate() {
    Board()->Rotate();
}

QString CDialogManual::SelectedLinePdn() const {
    const int value = SelectedValue();
    if (value < 0) {
        return {};
    }
    const CChnChessBoardStudy& board = *Board();
    StudyLineTags tags;
    tags.date = board.Facts().date;
    // A seat whose side is neither 0 nor 1 fills no tag.
    for (const StudySeat& seat : board.Facts().seats) {
        if (seat.side == 0) {
            tags.white = seat.name;
        } else if (seat.side == 1) {
            tags.black = seat.name;
        }
    }
    const std::optional<std::string> text =
        StudyLinePdn(board.GetPosition(), value, board.SideOfSeat(board.Facts().firstMoveSeat), tags);
    return text ? QString::fromStdString(*text) : QString();
}

void CDialogManual::CopyLine() {
    const QString text = SelectedLinePdn();
    // An empty text leaves the clipboard's present content alone.
    if (!text.isEmpty()) {
        QGuiApplication::clipboard()->setText(text);
    }
}

// --- A collection ----------------------------------------------------------------------------------

void CDialogManual::AskForCollection() {
    platform::FileRequest request;
    request.title = QString::fromUtf8(kStudyOpenCaption);
    request.filter = QString::fromUtf8(kStudyOpenFilter);
    request.owner = this;
    if (const std::optional<QString> path = m_services.prompter->openFile(request);
        path && !path->isEmpty()) {
        OpenCollection(*path);
    }
}

bool CDialogManual::OpenCollection(const QString& path) {
    // A refused file returns before any member changes, so the game being studied and an earlier
    // collection stay as they were.
    auto collection = ReadStudyCollection(path, Board()->GetPosition().GetDimensionInForce());
    if (!collection) {
        if (m_services.prompter != nullptr) {
            m_services.prompter->messageBox({QString::fromStdString(Describe(collection.error())),
                                             QString::fromUtf8(kStudyTitle), platform::MessageIcon::Warning,
                                             platform::MessageButtons::Ok, this});
        }
        return false;
    }
    StopAuto();
    // m_source may point into the old vector, so nothing may read it until ShowCollectionGame
    // below sets it anew. That call always finds a game, as a successful read never returns an
    // empty collection.
    m_collection = std::move(collection->games);
    if (m_gameList == nullptr) {
        // The list of games takes the label's place above the moves.
        m_gameList = new QComboBox(this);
        m_gameList->setGeometry(m_label->x(), 4, kListWidth, 24);
        m_gameList->installEventFilter(this);
        connect(m_gameList, &QComboBox::currentIndexChanged, this, [this](int i) { ShowCollectionGame(i); });
    }
    m_label->hide();
    const auto replayed = std::find_if(m_collection.begin(), m_collection.end(),
                                       [](const StudyGame& game) { return game.fromOpening; });
    // If the third game is the first to start from the opening, this is 2; if none does, the first
    // game is taken.
    const int first = replayed == m_collection.end() ? 0 : static_cast<int>(replayed - m_collection.begin());
    {
        // Clearing and filling the box would emit index changes and load games midway. The one
        // explicit call below loads the game instead, even if the index ends up unchanged.
        const QSignalBlocker quiet(m_gameList);
        m_gameList->clear();
        for (const StudyGame& game : m_collection) {
            m_gameList->addItem(game.title);
        }
        m_gameList->setCurrentIndex(first);
    }
    m_gameList->show();
    ShowCollectionGame(first);
    return true;
}

void CDialogManual::ShowCollectionGame(int i) {
    // The box reports -1 when it has no current entry.
    if (i < 0 || i >= static_cast<int>(m_collection.size())) {
        return;
    }
    // Otherwise a running timer would go on stepping through the newly loaded game.
    StopAuto();
    m_source = &m_collection[static_cast<std::size_t>(i)].diagram;
    Refresh();
    // A game is read from its start.
    OnFirst();
}

// --- Keys and painting -----------------------------------------------------------------------------

bool CDialogManual::HandleKey(QKeyEvent* e) {
    // Tested before the modifiers, because the copy shortcut carries one itself and would be
    // turned away below.
    if (e->matches(QKeySequence::Copy)) {
        CopyLine();
        return true;
    }
    // The keypad flag is let through so that the arrows of the numeric keypad step as well; Shift,
    // Ctrl or Alt with an arrow stays with the focused widget.
    if (e->modifiers() != Qt::NoModifier && e->modifiers() != Qt::KeypadModifier) {
        return false;
    }
    switch (e->key()) {
    case Qt::Key_Left:
        OnPrevious();
        return true;
    case Qt::Key_Right:
        OnNext();
        return true;
    case Qt::Key_Home:
        OnFirst();
        return true;
    case Qt::Key_End:
        OnLast();
        return true;
    default:
        return false;
    }
}

// Sees the keys of the list, the buttons and the game box before they do. Returning true consumes
// the key, so Home in the game box goes to the first move rather than the first game.
bool CDialogManual::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(e))) {
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// Takes keys that reach the dialog itself; the rest go to QDialog, which keeps its own handling
// such as Escape.
void CDialogManual::keyPressEvent(QKeyEvent* e) {
    if (!HandleKey(e)) {
        QDialog::keyPressEvent(e);
    }
}

void CDialogManual::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_pattern.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    // An image brush repeats the pattern over the whole window.
    painter.fillRect(rect(), QBrush(m_pattern));
}

} // namespace tavlero
