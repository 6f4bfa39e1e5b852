#pragma once
// What a screen reader is told of the board: its name, the position and the last move as text, the
// square under the keyboard cursor, and announcements of moves, requests and results. The toolkit's
// accessibility bridge finds the interface through the factory installed here.

#include <QAccessibleWidget>

namespace tavlero {

class CBaseBoard;

class BoardAccessible final : public QAccessibleWidget {
public:
    explicit BoardAccessible(CBaseBoard* board);
    QString text(QAccessible::Text t) const override;

private:
    const CBaseBoard& Board() const;
};

// Makes the toolkit use BoardAccessible for every board; once per program is enough, again is harmless.
void InstallBoardAccessibility();

} // namespace tavlero
