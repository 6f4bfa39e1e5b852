#pragma once
// The hall button on this desktop: the lobby is asked on the session bus to come forward (it owns the
// lobby's bus name and answers the desktop's activation call), and on X11 the first top-level window
// whose title is one of the lobby's titles is also maximised and activated through the window manager,
// as a lobby that does not speak the bus still expects.

#include "platform/lobby_window.h"

#include <QDBusConnection>
#include <QStringList>

namespace tavlero {

class DesktopLobbyWindow final : public platform::LobbyWindow {
public:
    DesktopLobbyWindow(QDBusConnection bus, QStringList titles);
    void Raise() override;

private:
    QDBusConnection m_bus;
    QStringList m_titles;
};

// The titles of the registry store's setting, or the default ones; at most five, none empty.
QStringList LobbyTitles(const QString& setting);

} // namespace tavlero
