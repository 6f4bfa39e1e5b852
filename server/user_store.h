#pragma once
// Users and their scores, kept in a database created on first open; names are kept as the GBK bytes
// the wire carries.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavlero::server {

// The person fields the server keeps; a PersonWireRecord is filled from them.
struct UserRecord {
    std::uint32_t id = 0;
    std::string username; // GBK, at most 33 bytes
    std::string nickname; // GBK, at most 33 bytes
    std::int16_t sex = 0;
    std::int16_t headpicid = 0;
    std::int16_t ismember = 0;
    std::int16_t level = 0;
    std::int16_t priority = 0;
    std::int16_t forbidtype = 0;
    std::int32_t wealth = 0;
    std::int32_t money = 0;
    std::int32_t groupid = 0;
    std::int32_t link_num = 0;
    std::int32_t break_num = 0;
    std::int32_t startgame_num = 0;
    std::int32_t forceexit_num = 0;
    std::int16_t is_permit_watch = 1;
    std::int32_t gamescore = 0;
    std::int32_t winnum = 0;
    std::int32_t losenum = 0;
    std::int32_t equalnum = 0;
    std::int16_t score_level = 0;

    bool operator==(const UserRecord&) const = default;
};

struct UserTotals {
    std::int32_t gamescore = 0;
    std::int32_t winnum = 0;
    std::int32_t losenum = 0;
    std::int32_t equalnum = 0;

    bool operator==(const UserTotals&) const = default;
};

// One finished game as it is written: per seat the user, the points of this game and which count
// grows (won, lost or drawn).
struct FinishedGame {
    enum class Count { kWin, kLoss, kDraw };
    std::int16_t table = 0;
    std::array<std::uint32_t, 2> userId{};
    std::array<std::int32_t, 2> points{};
    std::array<Count, 2> count{Count::kDraw, Count::kDraw};
    std::int16_t reason = 0; // the result message's reason; 0 for an agreed draw
    std::int32_t moveCount = 0;
    // Names this game among all games of all servers on the database (0: none). A write of a keyed
    // game that is tried again after its outcome was lost (the connection went during the commit) is
    // not counted twice.
    std::uint64_t key = 0;
};

// The users and the finished games. Open picks the kind of database from the address: a
// "postgresql://" or "postgres://" address is a PostgreSQL database that several servers may share,
// anything else the path of an embedded SQLite file (":memory:" for a private one). Both keep the same
// tables and behave the same; every statement binds its values.
//
// One store may be called from several threads: each call holds the store's connection for its
// duration. A thread that wants its calls to run side by side with other threads' opens a store of its
// own on the same address (each holds its own connection; SQLite waits for the other writer a while).
class UserStore {
public:
    // nullptr with `error` set when the database cannot be opened, holds something else or was made by
    // a newer server.
    static std::unique_ptr<UserStore> Open(const std::string& address, std::string* error);
    static bool IsPostgresAddress(const std::string& address);
    virtual ~UserStore() = default;
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    // Refuses id 0, a duplicate id, an empty name, a name over 33 bytes or one holding a zero byte.
    virtual bool AddUser(const UserRecord& user, std::string* error) = 0;
    virtual std::optional<UserRecord> Find(std::uint32_t id) = 0;
    // Every user in id order.
    virtual std::vector<UserRecord> List() = 0;

    // Adds the game's points and counts to both users and stores the game, in one transaction; the
    // totals afterwards, seat 0 then seat 1. The points are added in the database, so games finishing at
    // once through other stores on the same database all count. A game whose key is stored already is
    // not added again: its users' totals are answered. nullopt (and nothing written) when either user
    // is missing or the database refuses.
    virtual std::optional<std::array<UserTotals, 2>> RecordGame(const FinishedGame& game,
                                                                std::string* error) = 0;

    // A user's avatar in the avatar show: a file name of the lobby's avatar folder (GBK, at most 71 bytes)
    // and its kind (1 a movie, any other a picture). Refuses an unknown user and a name that is empty,
    // too long or not a plain file name.
    virtual bool SetAvatar(std::uint32_t id, const std::string& file, std::int16_t kind,
                           std::string* error) = 0;
    static bool AvatarNameOk(const std::string& file);
    struct Avatar {
        std::string file;
        std::int16_t kind = 0;
    };
    virtual std::optional<Avatar> FindAvatar(std::uint32_t id) = 0;

    // The number of games stored, for the command line and the tests.
    virtual std::int64_t GameCount() = 0;

protected:
    UserStore() = default;
};

} // namespace tavlero::server
