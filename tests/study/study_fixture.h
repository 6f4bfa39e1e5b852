#pragma once
// A study dialog over a table game of the test's own: the build's skin, virtual time, recorded sounds,
// the user's settings, and a route chooser that answers from the test. Helpers play moves at the table
// and click the study board at the pixels where it draws a square.

#include "rules/diagram.h"
#include "rules/draughts_rules.h"
#include "rules/move_applier.h"
#include "skin/settings.h"
#include "skin/skin_manager.h"
#include "study/dialog_manual.h"
#include "tests/support/qt_app.h"
#include "tests/support/recording_sound.h"
#include "tests/support/test_mouse.h"
#include "tests/support/virtual_clock.h"

#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace tavlero::test {

class FakeRouteChooser final : public StudyRouteChooser {
public:
    // Called while the choice is open, with the routes and the preview; its result is the answer.
    std::function<int(const std::vector<std::vector<int>>&,
                      const std::function<void(const std::vector<int>&)>&)>
        answer;
    int asked = 0;

    int ChooseRoute(const std::vector<std::vector<int>>& routes,
                    const std::function<void(const std::vector<int>&)>& preview) override {
        ++asked;
        return answer ? answer(routes, preview) : 0;
    }
};

// The table's game: a position model moved on by the table's own rules.
class TableGame {
public:
    explicit TableGame(std::int16_t subtype)
        : diagram(GetDimension(subtype)), rules(GetDimension(subtype)), applier(diagram, rules) {
        applier.StartGame();
    }
    // Plays the listed route of from→to for the side to move; throws when it is not a legal move.
    void Play(int from, int to, int routeIndex = 0) {
        MoveRecord r;
        r.from = from;
        r.to = to;
        r.side = static_cast<std::int16_t>(m_side);
        r.routeIndex = static_cast<std::int16_t>(routeIndex);
        r.pieceKind = IsKing(diagram.Current()[from]) ? kPieceKindKing : kPieceKindMan;
        if (!applier.ApplyMove(r, SeatView{})) {
            throw std::runtime_error("not a legal move at the table: " + std::to_string(from) + "-" +
                                     std::to_string(to));
        }
        m_side = 1 - m_side;
    }

    CDraughtsDiagram diagram;
    CDraughtsRules rules;
    MoveApplier applier;

private:
    int m_side = 0;
};

// Two seats; the local user in `localSeat`, seat 0 moving first with side 0.
inline StudyTableFacts TwoSeats(std::int16_t subtype, std::int16_t localSeat = 0) {
    StudyTableFacts facts;
    facts.subtype = subtype;
    facts.firstMoveSeat = 0;
    facts.bottomSide = 0;
    facts.seatCount = 2;
    const auto other = static_cast<std::int16_t>(1 - localSeat);
    const auto name = [](std::int16_t side) { return std::string(side == 0 ? "白方棋手" : "黑方棋手"); };
    facts.seats = {StudySeat{name(localSeat), localSeat, localSeat}, StudySeat{name(other), other, other}};
    facts.date = "2026.12.19";
    return facts;
}

class StudyFixture {
public:
    explicit StudyFixture(std::int16_t subtype = 1) : table(subtype) {
        EnsureQtApp();
        if (!skin.LoadSkin(SkinEnvironment{subtype, TAVLERO_TEST_PROGRAM_DIR, 1024})) {
            throw std::runtime_error("the build's skin is missing: build tavlero_artwork first");
        }
        settings.sound = 1;
    }

    StudyServices Services() { return StudyServices{clock, sound, settings, skin, routes}; }

    // Opens a study dialog on the table game as it is now.
    CDialogManual& Open(StudyTableFacts facts) {
        // Owned by the window it is opened over, as at the table.
        dialog = new CDialogManual(table.diagram, facts, Services(), QSize(1280, 1024), &owner);
        dialog->show();
        return *dialog;
    }
    CDialogManual& Open() {
        return Open(TwoSeats(table.diagram.GetDimensionInForce().GetLineCount() == 8 ? 2 : 1));
    }

    CChnChessBoardStudy& board() { return *dialog->Board(); }
    QTreeWidget& list() { return *dialog->List(); }
    QStringList Lines() {
        QStringList out;
        for (int i = 0; i < list().topLevelItemCount(); ++i) {
            out << list().topLevelItem(i)->text(0);
        }
        return out;
    }
    QString SelectedLine() {
        const auto selected = list().selectedItems();
        return selected.isEmpty() ? QString() : selected.front()->text(0);
    }
    void Press(int buttonId) { mouse.Click(*dialog->Button(buttonId), {10, 10}); }
    void ClickSquare(int square) { mouse.Click(board(), board().SquareCentre(square)); }
    void HoverSquare(int square) { mouse.Move(board(), board().SquareCentre(square)); }
    void ClickLine(int row) {
        QTreeWidgetItem* item = list().topLevelItem(row);
        const QRect r = list().visualItemRect(item);
        mouse.Click(*list().viewport(), r.center());
    }

    TableGame table;
    CSkinManager skin;
    TableSettings settings;
    VirtualClock clock;
    RecordingSound sound;
    FakeRouteChooser routes;
    TestMouse mouse;
    QWidget owner;
    QPointer<CDialogManual> dialog;
};

} // namespace tavlero::test
