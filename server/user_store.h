#pragma once
// Users and their scores in an embedded SQLite database file, created on first open. Every statement
// binds its values; names are kept as the GBK bytes the wire carries.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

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
};

class UserStore {
public:
    // Opens or creates the database at `path` (":memory:" for a private one). nullptr with `error` set
    // when the file cannot be opened or holds something else.
    static std::unique_ptr<UserStore> Open(const std::string& path, std::string* error);
    ~UserStore();
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    // Refuses id 0, a duplicate id, an empty name, a name over 33 bytes or one holding a zero byte.
    bool AddUser(const UserRecord& user, std::string* error);
    std::optional<UserRecord> Find(std::uint32_t id);
    // Every user in id order.
    std::vector<UserRecord> List();

    // Adds the game's points and counts to both users and stores the game, in one transaction; the
    // totals afterwards, seat 0 then seat 1. nullopt (and nothing written) when either user is missing
    // or the database refuses.
    std::optional<std::array<UserTotals, 2>> RecordGame(const FinishedGame& game, std::string* error);

    // A user's avatar in the avatar show: a file name of the lobby's avatar folder (GBK, at most 71 bytes)
    // and its kind (1 a movie, any other a picture). Refuses an unknown user and a name that is empty,
    // too long or not a plain file name.
    bool SetAvatar(std::uint32_t id, const std::string& file, std::int16_t kind, std::string* error);
    static bool AvatarNameOk(const std::string& file);
    struct Avatar {
        std::string file;
        std::int16_t kind = 0;
    };
    std::optional<Avatar> FindAvatar(std::uint32_t id);

    // The number of games stored, for the command line and the tests.
    std::int64_t GameCount();

    // Only Open makes one; the key keeps the constructor to it.
    struct OpenKey {
        explicit OpenKey() = default;
    };
    UserStore(OpenKey, sqlite3* db) : m_db(db) {}

private:
    bool Exec(const char* sql, std::string* error);

    sqlite3* m_db;
};

} // namespace tavlero::server
