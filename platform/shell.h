#pragma once
// Starting another program. The program is given its arguments as a list and is started directly,
// never through a command interpreter, so nothing in an argument can turn into a second command.
// Tests record the starts instead.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tavlero::platform {

// What to do once a started program has ended: called from the event loop, and only while the context
// object is there.
struct ProgramEnded {
    QPointer<const QObject> context;
    std::function<void()> call;
};

class Shell {
public:
    virtual ~Shell() = default;
    // Starts the program without waiting for it; false when it could not be started. The program goes on
    // when the caller ends; `ended`, when given, is called once it has ended.
    virtual bool StartDetached(const QString& program, const QStringList& arguments,
                               ProgramEnded ended = {}) = 0;
};

class ProcessShell final : public Shell {
public:
    ProcessShell();
    ~ProcessShell() override;
    ProcessShell(const ProcessShell&) = delete;
    ProcessShell& operator=(const ProcessShell&) = delete;

    // The end of a detached program is watched through a process file descriptor. Where the system
    // cannot give one, the end goes unnoticed and `ended` is never called.
    bool StartDetached(const QString& program, const QStringList& arguments,
                       ProgramEnded ended = {}) override;

private:
    QObject m_watches; // the watch of each program whose end is awaited
};

class RecordingShell final : public Shell {
public:
    struct Start {
        QString program;
        QStringList arguments;
        ProgramEnded ended;
    };
    const std::vector<Start>& starts() const { return m_starts; }
    bool StartDetached(const QString& program, const QStringList& arguments,
                       ProgramEnded ended = {}) override {
        m_starts.push_back({program, arguments, std::move(ended)});
        return true;
    }
    // The i-th started program ends.
    void End(std::size_t i) {
        const ProgramEnded& ended = m_starts.at(i).ended;
        if (ended.call && ended.context) {
            ended.call();
        }
    }

private:
    std::vector<Start> m_starts;
};

} // namespace tavlero::platform
