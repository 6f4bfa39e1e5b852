#pragma once
// The user store in an embedded SQLite database file, created on first open.

#include "server/user_store.h"

#include <mutex>

struct sqlite3;

namespace tavlero::server {

class SqliteUserStore final : public UserStore {
public:
    // Opens or creates the file at `path` (":memory:" for a private database).
    static std::unique_ptr<UserStore> Open(const std::string& path, std::string* error);
    ~SqliteUserStore() override;

    bool AddUser(const UserRecord& user, std::string* error) override;
    std::optional<UserRecord> Find(std::uint32_t id) override;
    std::vector<UserRecord> List() override;
    std::optional<std::array<UserTotals, 2>> RecordGame(const FinishedGame& game,
                                                        std::string* error) override;
    bool SetAvatar(std::uint32_t id, const std::string& file, std::int16_t kind, std::string* error) override;
    std::optional<Avatar> FindAvatar(std::uint32_t id) override;
    std::int64_t GameCount() override;

    // Only Open makes one; the key keeps the constructor to it.
    struct OpenKey {
        explicit OpenKey() = default;
    };
    SqliteUserStore(OpenKey, sqlite3* db) : m_db(db) {}

private:
    bool Exec(const char* sql, std::string* error);
    std::optional<UserRecord> FindLocked(std::uint32_t id);
    std::optional<std::array<UserTotals, 2>> RecordGameLocked(const FinishedGame& game, std::string* error);

    std::mutex m_mutex; // one call at a time on the connection
    sqlite3* m_db;
    bool m_full = false; // a statement of the write under way found the disk full
};

} // namespace tavlero::server
