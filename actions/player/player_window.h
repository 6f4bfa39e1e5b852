#pragma once
// The action player's window: the animation over the playing rectangle with the sender's message,
// see-through around the picture when the action is windowless.

#include "actions/player_command.h"

#include <QWidget>

class QMovie;

namespace tavlero {

class ActionPlayerWindow final : public QWidget {
public:
    // At most this long on the screen, whatever the animation says.
    static constexpr int kLongestShowMs = 6000;

    explicit ActionPlayerWindow(const PlayerCommand& command);
    // False when the file is no animation this player can show (a movie of another kind, say).
    bool Start();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void Finish();

    PlayerCommand m_command;
    QMovie* m_movie = nullptr;
    int m_frames = 0;
};

} // namespace tavlero
