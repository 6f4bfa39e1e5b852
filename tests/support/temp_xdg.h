#pragma once
// Fresh, empty XDG folders (config, data, cache, runtime) and HOME for one test, removed afterwards. The
// environment is restored when the object goes away.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <utility>
#include <vector>

namespace tavlero::test {

class TempXdg {
public:
    TempXdg();
    TempXdg(const TempXdg&) = delete;
    TempXdg& operator=(const TempXdg&) = delete;
    ~TempXdg();

    QString root() const { return m_root.path(); }
    QString configHome() const { return root() + "/config"; }
    QString dataHome() const { return root() + "/data"; }
    QString cacheHome() const { return root() + "/cache"; }
    QString runtimeDir() const { return root() + "/runtime"; }
    QString home() const { return root() + "/home"; }

private:
    void set(const char* name, const QString& value);

    QTemporaryDir m_root;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

} // namespace tavlero::test
