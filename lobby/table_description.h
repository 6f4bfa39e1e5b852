#pragma once
// The small text a person writes to describe a table for the lobby stand-in: one "key = value" per
// line, "#" starts a comment, and "person" may be given once per person.
//
//   server    = 127.0.0.1:6100          the game server (address:port)
//   me        = alice                   the local user's name (SetMe); myid = 1001 sets the id (SetMyID)
//   person    = 1001, alice, Alice, 0   id, user name, nick name, seat[, watcher[, headpic]]
//   watch     = player                  player, watcher or offline
//   subtype   = 1                       1 the 10x10 board, 2 the 8x8 board
//   gametype  = 7                       servicetype too
//   desk      = 12                      the table number; room = 3 the room number
//   seats     = 2
//   proxy     = socks5 127.0.0.1:1080 [user password]    none, socks4, socks5 or http
//   help      = http://…                advert = http://… (the game's advertisement page)
//   invite    = bob, 77                 after the window opens: a team invitation (Join_Team)
//   message   = hello                   after the window opens: an instant message
//   table     = /path/to/tavlero-table  the table client to start (default: the one beside the lobby)
//   level     = 5                       the computer opponent's level, 1 (a beginner wins) to 10
//   takebacks = yes                     whether the computer opponent grants take-backs (yes or no)

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavlero {

struct LobbyPerson {
    std::uint32_t id = 0;
    QString username;
    QString nickname;
    std::int16_t seat = 0;
    bool watcher = false;
    std::int16_t headpic = 0;
};

struct TableDescription {
    QString serverAddress = QStringLiteral("127.0.0.1");
    std::int16_t serverPort = 6100;
    std::optional<QString> me;
    std::optional<std::uint32_t> myId;
    std::vector<LobbyPerson> persons;
    std::int16_t watchStyle = 0; // 0 player, 1 watcher, 2 offline review
    std::int16_t servicetype = 1;
    std::int16_t gametype = 1;
    std::int16_t subtype = 1;
    std::int16_t desk = 1;
    std::int16_t room = 1;
    std::int16_t seats = 2;
    bool useProxy = false;
    std::int16_t proxyStyle = 0; // as SetProxyStyle takes it: 0 SOCKS4, 1 SOCKS5, 2 HTTP CONNECT
    QString proxyAddress;
    std::int16_t proxyPort = 0;
    QString proxyUser;
    QString proxyPassword;
    QString helpUrl;
    QString advertUrl;
    std::optional<std::pair<QString, std::int32_t>> invite;
    QString message;
    QString tableProgram;
    // The computer opponent seated at the table; its program takes them as options.
    std::optional<int> opponentLevel;
    bool opponentTakeBacks = false;
};

inline constexpr int kLowestLevel = 1;
inline constexpr int kHighestLevel = 10;

struct DescriptionParse {
    std::optional<TableDescription> description;
    QString error; // "line 3: ..." when refused
};

DescriptionParse ParseTableDescription(const QString& text);

// The computer opponent's options for its command line, the level first when there is one:
// "--level 5 --takebacks accept".
QStringList OpponentOptions(const TableDescription& description);

} // namespace tavlero
