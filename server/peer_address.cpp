/*
 * Asks the system for the address and port at the other end of a connected socket and words them
 * for the log, with a null address standing for a peer that cannot be told.
 */
#include "server/peer_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace tavlero::server {

ListenAddress PeerAddressOf(int descriptor) {
    // sockaddr_storage has room for either family, so one call serves IPv4 and IPv6 sockets.
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        return {};
    }
    const quint16 port = storage.ss_family == AF_INET6
                             ? ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port)
                             : ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    return {QHostAddress(reinterpret_cast<const sockaddr*>(&storage)), port};
}

QString PeerName(const ListenAddress& peer) {
    return peer.address.isNull() ? QStringLiteral("an unknown peer")
                                 : FormatListenAddress(peer.address, peer.port);
}

} // namespace tavlero::server
