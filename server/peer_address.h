#pragma once
// Where a connected socket's peer is: its address and port, for the caps per address and for the log.

#include "server/listen_address.h"

namespace tavlero::server {

// A null address (port 0) when the socket's peer is not known.
ListenAddress PeerAddressOf(int descriptor);
// "ADDR:PORT" as the log names a peer (FormatListenAddress), or "an unknown peer".
QString PeerName(const ListenAddress& peer);

} // namespace tavlero::server
