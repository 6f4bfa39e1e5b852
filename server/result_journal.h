#pragma once
// Results the database refused, kept on disk beside it until it takes them: an append-only file, each
// result written and synced before the players hear its scores, and a line for each one stored later.
// A server killed with results kept finds them at its next start. The file's room is reserved when it
// is opened, so that results can still be kept when the disk they share with the database is full.
// Every call may come from any thread.

#include "server/user_store.h"

#include <QString>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>

namespace tavlero::server {

class ResultJournal {
public:
    // Room reserved for kept results (a line is about 80 bytes).
    static constexpr std::int64_t kReservedBytes = 1024 * 1024;

    // The journal's file beside a SQLite database, or in `folder` for a PostgreSQL one.
    static QString PathFor(const std::string& database, const QString& folder);

    ResultJournal() = default;
    ~ResultJournal();
    ResultJournal(const ResultJournal&) = delete;
    ResultJournal& operator=(const ResultJournal&) = delete;

    // Opens or makes the file and reads the results kept in it and not stored; false with the reason
    // when it cannot be opened.
    bool Open(const QString& path, QString* error);
    // The results read at the opening, oldest first; each is to be stored and marked Stored.
    std::deque<FinishedGame> TakeUnstored();

    // Writes a kept result (it must have a key) and syncs it; false when the disk would not take it.
    bool Keep(const FinishedGame& game);
    // The kept result with this key is in the database; once none is left the file is emptied.
    void Stored(std::uint64_t key);
    // Results kept and not yet stored.
    std::size_t Outstanding();

private:
    bool Append(const std::string& line);
    void Reserve();

    std::mutex m_mutex;
    int m_fd = -1;
    QString m_path;
    std::set<std::uint64_t> m_outstanding;
    std::deque<FinishedGame> m_unstored;
};

} // namespace tavlero::server
