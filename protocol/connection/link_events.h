#pragma once
// What the frame's connection tells the owner of the table's state (the table model) about its link and
// about the server ending the table. The connection changes none of the table's game values itself; it
// says what happened, and the owner decides what that means for the game.

namespace tavlero {

class LinkEvents {
public:
    // A new connection is up: its sequence handshake is still to come.
    virtual void LinkUp() = 0;
    // An attempt failed or the line went silent: nobody's line counts as dropped any more, and no
    // handshake holds.
    virtual void LinkDown() = 0;
    // The server ended the table (3004, 3026).
    virtual void EndedByServer() = 0;
    // The connection gave up after its last attempt: the game is over.
    virtual void GaveUp() = 0;

protected:
    ~LinkEvents() = default;
};

} // namespace tavlero
