#include "platform/shell.h"

#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavlero::platform {

namespace {

// A descriptor that becomes readable when the process ends; -1 with errno set when there is none.
int OpenProcessDescriptor(qint64 pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

} // namespace

ProcessShell::ProcessShell() = default;

ProcessShell::~ProcessShell() = default;

bool ProcessShell::StartDetached(const QString& program, const QStringList& arguments, ProgramEnded ended) {
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, QString(), &pid)) {
        return false;
    }
    if (!ended.call || ended.context == nullptr) {
        return true;
    }
    const int descriptor = OpenProcessDescriptor(pid);
    if (descriptor < 0) {
        if (errno == ESRCH) { // it has already ended
            QTimer::singleShot(0, ended.context.data(), std::move(ended.call));
        }
        return true;
    }
    auto* watch = new QSocketNotifier(descriptor, QSocketNotifier::Read, &m_watches);
    QObject::connect(watch, &QObject::destroyed, [descriptor] { ::close(descriptor); });
    // The descriptor stays readable: the watch ends at its first turn, whether the caller is still there
    // or not.
    QObject::connect(watch, &QSocketNotifier::activated, ended.context.data(), ended.call);
    QObject::connect(watch, &QSocketNotifier::activated, watch, [watch] {
        watch->setEnabled(false);
        watch->deleteLater();
    });
    return true;
}

} // namespace tavlero::platform
