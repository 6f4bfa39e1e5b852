#pragma once
// Finding another program's top-level window by its title on X11 and asking the window manager to
// maximise and activate it (the EWMH client messages a pager sends).

#include <QStringList>

namespace tavlero {

// False when no managed window has one of the titles, or the display is not X11.
bool RaiseX11WindowByTitle(const QStringList& titles);

} // namespace tavlero
