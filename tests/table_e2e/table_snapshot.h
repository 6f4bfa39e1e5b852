#pragma once
// What the player sees of his table at one moment: the action buttons, both players' panels with their
// clocks, the turn, the move list and the open dialogs. Taken before and after something that should
// change nothing of it (a reconnection), the two compare equal once the time that passed in between is
// taken off the clocks of the player to move (Later).

#include "platform/table_state.h"
#include "rules/move_record.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

namespace tavlero::test {

class TableClient;

// One player's panel as the main view paints it.
struct PanelSnapshot {
    std::int32_t seat = -1;
    QString nickname;
    QString username;
    int headPicture = -1;
    int side = -1;
    int pieces = 0;
    int moveNumber = 0;
    int remainingTotal = 0;    // seconds
    int remainingMoveTime = 0; // seconds
    bool toMove = false;       // the turn indicator, and the clock that runs

    bool operator==(const PanelSnapshot&) const = default;
};

struct TableSnapshot {
    TableState state = TableState::kWaiting;
    std::map<int, bool> buttons; // enabled, by button id
    PanelSnapshot top;           // the other player
    PanelSnapshot bottom;        // the local user
    bool myTurn = false;         // the board takes the local player's move
    std::vector<MoveRecord> moves;
    // Every open dialog of the negotiation family: its kind, mode, buttons and text without the
    // countdown.
    QStringList dialogs;

    bool operator==(const TableSnapshot&) const = default;
};

TableSnapshot SnapshotOf(TableClient& client);
// The same table `seconds` later: the clocks of the player to move show that much less.
TableSnapshot Later(TableSnapshot snapshot, int seconds);

void PrintTo(const TableSnapshot& snapshot, std::ostream* out);

} // namespace tavlero::test
