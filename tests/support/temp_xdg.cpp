/*
 * Points the XDG variables and HOME at new folders below one temporary root, and keeps the
 * previous value of each in a list that the destructor walks to put the environment back.
 */
#include "tests/support/temp_xdg.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace tavlero::test {

TempXdg::TempXdg() {
    if (!m_root.isValid()) {
        throw std::runtime_error("cannot create a temporary folder for the test");
    }
    for (const QString& dir : {configHome(), dataHome(), cacheHome(), runtimeDir(), home()}) {
        QDir().mkpath(dir);
    }
    // Qt insists on a private runtime folder.
    QFile::setPermissions(runtimeDir(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    set("XDG_CONFIG_HOME", configHome());
    set("XDG_DATA_HOME", dataHome());
    set("XDG_CACHE_HOME", cacheHome());
    set("XDG_RUNTIME_DIR", runtimeDir());
    set("HOME", home());
}

TempXdg::~TempXdg() {
    // Newest first, so that if a name were set twice the oldest value would be the one left
    // standing.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second.has_value()) {
            qputenv(it->first.constData(), *it->second);
        } else {
            qunsetenv(it->first.constData());
        }
    }
}

void TempXdg::set(const char* name, const QString& value) {
    std::optional<QByteArray> old;
    if (qEnvironmentVariableIsSet(name)) {
        old = qgetenv(name);
    }
    // A variable that was not set is kept as nullopt, so the destructor unsets it instead of
    // leaving an empty string.
    m_saved.emplace_back(QByteArray(name), old);
    qputenv(name, QFile::encodeName(value));
}

} // namespace tavlero::test
