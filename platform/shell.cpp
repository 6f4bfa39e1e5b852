#include "platform/shell.h"

#include <QProcess>

namespace tavlero::platform {

bool ProcessShell::StartDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

} // namespace tavlero::platform
