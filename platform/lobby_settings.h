#pragma once
// What the lobby tells the table before it opens: the server, the proxy, the table's numbers and
// parameters, the pages. Texts are kept as the lobby's GBK bytes.

#include <cstdint>
#include <string>

namespace tavlero {

struct LobbySettings {
    std::string serverAddress;
    std::int16_t serverPort = 0; // as the lobby gave it; widened with its sign when connecting

    bool useProxy = false;
    std::int16_t proxyStyle = 0;
    bool proxyHasPassword = false;
    std::string proxyAddress;
    std::int16_t proxyPort = 0; // widened with its sign like the server port
    std::string proxyUser;
    std::string proxyPassword; // held in memory only, never written or shown

    std::int16_t seatCount = 0; // SetSeatNum; a draughts table has 2
    std::int16_t tableNumber = 0;
    std::int16_t roomNumber = 0;
    std::int16_t servicetype = 0;
    std::int16_t gametype = 0;
    std::int16_t subtype = 0; // 2 selects the 8x8 board

    std::string advertUrl;
    std::string helpUrl;
};

} // namespace tavlero
