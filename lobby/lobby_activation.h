#pragma once
// The lobby's answer to the desktop's activation call (org.freedesktop.Application), which a table's
// hall button sends to bring the lobby forward. This lobby has no window of its own: it says so on its
// output, where its user reads it.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariantList>
#include <QVariantMap>

namespace tavlero {

class LobbyActivation final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit LobbyActivation(QTextStream& out);
    // Owns the lobby's bus name and serves the object; false when another lobby has the name already.
    bool Register(QDBusConnection bus);
    int Activations() const { return m_activations; }

public Q_SLOTS:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& name, const QVariantList& parameter, const QVariantMap& platformData);

private:
    QTextStream& m_out;
    int m_activations = 0;
};

} // namespace tavlero
