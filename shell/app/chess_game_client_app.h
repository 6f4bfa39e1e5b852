#pragma once
// The program's start-up: the registry entries, the registration options, the wait for the lobby, or
// the single-instance lock and the standalone review of a record. What the start-up needs of the
// running program (the automation object on the bus, the review) comes in as hooks, so the order and
// the choices can run in a test without a bus or a window.

#include "platform/registry.h"

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tavlero {

inline constexpr const char* kInstanceLockName = "ZUVuzuviraDaru";

struct AppEnvironment {
    QStringList arguments;  // the command line after the program's name
    QString executablePath; // the running executable, full path
    QString dataHome;       // where the desktop registration goes
    QString runtimeDir;     // where the single-instance lock lies
    platform::Registry* registry = nullptr;

    // The environment of this process: XDG_DATA_HOME and XDG_RUNTIME_DIR (or their usual stand-ins).
    static AppEnvironment Current(const QStringList& arguments, platform::Registry* registry);
};

struct AppHooks {
    // Offers the automation object to lobbies (on the session bus). False when it cannot be offered.
    std::function<bool()> offerClassObject;
    // The standalone review of the command line's record.
    std::function<void()> startReview;
};

enum class StartOutcome {
    Registered,      // RegServer done: end
    Unregistered,    // UnregServer done: end
    AnotherInstance, // a user start while another one runs: end quietly
    WaitForLobby,    // started by the lobby: run and wait for its calls
    Review,          // a user start: the review ran; run while its window is open
};

class CChessGameClientApp {
public:
    CChessGameClientApp(AppEnvironment environment, AppHooks hooks);
    ~CChessGameClientApp();
    CChessGameClientApp(const CChessGameClientApp&) = delete;
    CChessGameClientApp& operator=(const CChessGameClientApp&) = delete;

    StartOutcome InitInstance();
    // Releases the single-instance lock when this program holds it.
    void ExitInstance();

    QString CommandLine() const;
    bool HoldsInstanceLock() const { return m_instanceLock && m_instanceLock->isLocked(); }
    QString InstanceLockPath() const;
    // Whether registering on this start worked (step of every normal start, and RegServer).
    bool RegistrationOk() const { return m_registrationOk; }
    // Whether the automation object could be offered to lobbies on this start.
    bool Offered() const { return m_offered; }

private:
    bool TakeInstanceLock();

    AppEnvironment m_env;
    AppHooks m_hooks;
    std::unique_ptr<QLockFile> m_instanceLock;
    bool m_registrationOk = false;
    bool m_offered = false;
};

} // namespace tavlero
