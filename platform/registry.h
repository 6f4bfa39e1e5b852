#pragma once
// The key/value store that takes the place of registry keys. Keys are paths with "/" between the parts
// ("SoftWare/Vessmark/GamePath"); unlike the Windows registry they are case-sensitive.

#include <QString>
#include <QVariant>

namespace tavlero::platform {

class Registry {
public:
    virtual ~Registry() = default;
    virtual QVariant value(const QString& key, const QVariant& fallback = {}) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const = 0;
    // Writes pending changes; false when the store could not be written.
    virtual bool sync() = 0;
};

} // namespace tavlero::platform

namespace tavlero::registry_key {
// Written by the lobby when it starts, read by the table: the lobby's installation folder.
inline constexpr const char* kLobbyAppPath = "SoftWare/Vessmark/AppPath";
} // namespace tavlero::registry_key
