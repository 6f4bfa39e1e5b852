#include "shell/app/registry_entries.h"

namespace tavlero {

namespace {

// One key is one write made durable; a store that cannot be written fails here.
bool Put(platform::Registry& registry, const char* key, const QVariant& value) {
    registry.setValue(QString::fromLatin1(key), value);
    return registry.sync();
}

} // namespace

void WriteRegistryEntries(platform::Registry& registry, const QString& executablePath) {
    registry.setValue(QString::fromLatin1(registry_key::kMajorVersion), QVariant::fromValue<qint32>(1));
    registry.setValue(QString::fromLatin1(registry_key::kMinorVersion), QVariant::fromValue<qint32>(0));
    registry.setValue(QString::fromLatin1(registry_key::kGamePath), executablePath);
    registry.sync();

    if (!Put(registry, registry_key::kDefaultIcon, executablePath)) {
        return;
    }
    if (!Put(registry, registry_key::kOpenCommand, executablePath + QStringLiteral(" \"%1\""))) {
        return;
    }
    Put(registry, registry_key::kDraClass, QString::fromLatin1(kRecordClass));
}

} // namespace tavlero
