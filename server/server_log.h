#pragma once
// One line per connection event and per game. Lines name connections, users, tables and seats by
// number; they never carry what people wrote nor the shared protocol values.

#include <QString>
#include <QStringList>
#include <cstdio>

namespace tavlero::server {

class ServerLog {
public:
    ServerLog() = default;
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;
    virtual ~ServerLog() = default;

    virtual void Write(const QString& line) = 0;
};

// Time-stamped lines on a stdio stream (the server's standard error).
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
