/*
 * Turns text into an address and port and back, with brackets around an IPv6 address so that its
 * own colons stay apart from the one before the port.
 */
#include "server/listen_address.h"

namespace tavlero::server {

std::optional<ListenAddress> ParseListenAddress(const QString& text) {
    // The last colon is the one before the port: [::1]:4000 splits into [::1] and 4000. A colon at
    // index 0 leaves no host.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) {
        return std::nullopt;
    }
    QString host = text.left(colon);
    const QString portText = text.mid(colon + 1);
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    // toUInt would accept a leading plus sign, which the digit test turns away.
    if (!ok || port > 65535 || portText.isEmpty() || !portText.front().isDigit()) {
        return std::nullopt;
    }
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
    } else if (host.contains(QLatin1Char(':'))) {
        return std::nullopt; // an IPv6 address needs its brackets
    }
    QHostAddress address;
    if (host == QLatin1String("localhost")) {
        address = QHostAddress(QHostAddress::LocalHost);
    } else if (!address.setAddress(host)) {
        return std::nullopt;
    }
    return ListenAddress{address, static_cast<quint16>(port)};
}

QString FormatListenAddress(const QHostAddress& address, quint16 port) {
    return address.protocol() == QAbstractSocket::IPv6Protocol
               ? QStringLiteral("[%1]:%2").arg(address.toString()).arg(port)
               : QStringLiteral("%1:%2").arg(address.toString()).arg(port);
}

} // namespace tavlero::server
