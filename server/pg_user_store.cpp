/*
 * Keeps users, avatars and finished games in a PostgreSQL database through libpq. Open connects
 * and brings the tables up to date in one transaction. After that each operation takes the mutex,
 * lets Ready mend the connection, sends its values apart from the SQL through Params and reads the
 * answer through Result. RecordGame repeats a whole transaction that lost a conflict, and a game
 * whose key is stored already is answered with the users' totals instead of being counted twice.
 * Writers explain a failure in their error text, while lookups only come back empty.
 */
#include "server/pg_user_store.h"

#include "server/store_rules.h"

#include <charconv>
#include <cstring>
#include <libpq-fe.h>
#include <utility>

namespace tavlero::server {

namespace {

using store::SetError;

// Open compares this with the stored version. The SQL there writes the number 2 literally, so a
// new version needs its upgrade step, this constant and those statements changed together.
constexpr int kSchemaVersion = 2;
// Taken while the tables are made, so that servers starting together do not race to make them.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7465765)";
// A transaction that lost to another one's lock or snapshot is tried again this often.
constexpr int kTransactionTries = 3;

// The same tables as the SQLite file; numbers are 64 bits wide there, so they are here.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
    id              BIGINT PRIMARY KEY CHECK (id BETWEEN 1 AND 4294967295),
    username        BYTEA  NOT NULL,
    nickname        BYTEA  NOT NULL,
    sex             BIGINT NOT NULL DEFAULT 0,
    headpicid       BIGINT NOT NULL DEFAULT 0,
    ismember        BIGINT NOT NULL DEFAULT 0,
    level           BIGINT NOT NULL DEFAULT 0,
    priority        BIGINT NOT NULL DEFAULT 0,
    forbidtype      BIGINT NOT NULL DEFAULT 0,
    wealth          BIGINT NOT NULL DEFAULT 0,
    money           BIGINT NOT NULL DEFAULT 0,
    groupid         BIGINT NOT NULL DEFAULT 0,
    link_num        BIGINT NOT NULL DEFAULT 0,
    break_num       BIGINT NOT NULL DEFAULT 0,
    startgame_num   BIGINT NOT NULL DEFAULT 0,
    forceexit_num   BIGINT NOT NULL DEFAULT 0,
    is_permit_watch BIGINT NOT NULL DEFAULT 1,
    gamescore       BIGINT NOT NULL DEFAULT 0,
    winnum          BIGINT NOT NULL DEFAULT 0,
    losenum         BIGINT NOT NULL DEFAULT 0,
    equalnum        BIGINT NOT NULL DEFAULT 0,
    score_level     BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS avatars (
    user_id BIGINT PRIMARY KEY REFERENCES users(id),
    file    BYTEA  NOT NULL,
    kind    BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS games (
    id          BIGSERIAL PRIMARY KEY,
    finished_at BIGINT NOT NULL DEFAULT (extract(epoch FROM now())::bigint),
    table_no    BIGINT NOT NULL,
    user0       BIGINT NOT NULL REFERENCES users(id),
    user1       BIGINT NOT NULL REFERENCES users(id),
    points0     BIGINT NOT NULL,
    points1     BIGINT NOT NULL,
    reason      BIGINT NOT NULL,
    moves       BIGINT NOT NULL
);
)sql";

// The users' columns as read: a name longer than its field is not fetched whole.
constexpr const char* kUserSelect =
    "SELECT id, substring(username from 1 for 33), substring(nickname from 1 for 33), sex, headpicid, "
    "ismember, level, priority, forbidtype, wealth, money, groupid, link_num, break_num, startgame_num, "
    "forceexit_num, is_permit_watch, gamescore, winnum, losenum, equalnum, score_level FROM users";

// One result, cleared with its scope.
class Result {
public:
    explicit Result(PGresult* result) : m_result(result) {}
    // PQclear accepts null, so a moved-from Result and one made from nullptr need no check.
    ~Result() { PQclear(m_result); }
    // The source is left with null; otherwise both objects would clear the same result.
    Result(Result&& other) noexcept : m_result(std::exchange(other.m_result, nullptr)) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;

    bool Ok() const {
        // For a null result libpq reports a fatal error status, so a call that gave no result
        // counts as failed too.
        const ExecStatusType status = PQresultStatus(m_result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    // A failed statement has no rows, so a caller that tests for exactly one row catches errors
    // and missing rows together.
    int Rows() const { return Ok() ? PQntuples(m_result) : 0; }
    std::string State() const {
        const char* state = PQresultErrorField(m_result, PG_DIAG_SQLSTATE);
        // Errors libpq raises itself, such as a lost connection, carry no code. They give an empty
        // string, which matches none of the codes tested below.
        return state != nullptr ? state : "";
    }
    // The server's message without its line end, or libpq's when there is no result.
    std::string Message(PGconn* connection) const {
        std::string text = m_result != nullptr ? PQresultErrorMessage(m_result) : PQerrorMessage(connection);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        return text;
    }
    // PQgetvalue returns an empty string for NULL, so only this call tells NULL from an empty
    // value.
    bool IsNull(int row, int column) const { return PQgetisnull(m_result, row, column) != 0; }
    std::int64_t Int64(int row, int column) const {
        const char* text = PQgetvalue(m_result, row, column);
        std::int64_t value = 0;
        if (text != nullptr) {
            // When the text is not a number or does not fit, from_chars leaves the value at 0, so
            // a NULL column reads as 0.
            std::from_chars(text, text + std::strlen(text), value);
        }
        return value;
    }
    // A bytea value in its text form, decoded; at most `limit` bytes are kept.
    std::string Bytes(int row, int column, std::size_t limit) const {
        const char* text = PQgetvalue(m_result, row, column);
        if (text == nullptr || PQgetisnull(m_result, row, column)) {
            return {};
        }
        std::size_t size = 0;
        // The decoded bytes may contain zeros, so their length comes from size and not from a
        // terminator. libpq allocates the buffer, hence PQfreemem below.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        if (bytes == nullptr) {
            return {};
        }
        std::string out(reinterpret_cast<const char*>(bytes), std::min(size, limit));
        PQfreemem(bytes);
        return store::CutName(out, limit);
    }

    PGresult* Raw() const { return m_result; }

private:
    PGresult* m_result;
};

// The values of one statement: numbers as text, byte strings as binary, so no value is ever read as SQL.
class Params {
public:
    // Values are numbered by the order of the calls, the first being $1. Each call adds to both
    // lists, so a value and its format keep the same index.
    Params& Number(std::int64_t value) {
        m_values.push_back(std::to_string(value));
        m_formats.push_back(0);
        return *this;
    }
    Params& Bytes(const std::string& bytes) {
        m_values.push_back(bytes);
        // Format 1 means binary: the bytes reach the server as they are, with no escaping and no
        // trouble from zeros or odd encodings.
        m_formats.push_back(1);
        return *this;
    }
    Result Run(PGconn* connection, const char* sql) const {
        // These pointers lead into m_values, which does not change during the call. PQexecParams
        // returns only when the statement is done, so a temporary Params lives long enough.
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const std::string& v : m_values) {
            values.push_back(v.data());
            lengths.push_back(static_cast<int>(v.size()));
        }
        // With no types given the server infers them from the statement, which is why some of the
        // SQL casts its parameters. The last 0 asks for results as text, the form Int64 and Bytes
        // decode.
        return Result(PQexecParams(connection, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                   lengths.data(), m_formats.data(), 0));
    }

private:
    std::vector<std::string> m_values;
    std::vector<int> m_formats;
};

Result Run(PGconn* connection, const char* sql) {
    // PQexec takes several statements in one string, which kSchema needs and PQexecParams does not
    // allow.
    return Result(PQexec(connection, sql));
}

bool RunOk(PGconn* connection, const char* sql, const char* what, std::string* error) {
    const Result result = Run(connection, sql);
    if (!result.Ok()) {
        SetError(error, std::string(what) + ": " + result.Message(connection));
        return false;
    }
    return true;
}

// Column numbers follow kUserSelect: 0 is the id, 1 and 2 are the names, and the numbers are
// fetched by index through the callback. A column moved there has to move here as well.
UserRecord ReadUser(const Result& r, int row) {
    return store::UserFromColumns(
        store::Clamp<std::uint32_t>(r.Int64(row, 0)), r.Bytes(row, 1, store::kMaxNameBytes),
        r.Bytes(row, 2, store::kMaxNameBytes), [&r, row](int column) { return r.Int64(row, column); });
}

// The database tells nothing the server should print on its own.
void IgnoreNotice(void*, const char*) {}

// What every connection, made or made again, is set to: a row another server holds is waited for a
// while, as the SQLite file waits for the other writer, and then the call fails and is tried later.
bool Configure(PGconn* connection, std::string* error) {
    PQsetNoticeProcessor(connection, IgnoreNotice, nullptr);
    // Both settings belong to the session and are lost with it, so Ready applies them again after
    // a reconnect. The lock timeout is in milliseconds: 5000 is five seconds.
    return RunOk(connection, "SET client_min_messages = warning", "cannot set up the connection", error) &&
           RunOk(connection, "SET lock_timeout = 5000", "cannot set up the connection", error);
}

// A password in the address would stand in the process list and the logs.
bool AddressHoldsPassword(PQconninfoOption* options) {
    // The list ends with an entry whose keyword is null. PQconninfoParse fills in only what the
    // address itself says, so a password from the environment does not show up here, and an empty
    // one does not count.
    for (PQconninfoOption* o = options; o != nullptr && o->keyword != nullptr; ++o) {
        if (std::strcmp(o->keyword, "password") == 0 && o->val != nullptr && o->val[0] != '\0') {
            return true;
        }
    }
    return false;
}

} // namespace

// Returns null with the reason in error when a step fails. A failure after BEGIN needs no
// ROLLBACK: the store closes the connection as it goes, and the server then undoes the transaction
// and frees the lock.
std::unique_ptr<UserStore> PgUserStore::Open(const std::string& address, std::string* error) {
    // libpq's own complaint may quote the address, so it is not passed on.
    PQconninfoOption* options = PQconninfoParse(address.c_str(), nullptr);
    if (options == nullptr) {
        SetError(error, "the database address is not a valid postgresql:// address");
        return nullptr;
    }
    const bool password = AddressHoldsPassword(options);
    // Freed before the result is tested, so that both ways out release it.
    PQconninfoFree(options);
    if (password) {
        SetError(error, "the database address must not hold a password: give it in PGPASSWORD or in the "
                        "password file (PGPASSFILE, ~/.pgpass)");
        return nullptr;
    }

    // Defaults first: what the address says wins over them.
    const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"10", "tavlero-server", address.c_str(), nullptr};
    // The 1 lets dbname hold a whole connection string; with 0 the address would be taken for the
    // name of a database.
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    auto store = std::make_unique<PgUserStore>(OpenKey{}, connection); // closes it whatever happens next
    if (connection == nullptr) {
        SetError(error, "cannot connect to the database: out of memory");
        return nullptr;
    }
    if (PQstatus(connection) != CONNECTION_OK) {
        SetError(error, "cannot connect to the database: " + Result(nullptr).Message(connection));
        return nullptr;
    }
    // The tables are made under a lock, so that servers starting together do not race to make them.
    const char* const setUp = "cannot set up the database";
    // The session is set up first, so the lock timeout already applies. BEGIN has to come before
    // the lock, which lasts until its transaction ends; outside one it would be released as soon
    // as its statement finished.
    if (!Configure(connection, error) || !RunOk(connection, "BEGIN", setUp, error) ||
        !RunOk(connection, kSchemaLock, setUp, error) ||
        !RunOk(connection, "CREATE TABLE IF NOT EXISTS tavlero_schema (version INTEGER NOT NULL)", setUp,
               error)) {
        return nullptr;
    }
    // max gives one row even for an empty table, with NULL in it. NULL therefore means that the
    // database is new.
    const Result version = Run(connection, "SELECT max(version) FROM tavlero_schema");
    if (!version.Ok() || version.Rows() != 1) {
        SetError(error, "cannot read the database: " + version.Message(connection));
        return nullptr;
    }
    // Tables of a later version are left as they are, since this code cannot know what changed in
    // them.
    if (!version.IsNull(0, 0) && version.Int64(0, 0) > kSchemaVersion) {
        SetError(error, "the database was made by a newer server");
        return nullptr;
    }
    // Version 2 gave the games their keys.
    const bool older = version.IsNull(0, 0) || version.Int64(0, 0) < kSchemaVersion;
    // On a new database the tables are made, game_key is added, version 2 is inserted and the
    // UPDATE changes nothing. On version 1 the existing tables stay, the column is added and the
    // UPDATE turns 1 into 2. On version 2 only the CREATE statements and COMMIT run. kSchema has
    // no game_key, so the ALTER is needed for new tables too.
    if (!RunOk(connection, kSchema, setUp, error) ||
        (older && !RunOk(connection, "ALTER TABLE games ADD COLUMN IF NOT EXISTS game_key BIGINT UNIQUE",
                         setUp, error)) ||
        (version.IsNull(0, 0) &&
         !RunOk(connection, "INSERT INTO tavlero_schema (version) VALUES (2)", setUp, error)) ||
        (older && !RunOk(connection, "UPDATE tavlero_schema SET version = 2", setUp, error)) ||
        !RunOk(connection, "COMMIT", setUp, error)) {
        return nullptr;
    }
    return store;
}

PgUserStore::~PgUserStore() {
    // PQfinish must be called even for a connection that failed, and it accepts null.
    PQfinish(m_connection);
}

// The caller holds m_mutex. PQstatus knows only what libpq has noticed so far: a link that broke
// since the last call makes the next statement fail, and the call after that reconnects here.
bool PgUserStore::Ready(std::string* error) {
    if (PQstatus(m_connection) != CONNECTION_OK) {
        // PQreset connects again with the same parameters and waits for the outcome, so the
        // calling thread may be held up for a while.
        PQreset(m_connection);
        if (PQstatus(m_connection) != CONNECTION_OK) {
            SetError(error, "the database connection is lost: " + Result(nullptr).Message(m_connection));
            return false;
        }
        if (!Configure(m_connection, error)) {
            return false;
        }
    }
    // Without this the next statements would run inside the old transaction, and if that one had
    // failed the server would refuse them.
    if (PQtransactionStatus(m_connection) != PQTRANS_IDLE) {
        Run(m_connection, "ROLLBACK"); // what a broken call left open
    }
    return true;
}

bool PgUserStore::AddUser(const UserRecord& u, std::string* error) {
    // The record is checked before the mutex and the connection are touched, so a bad one costs no
    // trip to the database.
    if (std::string refusal = store::CheckNewUser(u); !refusal.empty()) {
        SetError(error, std::move(refusal));
        return false;
    }
    const std::lock_guard lock(m_mutex);
    if (!Ready(error)) {
        return false;
    }
    Params params;
    // The order must match store::kUserColumns: the id, the two names, then the 19 numbers, which
    // makes the 22 parameters of the statement.
    params.Number(u.id).Bytes(u.username).Bytes(u.nickname);
    for (std::int64_t v : store::UserNumbers(u)) {
        params.Number(v);
    }
    const std::string sql =
        std::string("INSERT INTO users (") + store::kUserColumns +
        ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, "
        "$17, $18, $19, $20, $21, $22)";
    const Result result = params.Run(m_connection, sql.c_str());
    // The id is the only unique key of the users table, so this code can mean nothing else here.
    if (result.State() == "23505") { // unique_violation
        SetError(error, "a user with id " + std::to_string(u.id) + " exists already");
        return false;
    }
    if (!result.Ok()) {
        SetError(error, "database error: " + result.Message(m_connection));
        return false;
    }
    return true;
}

// An unknown id and a database that does not answer both give nullopt.
std::optional<UserRecord> PgUserStore::Find(std::uint32_t id) {
    const std::lock_guard lock(m_mutex);
    if (!Ready(nullptr)) {
        return std::nullopt;
    }
    const std::string sql = std::string(kUserSelect) + " WHERE id = $1";
    const Result result = Params().Number(id).Run(m_connection, sql.c_str());
    if (result.Rows() != 1) {
        return std::nullopt;
    }
    return ReadUser(result, 0);
}

std::vector<UserRecord> PgUserStore::List() {
    const std::lock_guard lock(m_mutex);
    std::vector<UserRecord> out;
    // A failure gives an empty list, the same as a database without users.
    if (!Ready(nullptr)) {
        return out;
    }
    const std::string sql = std::string(kUserSelect) + " ORDER BY id";
    const Result result = Run(m_connection, sql.c_str());
    for (int row = 0; row < result.Rows(); ++row) {
        out.push_back(ReadUser(result, row));
    }
    return out;
}

std::optional<std::array<UserTotals, 2>> PgUserStore::RecordGame(const FinishedGame& game,
                                                                 std::string* error) {
    // Held over all the tries, so no other call on this store can slip a statement into the open
    // transaction.
    const std::lock_guard lock(m_mutex);
    for (int attempt = 1;; ++attempt) {
        if (!Ready(error)) {
            return std::nullopt;
        }
        bool retry = false;
        auto totals = RecordGameOnce(game, error, &retry);
        // Ends on success, on an error that trying again would not mend, or after the third try.
        // After a later success error may still hold the text of a try that lost, so the return
        // value is what counts.
        if (totals || !retry || attempt == kTransactionTries) {
            return totals;
        }
    }
}

// One try, with the mutex held and no transaction open. The scores and the game's row are
// committed together or not at all.
std::optional<std::array<UserTotals, 2>> PgUserStore::RecordGameOnce(const FinishedGame& game,
                                                                     std::string* error, bool* retry) {
    const auto fail = [&](const char* what,
                          const Result& result) -> std::optional<std::array<UserTotals, 2>> {
        // The code and the message are taken before the ROLLBACK, which replaces the error text
        // kept in the connection.
        const std::string state = result.State();
        *retry = state == "40001" || state == "40P01"; // serialization failure, deadlock
        SetError(error, std::string(what) + ": " + result.Message(m_connection));
        Run(m_connection, "ROLLBACK");
        return std::nullopt;
    };
    {
        const Result begin = Run(m_connection, "BEGIN");
        if (!begin.Ok()) {
            return fail("cannot update the scores", begin);
        }
    }
    // Key 0 means the game has no key and is not looked up. The lookup matters when a COMMIT took
    // effect but its answer was lost: the caller sees a failure, and the same game sent again must
    // not add its points twice.
    if (game.key != 0) {
        const Result known = Params()
                                 .Number(static_cast<std::int64_t>(game.key))
                                 .Run(m_connection, "SELECT 1 FROM games WHERE game_key = $1");
        if (!known.Ok()) {
            return fail("cannot read the games", known);
        }
        if (known.Rows() == 1) {
            return StoredTotals(game, error);
        }
    }
    // The rows are locked in id order, so that two games of the same players finishing on two servers
    // at once wait for each other instead of deadlocking.
    std::array<std::size_t, 2> order{0, 1};
    // With user 7 in seat 0 and user 3 in seat 1 the order becomes 1, 0, so user 3 is locked
    // first. The totals are still stored by seat, not by order.
    if (game.userId[1] < game.userId[0]) {
        order = {1, 0};
    }
    std::array<UserTotals, 2> totals{};
    for (const std::size_t seat : order) {
        const auto add = store::SeatIncrement(game, seat);
        const Result result =
            Params()
                .Number(add[0])
                .Number(add[1])
                .Number(add[2])
                .Number(add[3])
                .Number(game.userId[seat])
                .Run(m_connection, "UPDATE users SET gamescore = gamescore + $1, winnum = winnum + $2, "
                                   "losenum = losenum + $3, equalnum = equalnum + $4 WHERE id = $5 "
                                   "RETURNING gamescore, winnum, losenum, equalnum");
        if (!result.Ok()) {
            return fail("cannot update the scores", result);
        }
        // The statement succeeds without changing a row when the user does not exist. The ROLLBACK
        // also undoes an update already made for the other seat, and retry stays false because
        // another try would end the same way.
        if (result.Rows() != 1) {
            SetError(error, "user " + std::to_string(game.userId[seat]) + " is missing");
            Run(m_connection, "ROLLBACK");
            return std::nullopt;
        }
        totals[seat] =
            store::TotalsFrom(result.Int64(0, 0), result.Int64(0, 1), result.Int64(0, 2), result.Int64(0, 3));
    }
    if (game.userId[0] == game.userId[1]) {
        totals[order[0]] = totals[order[1]]; // the same row twice: both see it after the second update
    }
    {
        // NULLIF stores key 0 as NULL, since a unique column takes many NULLs but only one 0. If
        // another server stored the same key after the lookup above, this insert fails and the
        // score updates are rolled back with it.
        const Result result =
            Params()
                .Number(game.table)
                .Number(game.userId[0])
                .Number(game.userId[1])
                .Number(game.points[0])
                .Number(game.points[1])
                .Number(game.reason)
                .Number(game.moveCount)
                .Number(static_cast<std::int64_t>(game.key))
                .Run(m_connection,
                     "INSERT INTO games (table_no, user0, user1, points0, points1, reason, moves, "
                     "game_key) VALUES ($1, $2, $3, $4, $5, $6, $7, NULLIF($8::bigint, 0))");
        if (!result.Ok()) {
            return fail("cannot store the game", result);
        }
    }
    const Result commit = Run(m_connection, "COMMIT");
    // Asked to commit a transaction that has failed, the server rolls it back and still reports
    // success, with ROLLBACK as the command tag. Only the tag shows that the game was stored.
    if (!commit.Ok() || std::strcmp(PQcmdStatus(commit.Raw()), "COMMIT") != 0) {
        return fail("cannot store the game", commit);
    }
    return totals;
}

// Runs inside the transaction RecordGameOnce opened and ends it on both ways out. The totals are
// those of now, so they may include games finished after this one.
std::optional<std::array<UserTotals, 2>> PgUserStore::StoredTotals(const FinishedGame& game,
                                                                   std::string* error) {
    std::array<UserTotals, 2> totals{};
    for (std::size_t seat = 0; seat < 2; ++seat) {
        const Result result =
            Params()
                .Number(game.userId[seat])
                .Run(m_connection, "SELECT gamescore, winnum, losenum, equalnum FROM users WHERE id = $1");
        if (result.Rows() != 1) {
            SetError(error, "cannot read the scores: " + result.Message(m_connection));
            Run(m_connection, "ROLLBACK");
            return std::nullopt;
        }
        totals[seat] =
            store::TotalsFrom(result.Int64(0, 0), result.Int64(0, 1), result.Int64(0, 2), result.Int64(0, 3));
    }
    // The transaction has only read, so nothing would be lost if this failed.
    Run(m_connection, "COMMIT");
    return totals;
}

// Replaces the avatar the user has, if there is one: user_id is the key of the table, so each user
// has at most one row.
bool PgUserStore::SetAvatar(std::uint32_t id, const std::string& file, std::int16_t kind,
                            std::string* error) {
    if (std::string refusal = store::CheckAvatarName(file); !refusal.empty()) {
        SetError(error, std::move(refusal));
        return false;
    }
    const std::lock_guard lock(m_mutex);
    if (!Ready(error)) {
        return false;
    }
    // Only for a user there is: nothing is stored otherwise.
    const Result result = Params().Number(id).Bytes(file).Number(kind).Run(
        m_connection,
        "INSERT INTO avatars (user_id, file, kind) SELECT id, $2::bytea, $3::bigint FROM users WHERE id = $1 "
        "ON CONFLICT (user_id) DO UPDATE SET file = EXCLUDED.file, kind = EXCLUDED.kind");
    if (!result.Ok()) {
        SetError(error, "database error: " + result.Message(m_connection));
        return false;
    }
    // PQcmdTuples gives the number of rows written, as text. For an unknown id the SELECT yields
    // no row, so the statement succeeds with 0 instead of breaking the foreign key.
    if (std::strcmp(PQcmdTuples(result.Raw()), "0") == 0) {
        SetError(error, "no user with id " + std::to_string(id));
        return false;
    }
    return true;
}

std::optional<UserStore::Avatar> PgUserStore::FindAvatar(std::uint32_t id) {
    const std::lock_guard lock(m_mutex);
    if (!Ready(nullptr)) {
        return std::nullopt;
    }
    const Result result = Params().Number(id).Run(
        m_connection, "SELECT substring(file from 1 for 71), kind FROM avatars WHERE user_id = $1");
    if (result.Rows() != 1) {
        return std::nullopt;
    }
    Avatar a;
    a.file = result.Bytes(0, 0, store::kMaxAvatarBytes);
    // The column is 64 bits wide and the field 16, so a value out of range is clamped rather than
    // cut to its low bits.
    a.kind = store::Clamp<std::int16_t>(result.Int64(0, 1));
    // An empty file name counts as having no avatar, the same as a missing row.
    if (a.file.empty()) {
        return std::nullopt;
    }
    return a;
}

std::int64_t PgUserStore::GameCount() {
    const std::lock_guard lock(m_mutex);
    if (!Ready(nullptr)) {
        return 0;
    }
    const Result result = Run(m_connection, "SELECT count(*) FROM games");
    // A count of 0 may also mean that the query failed.
    return result.Rows() == 1 ? result.Int64(0, 0) : 0;
}

} // namespace tavlero::server
