#include "server/result_journal.h"

#include "server/user_store.h"

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tavlero::server {

namespace {

// "K key table user0 user1 points0 points1 count0 count1 reason moves": a kept result;
// "S key": it is stored.
std::string KeptLine(const FinishedGame& g) {
    std::ostringstream out;
    out << "K " << g.key << ' ' << g.table << ' ' << g.userId[0] << ' ' << g.userId[1] << ' ' << g.points[0]
        << ' ' << g.points[1] << ' ' << static_cast<int>(g.count[0]) << ' ' << static_cast<int>(g.count[1])
        << ' ' << g.reason << ' ' << g.moveCount << '\n';
    return out.str();
}

bool CountFrom(int value, FinishedGame::Count* count) {
    if (value < 0 || value > static_cast<int>(FinishedGame::Count::kDraw)) {
        return false;
    }
    *count = static_cast<FinishedGame::Count>(value);
    return true;
}

// A kept line as written; anything else (a line cut off by a crash, a stranger's) is not a result.
std::optional<FinishedGame> ParseKept(const std::string& line) {
    std::istringstream in(line);
    char tag = 0;
    FinishedGame g;
    int count0 = -1;
    int count1 = -1;
    std::string rest;
    if (!(in >> tag >> g.key >> g.table >> g.userId[0] >> g.userId[1] >> g.points[0] >> g.points[1] >> count0 >>
          count1 >> g.reason >> g.moveCount) ||
        tag != 'K' || g.key == 0 || (in >> rest) || !CountFrom(count0, &g.count[0]) ||
        !CountFrom(count1, &g.count[1])) {
        return std::nullopt;
    }
    return g;
}

} // namespace

QString ResultJournal::PathFor(const std::string& database, const QString& folder) {
    if (UserStore::IsPostgresAddress(database)) {
        // One file per database: the address names it (its password is never in it).
        const QByteArray name =
            QCryptographicHash::hash(QByteArray::fromStdString(database), QCryptographicHash::Sha256).toHex().left(16);
        return folder + QStringLiteral("/kept-results-") + QString::fromLatin1(name);
    }
    return QString::fromStdString(database) + QStringLiteral("-kept");
}

ResultJournal::~ResultJournal() {
    if (m_fd >= 0) {
        ::close(m_fd);
        if (m_outstanding.empty()) {
            QFile::remove(m_path); // nothing kept: no file lies beside the database
        }
    }
}

bool ResultJournal::Open(const QString& path, QString* error) {
    const std::lock_guard lock(m_mutex);
    m_path = path;
    const QByteArray name = QFile::encodeName(path);
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    std::string text;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::pread(m_fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    std::map<std::uint64_t, std::size_t> order;
    std::vector<FinishedGame> kept;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("S ", 0) == 0) {
            std::istringstream in(line.substr(2));
            std::uint64_t key = 0;
            if (in >> key) {
                order.erase(key);
            }
        } else if (const auto game = ParseKept(line); game && !order.contains(game->key)) {
            order[game->key] = kept.size();
            kept.push_back(*game);
        }
    }
    for (const FinishedGame& game : kept) {
        if (order.contains(game.key)) {
            m_unstored.push_back(game);
            m_outstanding.insert(game.key);
        }
    }
    if (m_outstanding.empty()) {
        ::ftruncate(m_fd, 0); // what it held is all stored
    }
    Reserve();
    return true;
}

void ResultJournal::Reserve() {
    // The room stays the file's while it grows into it; a disk too full for it leaves the file as it is.
    ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, 0, kReservedBytes);
}

std::deque<FinishedGame> ResultJournal::TakeUnstored() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_unstored, {});
}

bool ResultJournal::Append(const std::string& line) {
    if (m_fd < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(m_fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::fdatasync(m_fd) == 0;
}

bool ResultJournal::Keep(const FinishedGame& game) {
    const std::lock_guard lock(m_mutex);
    if (!Append(KeptLine(game))) {
        return false;
    }
    m_outstanding.insert(game.key);
    return true;
}

void ResultJournal::Stored(std::uint64_t key) {
    const std::lock_guard lock(m_mutex);
    if (m_outstanding.erase(key) == 0) {
        return;
    }
    if (m_outstanding.empty()) {
        if (m_fd >= 0 && ::ftruncate(m_fd, 0) == 0) {
            ::fdatasync(m_fd);
            Reserve();
        }
        return;
    }
    // Should this line not be written, the result is stored again at the next start, which its key
    // makes harmless.
    Append("S " + std::to_string(key) + '\n');
}

std::size_t ResultJournal::Outstanding() {
    const std::lock_guard lock(m_mutex);
    return m_outstanding.size();
}

} // namespace tavlero::server
