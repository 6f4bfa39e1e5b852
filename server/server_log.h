#pragma once
// One line per connection event and per game, and one for every message the server refuses, with its
// reason. Lines name connections, users, tables and seats by number; they never carry what people wrote
// nor the shared protocol values.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace tavlero::server {

// "tavlero.server": the server's own lines. Its info level carries them; the server turns it on at
// start-up, and QT_LOGGING_RULES="tavlero.server.info=false" silences them.
Q_DECLARE_LOGGING_CATEGORY(lcServer)

class ServerLog {
public:
    ServerLog() = default;
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;
    virtual ~ServerLog() = default;

    virtual void Write(const QString& line) = 0;
};

// Time-stamped lines on a stdio stream (the server's standard error), while lcServer's info level is on.
class StreamLog final : public ServerLog {
public:
    explicit StreamLog(std::FILE* stream) : m_stream(stream) {}
    void Write(const QString& line) override;

private:
    std::FILE* m_stream;
};

// Keeps the lines, for tests and for the load benchmark, which wants no output per event.
class MemoryLog final : public ServerLog {
public:
    void Write(const QString& line) override { m_lines.append(line); }
    const QStringList& Lines() const { return m_lines; }
    bool Contains(const QString& part) const;
    void Clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};

class NullLog final : public ServerLog {
public:
    void Write(const QString&) override {}
};

} // namespace tavlero::server
