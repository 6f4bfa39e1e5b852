/*
 * Copies what a live table shows into plain values that a test can compare and print. SnapshotOf
 * collects buttons, panels, moves and dialogs from the client, and the copies stay as they are
 * while the game goes on. A test can pass an earlier snapshot through Later and expect it to equal
 * a fresh one. GoogleTest finds PrintTo by its name and signature and uses it when such a
 * comparison fails.
 */
#include "tests/table_e2e/table_snapshot.h"

#include "platform/gbk.h"
#include "players/player_manager.h"
#include "table/button_ids.h"
#include "table/negotiation_dialog.h"
#include "tests/table_e2e/table_client.h"

#include <QRegularExpression>
#include <algorithm>
#include <typeinfo>

namespace tavlero::test {

namespace {

PanelSnapshot PanelOf(TableClient& client, const ClockPanel& clock) {
    PanelSnapshot panel;
    const GameClock& clocks = client.Model().Clock();
    panel.seat = clock.seat;
    panel.moveNumber = clock.moveNumber;
    panel.remainingTotal = clocks.RemainingTotal(clock);
    panel.remainingMoveTime = clocks.RemainingMoveTime(clock);
    // The clock's own answer counts only during play. Later relies on this flag, so a table that
    // is not playing keeps its times unchanged.
    panel.toMove = client.Context().TableState == TableState::kPlaying && clocks.IsToMove(clock);
    const CPlayerManager* players = client.Model().Registry();
    const TablePerson* person =
        players != nullptr ? players->GetSeated(static_cast<std::int16_t>(clock.seat)) : nullptr;
    // With no registry or an empty seat the defaults stay: empty names, side -1 and no pieces,
    // beside the seat and clock values already filled in.
    if (person != nullptr) {
        panel.nickname = FromGbk(person->nickname);
        panel.username = FromGbk(person->username);
        panel.headPicture = person->headpicid;
        panel.side = person->side;
        if (person->side == 0 || person->side == 1) {
            panel.pieces = client.Model().Diagram().CountPieces(person->side);
        }
    }
    return panel;
}

// "[12]text" and "text[12]" show the same dialog as "[30]text".
QString WithoutCountdown(QString text) {
    // The anchors limit the match to the two ends: "[12]Draw?" becomes "Draw?", while "move [12]
    // again" keeps its number.
    static const QRegularExpression countdown(QStringLiteral("^\\[\\d+\\]|\\[\\d+\\]$"));
    return text.remove(countdown);
}

QString DialogOf(const CNegotiationDialog& dialog) {
    QStringList captions;
    for (const CNegotiationDialog::ButtonSpec& button : dialog.ButtonLayout()) {
        captions << button.caption;
    }
    // typeid gives the dialog's actual class, but the spelling of its name depends on the
    // compiler, so these strings are for comparing within one build. The several-argument arg()
    // fills all places in one pass, so a "%1" in a dialog's text stays as it is.
    return QStringLiteral("%1 %2 [%3] %4")
        .arg(QString::fromLatin1(typeid(dialog).name()),
             dialog.RequestMode() ? QStringLiteral("request") : QStringLiteral("answer"),
             captions.join(QLatin1Char('/')), WithoutCountdown(dialog.ShownText()));
}

void PrintPanel(const char* name, const PanelSnapshot& p, std::ostream& out) {
    out << "  " << name << ": seat " << p.seat << " " << p.nickname.toStdString() << " ["
        << p.username.toStdString() << "] head " << p.headPicture << " side " << p.side << " pieces "
        << p.pieces << " move " << p.moveNumber << " total " << p.remainingTotal << " s, move time "
        << p.remainingMoveTime << " s" << (p.toMove ? ", to move" : "") << "\n";
}

} // namespace

TableSnapshot SnapshotOf(TableClient& client) {
    TableSnapshot s;
    s.state = client.Context().TableState;
    for (int id : {button::kStart, button::kSwap, button::kTakeBack, button::kResign, button::kDraw,
                   button::kSave, button::kRecord, button::kLoad}) {
        s.buttons[id] = client.Buttons().IsButtonEnabled(id);
    }
    s.top = PanelOf(client, client.Model().Clock().Top());
    s.bottom = PanelOf(client, client.Model().Clock().Bottom());
    s.myTurn = client.MyTurn();
    s.moves = client.Board().GetPosition().Moves();
    for (const CNegotiationDialog* dialog : client.Open<CNegotiationDialog>()) {
        s.dialogs << DialogOf(*dialog);
    }
    // Qt promises no order for top-level widgets; sorting keeps the same dialogs equal in two
    // snapshots.
    s.dialogs.sort();
    return s;
}

TableSnapshot Later(TableSnapshot snapshot, int seconds) {
    for (PanelSnapshot* panel : {&snapshot.top, &snapshot.bottom}) {
        if (panel->toMove) {
            // Clamped at zero: 3 seconds left, taken 5 seconds later, gives 0 and not -2.
            panel->remainingTotal = std::max(panel->remainingTotal - seconds, 0);
            panel->remainingMoveTime = std::max(panel->remainingMoveTime - seconds, 0);
        }
    }
    return snapshot;
}

void PrintTo(const TableSnapshot& s, std::ostream* out) {
    *out << "\n  state " << static_cast<int>(s.state) << (s.myTurn ? ", the local player's move" : "")
         << "\n  buttons:";
    // The map is ordered, so buttons print by ascending id, with + for enabled and - for disabled.
    for (const auto& [id, enabled] : s.buttons) {
        *out << " " << id << (enabled ? "+" : "-");
    }
    *out << "\n";
    PrintPanel("top", s.top, *out);
    PrintPanel("bottom", s.bottom, *out);
    *out << "  moves:";
    for (const MoveRecord& m : s.moves) {
        *out << " " << m.from << "-" << m.to;
    }
    *out << "\n";
    for (const QString& d : s.dialogs) {
        *out << "  dialog: " << d.toStdString() << "\n";
    }
}

} // namespace tavlero::test
