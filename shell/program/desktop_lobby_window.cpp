/*
 * Brings the lobby forward by two independent routes, a bus call and an X11 window search, and
 * tries both where both are available.
 */
#include "shell/program/desktop_lobby_window.h"

#include "contract/bus_names.h"
#include "shell/program/x11_window_raise.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QVariantMap>

namespace tavlero {

QStringList LobbyTitles(const QString& setting) {
    QStringList titles;
    for (const QString& title : setting.split(u'|')) {
        // Blank parts do not use up the five places: "A||B" gives A and B, and a setting of bars
        // alone gives the default titles.
        if (!title.trimmed().isEmpty() && titles.size() < 5) {
            titles.push_back(title.trimmed());
        }
    }
    return titles.isEmpty() ? platform::DefaultLobbyTitles() : titles;
}

DesktopLobbyWindow::DesktopLobbyWindow(QDBusConnection bus, QStringList titles)
    : m_bus(std::move(bus)), m_titles(std::move(titles)) {}

void DesktopLobbyWindow::Raise() {
    if (m_bus.isConnected()) {
        // Not waited for: a lobby that is not there must not hold the table's window.
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(bus::kLobbyService),
                                                           QString::fromLatin1(bus::kLobbyPath),
                                                           QString::fromLatin1(bus::kApplicationInterface),
                                                           QStringLiteral("Activate"));
        call << QVariantMap{};
        // Keeps the bus from starting a lobby that is not running.
        call.setAutoStartService(false);
        m_bus.asyncCall(call);
    }
    // Only the xcb platform has X11 windows to search; elsewhere the bus call stands alone.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        RaiseX11WindowByTitle(m_titles);
    }
}

} // namespace tavlero
