/*
 * Keeps users, avatars and finished games in one SQLite database over a single connection. Open
 * checks the file's version, makes or upgrades the tables in one transaction, and hands out the
 * store only after the commit. The public calls take m_mutex and then run their SQL through
 * Statement or Exec; FindLocked and RecordGameLocked expect the lock to be held already, because
 * one thread cannot take a std::mutex twice. When recording a game finds the disk full, m_full
 * tells RecordGame to make room and try once more.
 */
#include "server/sqlite_user_store.h"

#include "server/store_rules.h"

#include <sqlite3.h>

namespace tavlero::server {

namespace {

using store::SetError;

// Open refuses a file whose user_version is higher than this; one at 0 (new) or 1 is brought up to
// it by kToVersion2.
constexpr int kSchemaVersion = 2;

// What version 2 adds to a database of version 1 (or to the tables just made): the games' keys.
constexpr const char* kToVersion2 = "ALTER TABLE games ADD COLUMN game_key INTEGER; "
                                    "CREATE UNIQUE INDEX IF NOT EXISTS games_by_key ON games (game_key); "
                                    "PRAGMA user_version=2";

// The tables without what version 2 adds; IF NOT EXISTS leaves those of an existing file alone.
// The game_key column is absent because kToVersion2 adds it to new and old files alike, and its
// ALTER TABLE would fail on a column already there. The highest id, 4294967295, is the largest
// std::uint32_t.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
    id              INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 4294967295),
    username        BLOB    NOT NULL,
    nickname        BLOB    NOT NULL,
    sex             INTEGER NOT NULL DEFAULT 0,
    headpicid       INTEGER NOT NULL DEFAULT 0,
    ismember        INTEGER NOT NULL DEFAULT 0,
    level           INTEGER NOT NULL DEFAULT 0,
    priority        INTEGER NOT NULL DEFAULT 0,
    forbidtype      INTEGER NOT NULL DEFAULT 0,
    wealth          INTEGER NOT NULL DEFAULT 0,
    money           INTEGER NOT NULL DEFAULT 0,
    groupid         INTEGER NOT NULL DEFAULT 0,
    link_num        INTEGER NOT NULL DEFAULT 0,
    break_num       INTEGER NOT NULL DEFAULT 0,
    startgame_num   INTEGER NOT NULL DEFAULT 0,
    forceexit_num   INTEGER NOT NULL DEFAULT 0,
    is_permit_watch INTEGER NOT NULL DEFAULT 1,
    gamescore       INTEGER NOT NULL DEFAULT 0,
    winnum          INTEGER NOT NULL DEFAULT 0,
    losenum         INTEGER NOT NULL DEFAULT 0,
    equalnum        INTEGER NOT NULL DEFAULT 0,
    score_level     INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS avatars (
    user_id INTEGER PRIMARY KEY REFERENCES users(id),
    file    BLOB    NOT NULL,
    kind    INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS games (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    finished_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')),
    table_no    INTEGER NOT NULL,
    user0       INTEGER NOT NULL REFERENCES users(id),
    user1       INTEGER NOT NULL REFERENCES users(id),
    points0     INTEGER NOT NULL,
    points1     INTEGER NOT NULL,
    reason      INTEGER NOT NULL,
    moves       INTEGER NOT NULL
);
)sql";

// One prepared statement, finalised with its scope.
class Statement {
public:
    // A statement that does not prepare leaves m_stmt null: ok() is then false and Step answers
    // SQLITE_MISUSE, so a caller that tests only Step still sees the failure. Finalising null does
    // nothing.
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    // SQLite numbers parameters from 1, but the columns of a result from 0.
    void Bind(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }
    // A game's key, or NULL for a game without one.
    void BindKey(int index, std::uint64_t key) {
        // A unique index lets many NULLs stand side by side, while a second 0 would be refused as
        // a duplicate.
        if (key == 0) {
            sqlite3_bind_null(m_stmt, index);
        } else {
            // A key above the signed range is stored as a negative number: 2^64 - 1 becomes -1.
            // The lookup and the insert both bind through here, so equal keys still match.
            sqlite3_bind_int64(m_stmt, index, static_cast<std::int64_t>(key));
        }
    }
    void BindBlob(int index, const std::string& bytes) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not live until Step.
        sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return m_stmt != nullptr ? sqlite3_step(m_stmt) : SQLITE_MISUSE; }

    std::int64_t Int64(int column) const { return sqlite3_column_int64(m_stmt, column); }
    template <class T> T Int(int column) const { return store::Clamp<T>(Int64(column)); }
    // At most `limit` bytes of a blob, whatever its size.
    std::string Blob(int column, std::size_t limit) const {
        // The pointer belongs to SQLite and lasts only until the next step or the end of the
        // statement, so the bytes are copied out below. It is null for NULL and for an empty blob.
        const void* data = sqlite3_column_blob(m_stmt, column);
        const int size = sqlite3_column_bytes(m_stmt, column);
        if (data == nullptr || size <= 0) {
            return {};
        }
        // The length is limited before the copy, so a huge blob costs no more than its field;
        // CutName then stops at a zero byte. With a limit of 33, a blob of 40 bytes with a zero at
        // offset 10 gives 10 bytes.
        return store::CutName(
            std::string(static_cast<const char*>(data), std::min(static_cast<std::size_t>(size), limit)),
            limit);
    }

    const char* Error() const { return sqlite3_errmsg(m_db); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// The statement must select store::kUserColumns in that order and stand on a row: columns 0 to 2
// are read here, 3 to 21 through the callback.
UserRecord ReadUser(const Statement& s) {
    return store::UserFromColumns(s.Int<std::uint32_t>(0), s.Blob(1, store::kMaxNameBytes),
                                  s.Blob(2, store::kMaxNameBytes), [&s](int i) { return s.Int64(i); });
}

// The schema version the file says it has; nullopt when it cannot be read.
std::optional<std::int64_t> UserVersion(sqlite3* db) {
    Statement version(db, "PRAGMA user_version");
    if (!version.ok() || version.Step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return version.Int64(0);
}

} // namespace

std::unique_ptr<UserStore> SqliteUserStore::Open(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto store = std::make_unique<SqliteUserStore>(OpenKey{}, db); // closes db whatever happens next
    if (rc != SQLITE_OK) {
        // SQLite gives a handle even when opening fails, except when memory runs out. Its message
        // is read here, before the store closes the handle on return.
        SetError(error, std::string("cannot open the database: ") +
                            (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
        return nullptr;
    }
    // The command line may add a user while the server runs: wait for the other writer a while.
    sqlite3_busy_timeout(db, 5000);
    // With extended codes Step can answer SQLITE_CONSTRAINT_PRIMARYKEY, which AddUser looks for;
    // where only the general kind matters, the code is masked with 0xff.
    sqlite3_extended_result_codes(db, 1);
    {
        // The block finalises this statement, and so ends its read, before the journal mode is
        // changed below.
        Statement version(db, "PRAGMA user_version");
        if (!version.ok() || version.Step() != SQLITE_ROW) {
            // Only a file that is not a database is called one; a locked, unreadable or full one says
            // what is wrong with it.
            const int code = sqlite3_errcode(db) & 0xff;
            SetError(error, code == SQLITE_NOTADB
                                ? std::string("the file is not a database")
                                : std::string("cannot read the database: ") + sqlite3_errmsg(db));
            return nullptr;
        }
        // Checked before the journal mode or a table is touched, so the file of a newer server is
        // refused unchanged.
        if (version.Int64(0) > kSchemaVersion) {
            SetError(error, "the database was made by a newer server");
            return nullptr;
        }
    }
    // The write-ahead log is kept small: written into the database every 64 pages and cut back to
    // 256 KiB, it never holds the room a nearly full disk has left, and a checkpoint needs little.
    if (path != ":memory:" &&
        (!store->Exec("PRAGMA journal_mode=WAL", error) || !store->Exec("PRAGMA wal_autocheckpoint=64", error) ||
         !store->Exec("PRAGMA journal_size_limit=262144", error))) {
        return nullptr;
    }
    // Made or brought up to date in one transaction, so that two servers starting at once on a new
    // file do not both change it.
    if (!store->Exec("PRAGMA foreign_keys=ON", error) || !store->Exec("BEGIN IMMEDIATE", error)) {
        return nullptr;
    }
    if (!store->Exec(kSchema, error)) {
        store->Exec("ROLLBACK", nullptr);
        return nullptr;
    }
    // Read again now that this connection holds the write lock, because another server may have
    // upgraded the file since the first check. Of two starting on a new file, the second waits at
    // BEGIN IMMEDIATE, finds 2 here and skips the ALTER TABLE.
    const auto found = UserVersion(db);
    if (!found) {
        SetError(error, std::string("cannot read the database: ") + sqlite3_errmsg(db));
    }
    if (!found || (*found < 2 && !store->Exec(kToVersion2, error))) {
        store->Exec("ROLLBACK", nullptr);
        return nullptr;
    }
    if (!store->Exec("COMMIT", error)) {
        store->Exec("ROLLBACK", nullptr);
        return nullptr;
    }
    return store;
}

// sqlite3_close refuses while a statement is unfinalised; each Statement here ends within the call
// that made it, so none is left by now.
SqliteUserStore::~SqliteUserStore() {
    sqlite3_close(m_db);
}

// Runs SQL that needs no parameters and no rows. A null `error` discards the reason, which lets a
// ROLLBACK run without overwriting the message of the failure that led to it.
bool SqliteUserStore::Exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message); rc != SQLITE_OK) {
        // Kept until the next write: the ROLLBACK after a failed COMMIT fails too, for its own reason.
        m_full = m_full || (rc & 0xff) == SQLITE_FULL;
        SetError(error,
                 std::string("database error: ") + (message != nullptr ? message : sqlite3_errmsg(m_db)));
        // The message was allocated by SQLite and has been copied into the error text by now;
        // freeing null is harmless.
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool SqliteUserStore::AddUser(const UserRecord& u, std::string* error) {
    if (std::string refusal = store::CheckNewUser(u); !refusal.empty()) {
        SetError(error, std::move(refusal));
        return false;
    }
    const std::lock_guard lock(m_mutex);
    const std::string sql =
        std::string("INSERT INTO users (") + store::kUserColumns +
        ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, "
        "?17, ?18, ?19, ?20, ?21, ?22)";
    Statement s(m_db, sql.c_str());
    if (!s.ok()) {
        SetError(error, std::string("database error: ") + s.Error());
        return false;
    }
    s.Bind(1, u.id);
    s.BindBlob(2, u.username);
    s.BindBlob(3, u.nickname);
    // Parameters 1 to 3 are the id and the names; the 19 numbers of UserNumbers fill 4 to 22, so
    // its order must stay that of kUserColumns.
    int index = 4;
    for (std::int64_t v : store::UserNumbers(u)) {
        s.Bind(index++, v);
    }
    const int rc = s.Step();
    // Only an id already taken gets this code; other failures, such as an id of 0 against the
    // CHECK, are reported in SQLite's own words.
    if (rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        SetError(error, "a user with id " + std::to_string(u.id) + " exists already");
        return false;
    }
    if (rc != SQLITE_DONE) {
        SetError(error, std::string("database error: ") + s.Error());
        return false;
    }
    return true;
}

bool SqliteUserStore::SetAvatar(std::uint32_t id, const std::string& file, std::int16_t kind,
                                std::string* error) {
    if (std::string refusal = store::CheckAvatarName(file); !refusal.empty()) {
        SetError(error, std::move(refusal));
        return false;
    }
    const std::lock_guard lock(m_mutex);
    // FindLocked and not Find, since the lock is held. The check gives a plain reason where the
    // foreign key would only report a failed constraint.
    if (!FindLocked(id)) {
        SetError(error, "no user with id " + std::to_string(id));
        return false;
    }
    // user_id is the primary key, so a second avatar replaces the first.
    Statement s(m_db, "INSERT OR REPLACE INTO avatars (user_id, file, kind) VALUES (?1, ?2, ?3)");
    s.Bind(1, id);
    s.BindBlob(2, file);
    s.Bind(3, kind);
    if (s.Step() != SQLITE_DONE) {
        SetError(error, std::string("database error: ") + s.Error());
        return false;
    }
    return true;
}

std::optional<UserStore::Avatar> SqliteUserStore::FindAvatar(std::uint32_t id) {
    const std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT file, kind FROM avatars WHERE user_id = ?1");
    s.Bind(1, id);
    if (s.Step() != SQLITE_ROW) {
        return std::nullopt;
    }
    Avatar a;
    a.file = s.Blob(0, store::kMaxAvatarBytes);
    a.kind = s.Int<std::int16_t>(1);
    // A stored name that begins with a zero byte is cut to nothing and counts as no avatar.
    if (a.file.empty()) {
        return std::nullopt;
    }
    return a;
}

std::optional<UserRecord> SqliteUserStore::Find(std::uint32_t id) {
    const std::lock_guard lock(m_mutex);
    return FindLocked(id);
}

// The caller holds m_mutex. An unknown id and a statement that fails both give nullopt.
std::optional<UserRecord> SqliteUserStore::FindLocked(std::uint32_t id) {
    const std::string sql = std::string("SELECT ") + store::kUserColumns + " FROM users WHERE id = ?1";
    Statement s(m_db, sql.c_str());
    s.Bind(1, id);
    if (s.Step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return ReadUser(s);
}

std::vector<UserRecord> SqliteUserStore::List() {
    const std::lock_guard lock(m_mutex);
    const std::string sql = std::string("SELECT ") + store::kUserColumns + " FROM users ORDER BY id";
    Statement s(m_db, sql.c_str());
    std::vector<UserRecord> out;
    while (s.Step() == SQLITE_ROW) {
        out.push_back(ReadUser(s));
    }
    return out;
}

// A first try that fails for another reason than a full disk is final. The second try cannot count
// a game twice, because the first was rolled back as a whole.
std::optional<std::array<UserTotals, 2>> SqliteUserStore::RecordGame(const FinishedGame& game,
                                                                     std::string* error) {
    const std::lock_guard lock(m_mutex);
    m_full = false;
    auto totals = RecordGameLocked(game, error);
    if (!totals && m_full) {
        // The write-ahead log keeps the room it once took, and grows into what a full disk has left:
        // written into the database and cut back, it gives that room to the next try.
        m_full = false;
        // The failed try has ended its transaction by now; a checkpoint cannot run inside one.
        if (Exec("PRAGMA wal_checkpoint(TRUNCATE)", nullptr)) {
            totals = RecordGameLocked(game, error);
        }
    }
    return totals;
}

// Stores the game and both users' new scores in one transaction, or nothing. A key already in the
// games table means the game was counted before: the scores are left alone and the present totals
// are returned, so a caller may repeat a game whose fate it does not know.
std::optional<std::array<UserTotals, 2>> SqliteUserStore::RecordGameLocked(const FinishedGame& game,
                                                                           std::string* error) {
    if (!Exec("BEGIN IMMEDIATE", error)) {
        return std::nullopt;
    }
    // Reads SQLite's code and message first, because the ROLLBACK replaces them.
    const auto fail = [&](const char* what) -> std::optional<std::array<UserTotals, 2>> {
        m_full = m_full || (sqlite3_errcode(m_db) & 0xff) == SQLITE_FULL;
        SetError(error, std::string(what) + ": " + sqlite3_errmsg(m_db));
        Exec("ROLLBACK", nullptr);
        return std::nullopt;
    };
    bool storedBefore = false;
    if (game.key != 0) {
        Statement s(m_db, "SELECT 1 FROM games WHERE game_key = ?1");
        s.BindKey(1, game.key);
        const int rc = s.Step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            return fail("cannot read the games");
        }
        storedBefore = rc == SQLITE_ROW;
    }
    for (int seat = 0; seat < 2 && !storedBefore; ++seat) {
        Statement s(m_db, "UPDATE users SET gamescore = gamescore + ?1, winnum = winnum + ?2, "
                          "losenum = losenum + ?3, equalnum = equalnum + ?4 WHERE id = ?5");
        const auto increment = store::SeatIncrement(game, static_cast<std::size_t>(seat));
        // Parameters 1 to 4 follow SeatIncrement: a win worth 1 point binds 1, 1, 0, 0.
        for (int i = 0; i < 4; ++i) {
            s.Bind(i + 1, increment[static_cast<std::size_t>(i)]);
        }
        s.Bind(5, game.userId[static_cast<std::size_t>(seat)]);
        if (s.Step() != SQLITE_DONE) {
            return fail("cannot update the scores");
        }
        // An UPDATE that matches no row still ends with SQLITE_DONE; only the count of changed
        // rows shows that the user is missing. The ROLLBACK also takes back what seat 0 was given
        // when seat 1 fails.
        if (sqlite3_changes(m_db) != 1) {
            SetError(error,
                     "user " + std::to_string(game.userId[static_cast<std::size_t>(seat)]) + " is missing");
            Exec("ROLLBACK", nullptr);
            return std::nullopt;
        }
    }
    if (!storedBefore) {
        Statement s(m_db,
                    "INSERT INTO games (table_no, user0, user1, points0, points1, reason, moves, game_key) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        s.Bind(1, game.table);
        s.Bind(2, game.userId[0]);
        s.Bind(3, game.userId[1]);
        s.Bind(4, game.points[0]);
        s.Bind(5, game.points[1]);
        s.Bind(6, game.reason);
        s.Bind(7, game.moveCount);
        s.BindKey(8, game.key);
        if (s.Step() != SQLITE_DONE) {
            return fail("cannot store the game");
        }
    }
    // Read inside the transaction, so the totals include this game and no other writer's change
    // can slip between.
    std::array<UserTotals, 2> totals{};
    for (int seat = 0; seat < 2; ++seat) {
        Statement s(m_db, "SELECT gamescore, winnum, losenum, equalnum FROM users WHERE id = ?1");
        s.Bind(1, game.userId[static_cast<std::size_t>(seat)]);
        if (s.Step() != SQLITE_ROW) {
            return fail("cannot read the scores");
        }
        totals[static_cast<std::size_t>(seat)] =
            store::TotalsFrom(s.Int64(0), s.Int64(1), s.Int64(2), s.Int64(3));
    }
    if (!Exec("COMMIT", error)) {
        Exec("ROLLBACK", nullptr);
        return std::nullopt;
    }
    return totals;
}

// Gives 0 for an empty table and also when the count cannot be read.
std::int64_t SqliteUserStore::GameCount() {
    const std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT COUNT(*) FROM games");
    return s.Step() == SQLITE_ROW ? s.Int64(0) : 0;
}

} // namespace tavlero::server
