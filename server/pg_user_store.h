#pragma once
// The user store in a PostgreSQL database that several server processes share. The password never
// travels in the address: libpq takes it from PGPASSWORD or the password file (PGPASSFILE, ~/.pgpass).

#include "server/user_store.h"

#include <mutex>

struct pg_conn;

namespace tavlero::server {

class PgUserStore final : public UserStore {
public:
    // Connects to `address` (a postgresql:// address without a password) and creates the tables the
    // first time.
    static std::unique_ptr<UserStore> Open(const std::string& address, std::string* error);
    ~PgUserStore() override;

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
    PgUserStore(OpenKey, pg_conn* connection) : m_connection(connection) {}

private:
    // A connection that was lost is made again before the next statement.
    bool Ready(std::string* error);
    std::optional<std::array<UserTotals, 2>> RecordGameOnce(const FinishedGame& game, std::string* error,
                                                            bool* retry);
    // The totals of the game's users, for a game stored before; ends the transaction.
    std::optional<std::array<UserTotals, 2>> StoredTotals(const FinishedGame& game, std::string* error);

    std::mutex m_mutex; // one call at a time on the connection
    pg_conn* m_connection;
};

} // namespace tavlero::server
