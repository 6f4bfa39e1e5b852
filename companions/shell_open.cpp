#include "companions/shell_open.h"

#include <QDesktopServices>

namespace tavlero {

bool ShellOpen::IsWebPage(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

bool ShellOpen::Open(const QUrl& url) {
    return IsWebPage(url) && OpenWebPage(url);
}

bool DesktopShellOpen::OpenWebPage(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace tavlero
