#pragma once
// The registry store as an INI file (QSettings), by default tavlero/registry.ini in the user's config
// folder. QSettings writes the file through a temporary file and a rename, so it is never left half
// written.

#include "platform/registry.h"

#include <QSettings>
#include <memory>

namespace tavlero::platform {

class IniRegistry final : public Registry {
public:
    // The store at the default place in the config folder.
    IniRegistry();
    explicit IniRegistry(const QString& path);
    ~IniRegistry() override;

    // <config folder>/tavlero/registry.ini, the config folder as the environment gives it at this moment.
    static QString defaultPath();
    QString path() const;

    QVariant value(const QString& key, const QVariant& fallback = {}) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;
    bool sync() override;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace tavlero::platform
