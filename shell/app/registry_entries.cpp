#include "shell/app/registry_entries.h"

namespace tavlero {

namespace {

// True when the store already holds the value (as the store keeps it, in text), so nothing is written:
// every start writes these keys, and a program that did not move finds them all in place.
bool Holds(const platform::Registry& registry, const char* key, const QVariant& value) {
    const QString name = QString::fromLatin1(key);
    return registry.contains(name) && registry.value(name).toString() == value.toString();
}

// One key is one write made durable; a store that cannot be written fails here.
bool Put(platform::Registry& registry, const char* key, const QVariant& value) {
    if (Holds(registry, key, value)) {
        return true;
    }
    registry.setValue(QString::fromLatin1(key), value);
    return registry.sync();
}

} // namespace

void WriteRegistryEntries(platform::Registry& registry, const QString& executablePath) {
    const QVariant major = QVariant::fromValue<qint32>(1);
    const QVariant minor = QVariant::fromValue<qint32>(0);
    if (!Holds(registry, registry_key::kMajorVersion, major) ||
        !Holds(registry, registry_key::kMinorVersion, minor) ||
        !Holds(registry, registry_key::kGamePath, executablePath)) {
        registry.setValue(QString::fromLatin1(registry_key::kMajorVersion), major);
        registry.setValue(QString::fromLatin1(registry_key::kMinorVersion), minor);
        registry.setValue(QString::fromLatin1(registry_key::kGamePath), executablePath);
        registry.sync();
    }

    if (!Put(registry, registry_key::kDefaultIcon, executablePath)) {
        return;
    }
    if (!Put(registry, registry_key::kOpenCommand, executablePath + QStringLiteral(" \"%1\""))) {
        return;
    }
    Put(registry, registry_key::kDraClass, QString::fromLatin1(kRecordClass));
}

} // namespace tavlero
