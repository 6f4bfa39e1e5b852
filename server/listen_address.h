#pragma once
// "ADDR:PORT" on the command line: an IPv4 address, "localhost", or an IPv6 address in brackets.

#include <QHostAddress>
#include <QString>
#include <optional>

namespace tavlero::server {

struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
};

// nullopt for text that is not an address and a port from 0 to 65535.
std::optional<ListenAddress> ParseListenAddress(const QString& text);
// The form "listening on" prints: 127.0.0.1:4000 or [::1]:4000.
QString FormatListenAddress(const QHostAddress& address, quint16 port);

} // namespace tavlero::server
