#include "lobby/lobby_activation.h"

#include "contract/bus_names.h"

namespace tavlero {

LobbyActivation::LobbyActivation(QTextStream& out) : m_out(out) {}

bool LobbyActivation::Register(QDBusConnection bus) {
    if (!bus.registerService(QString::fromLatin1(bus::kLobbyService))) {
        return false;
    }
    return bus.registerObject(QString::fromLatin1(bus::kLobbyPath), this, QDBusConnection::ExportAllSlots);
}

void LobbyActivation::Activate(const QVariantMap&) {
    ++m_activations;
    m_out << "Activate: the table asks for the lobby\n";
    m_out.flush();
}

// The lobby opens nothing and has no actions; the calls are answered so that a desktop that sends them
// gets no error.
void LobbyActivation::Open(const QStringList&, const QVariantMap&) {}
void LobbyActivation::ActivateAction(const QString&, const QVariantList&, const QVariantMap&) {}

} // namespace tavlero
