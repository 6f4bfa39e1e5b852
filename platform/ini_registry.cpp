/*
 * Passes registry calls to one QSettings object in INI format. Changes are held in memory and
 * written when QSettings syncs: on sync(), on destruction, or from Qt's event loop.
 */
#include "platform/ini_registry.h"

#include <QStandardPaths>

namespace tavlero::platform {

IniRegistry::IniRegistry() : IniRegistry(defaultPath()) {}

IniRegistry::IniRegistry(const QString& path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

IniRegistry::~IniRegistry() {
    m_settings->sync();
}

QString IniRegistry::defaultPath() {
    // GenericConfigLocation leaves out the organisation and application names, so the path does
    // not depend on them.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tavlero/registry.ini";
}

QString IniRegistry::path() const {
    return m_settings->fileName();
}

QVariant IniRegistry::value(const QString& key, const QVariant& fallback) const {
    return m_settings->value(key, fallback);
}

void IniRegistry::setValue(const QString& key, const QVariant& value) {
    m_settings->setValue(key, value);
}

void IniRegistry::remove(const QString& key) {
    m_settings->remove(key);
}

bool IniRegistry::contains(const QString& key) const {
    return m_settings->contains(key);
}

bool IniRegistry::sync() {
    // QSettings::sync returns nothing, so a failure shows only in the status read after it.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace tavlero::platform
