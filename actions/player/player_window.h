#pragma once
// The action player's window: the animation over the playing rectangle with the sender's message. A
// windowless action shows only its picture: see-through where a compositor blends windows, and cut to
// the picture's shape, frame by frame, where none does (an unblended see-through window shows black).

#include "actions/player_command.h"

#include <QImage>
#include <QWidget>

class QMovie;

namespace tavlero {

class ActionPlayerWindow final : public QWidget {
public:
    ActionPlayerWindow(const PlayerCommand& command, bool compositorRuns);
    // False when the file is no animation this player can show (a movie of another kind, say).
    bool Start();
    // The rectangle it plays over: the command's, at most kLargestShowSide on a side about its centre.
    static QRect PlayingRect(const QRect& asked);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void Compose();
    void Finish();

    PlayerCommand m_command;
    bool m_seeThrough = false; // windowless: only the picture is shown
    bool m_blended = false;    // see-through by the compositor, not by a shape
    QMovie* m_movie = nullptr;
    QImage m_picture; // the frame as shown, with the message
};

} // namespace tavlero
