#pragma once
// Starting another program. The program is given its arguments as a list and is started directly,
// never through a command interpreter, so nothing in an argument can turn into a second command.
// Tests record the starts instead.

#include <QString>
#include <QStringList>
#include <vector>

namespace tavlero::platform {

class Shell {
public:
    virtual ~Shell() = default;
    // Starts the program without waiting for it; false when it could not be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
};

class ProcessShell final : public Shell {
public:
    bool StartDetached(const QString& program, const QStringList& arguments) override;
};

class RecordingShell final : public Shell {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    const std::vector<Start>& starts() const { return m_starts; }
    bool StartDetached(const QString& program, const QStringList& arguments) override {
        m_starts.push_back({program, arguments});
        return true;
    }

private:
    std::vector<Start> m_starts;
};

} // namespace tavlero::platform
