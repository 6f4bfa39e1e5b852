#include "shell/app/chess_game_client_app.h"

#include "shell/app/command_line.h"
#include "shell/app/desktop_registration.h"
#include "shell/app/registry_entries.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace tavlero {

AppEnvironment AppEnvironment::Current(const QStringList& arguments, platform::Registry* registry) {
    AppEnvironment env;
    env.arguments = arguments;
    if (QCoreApplication::instance() != nullptr) {
        env.executablePath = QCoreApplication::applicationFilePath();
    }
    env.dataHome = DesktopRegistration::UserDataHome();
    env.runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (env.runtimeDir.isEmpty()) {
        env.runtimeDir = QDir::tempPath();
    }
    env.registry = registry;
    return env;
}

CChessGameClientApp::CChessGameClientApp(AppEnvironment environment, AppHooks hooks)
    : m_env(std::move(environment)), m_hooks(std::move(hooks)) {}

CChessGameClientApp::~CChessGameClientApp() {
    ExitInstance();
}

QString CChessGameClientApp::CommandLine() const {
    return CommandLineOf(m_env.arguments);
}

QString CChessGameClientApp::InstanceLockPath() const {
    return m_env.runtimeDir + QLatin1Char('/') + QString::fromLatin1(kInstanceLockName) +
           QStringLiteral(".lock");
}

StartOutcome CChessGameClientApp::InitInstance() {
    // The libraries, the automation module and the shutdown monitor are made by the program before
    // this runs; from here on the order is the one the lobby and the desktop rely on.
    if (m_env.registry != nullptr) {
        WriteRegistryEntries(*m_env.registry, m_env.executablePath);
    }

    DesktopRegistration registration(m_env.dataHome, m_env.executablePath);
    switch (ScanRegistrationOption(CommandLine())) {
    case RegistrationOption::UnregServer:
        m_registrationOk = registration.Remove();
        return StartOutcome::Unregistered;
    case RegistrationOption::RegServer:
        m_registrationOk = registration.Install();
        return StartOutcome::Registered;
    case RegistrationOption::None:
        break;
    }

    // Registered again on every start, so a moved program keeps its association; nothing is written
    // when the files are current.
    m_registrationOk = registration.Install();
    m_offered = m_hooks.offerClassObject && m_hooks.offerClassObject();

    if (StartedForAutomation(m_env.arguments)) {
        return StartOutcome::WaitForLobby;
    }
    if (!TakeInstanceLock()) {
        return StartOutcome::AnotherInstance;
    }
    if (m_hooks.startReview) {
        m_hooks.startReview();
    }
    return StartOutcome::Review;
}

bool CChessGameClientApp::TakeInstanceLock() {
    QDir().mkpath(m_env.runtimeDir);
    m_instanceLock = std::make_unique<QLockFile>(InstanceLockPath());
    // A lock left by a program that died is stale and taken over; a live holder keeps it.
    m_instanceLock->setStaleLockTime(0);
    if (m_instanceLock->tryLock(0)) {
        return true;
    }
    m_instanceLock.reset();
    return false;
}

void CChessGameClientApp::ExitInstance() {
    if (m_instanceLock) {
        m_instanceLock->unlock();
        m_instanceLock.reset();
    }
}

} // namespace tavlero
