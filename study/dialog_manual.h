#pragma once
// The study dialog: the study board beside the list of the moves. Selecting a line shows the position
// after that move; the buttons step back and forth, play the moves one after another, turn the board
// and copy the table's game again. A move made on the board replaces the moves that followed the shown
// position. The table's game is only ever read.
//
// Beyond the buttons: Left and Right step like "上一步" and "下一步", Home and End go to the first and
// the last line, and Ctrl+C or the list's context menu copies the line shown, from the start, as PDN.
//
// A PDN file opened here (Ctrl+O or the context menu) puts its games of this board in a list above the
// moves; the chosen game takes the table's game's place, from its own start, until the dialog closes.

#include "platform/timers.h"
#include "study/board_study_imp.h"
#include "study/study_collection.h"

#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavlero {

inline constexpr const char* kStudyTitle = "棋谱研究";
inline constexpr const char* kStudyListLabel = "棋谱列表：";
inline constexpr const char* kStudyStartLine = "========";
inline constexpr const char* kStudyCopyCaption = "复制棋谱 (PDN)";
inline constexpr const char* kStudyOpenCaption = "打开 PDN 棋谱…";
inline constexpr const char* kStudyOpenFilter = "PDN 棋谱 (*.pdn);;所有文件 (*)";
inline constexpr int kStudyListId = 1018;
inline constexpr int kStudyRotateId = 1019;
inline constexpr int kStudyRefreshId = 1020;
inline constexpr int kStudyPreviousId = 1022;
inline constexpr int kStudyNextId = 1023;
inline constexpr int kStudySaveId = 1026;
inline constexpr int kStudyAutoId = 1027;
inline constexpr int kStudyCloseId = 1;
inline constexpr int kStudyAutoTimerId = 1;
inline constexpr int kStudyAutoTimerMs = 1500;
inline constexpr int kStudyPatternBitmap = 149;

class CDialogManual final : public QDialog, public platform::TimerReceiver, public StudyMoveListener {
public:
    // Builds the dialog around a new study board, places it on a screen of that size, and copies the
    // table's game. The table's game must outlive the dialog; it is read at every refresh.
    CDialogManual(const CDraughtsDiagram& tableGame, const StudyTableFacts& facts,
                  const StudyServices& services, QSize screen, QWidget* parent = nullptr);
    ~CDialogManual() override;

    // "刷新": the table's game again, study moves discarded, the last position shown.
    void Refresh();
    void ShowPosition(int k);
    // Every line again, the last one selected; the board does not move meanwhile.
    void RebuildList();
    void OnStudyMove(const std::string& notation) override;

    void OnPrevious();
    void OnNext();
    void OnAuto();
    void OnRotate();
    void OnFirst();
    void OnLast();
    // The line shown, from the start to the selected move, as PDN on the clipboard.
    void CopyLine();
    // What CopyLine puts there; empty when there is nothing to copy.
    QString SelectedLinePdn() const;
    // Asks the prompter for a PDN file and opens it.
    void AskForCollection();
    // The file's games of this board in the game list, the first that starts from the opening shown
    // (the one the table replays of such a file). False, with the reason told through the prompter,
    // when the file has none.
    bool OpenCollection(const QString& path);
    // Game i of the open collection in the move list, from its start.
    void ShowCollectionGame(int i);

    void onTimer(int id) override;

    // --- Parts, for the wiring and for tests ---------------------------------------------------------
    CChnChessBoardStudy* Board() const { return m_panel->Board(); }
    CBaseBoardStudyImp& Panel() const { return *m_panel; }
    QTreeWidget* List() const { return m_list; }
    QPushButton* Button(int id) const;
    QAction* CopyAction() const { return m_copy; }
    QAction* OpenAction() const { return m_open; }
    // The games of the open collection; null before one is opened.
    QComboBox* Games() const { return m_gameList; }
    bool AutoPlaying() const { return m_autoPlaying; }
    // The item value of the selected line, -1 when none is selected.
    int SelectedValue() const;

    static QString LineText(int i, const std::string& notation);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPushButton* AddButton(int id, const char* caption, QRect rect);
    void SelectRow(int row);
    int SelectedRow() const;
    void SelectionChanged();
    void StopAuto();
    bool HandleKey(QKeyEvent* e);

    const CDraughtsDiagram& m_tableGame;
    const CDraughtsDiagram* m_source; // the table's game, or the game chosen from a collection
    std::vector<StudyGame> m_collection;
    QComboBox* m_gameList = nullptr;
    QAction* m_open = nullptr;
    StudyServices m_services;
    std::unique_ptr<CChnBoardStudyImp> m_panel;
    QTreeWidget* m_list = nullptr;
    QLabel* m_label = nullptr;
    QAction* m_copy = nullptr;
    QImage m_pattern;
    bool m_rebuilding = false;
    bool m_autoPlaying = false;
};

} // namespace tavlero
