#pragma once
// A lobby folder of the test's own with a catalogue written as the lobby writes it (GBK), the people the
// actions go between, the table view's side as the managers see it, and what the actions log.

#include "actions/action_chat.h"
#include "actions/action_listener.h"
#include "platform/gbk.h"
#include "protocol/action_records.h"
#include "protocol/person.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>
#include <vector>

namespace tavlero::test {

class LobbyFolder {
public:
    LobbyFolder() {
        QDir(path()).mkpath("config");
        QDir(path()).mkpath("QXMagicAction");
    }
    QString path() const { return m_dir.path(); }
    void WriteCatalogue(const QString& text) { Write("config/actionconfig.ini", ToGbk(text)); }
    void Write(const QString& name, const std::string& bytes) {
        QFile f(path() + "/" + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
            throw std::runtime_error("cannot write the test's lobby folder");
        }
    }
    // An animation file the player could be given; its content does not matter to the table.
    void Animation(const QString& name) { Write("QXMagicAction/" + name, "GIF89a"); }
    void PlayerProgram() { Write("ZIZazurOrud", "#!/bin/false\n"); }

private:
    QTemporaryDir m_dir;
};

inline PERSON Person(std::uint32_t id, const QString& nick, std::int16_t seat) {
    PERSON p;
    p.id = id;
    p.nickname = ToGbk(nick);
    p.seatno = seat;
    p.status = 4;
    p.watchno = -1;
    return p;
}

// The table view's side, as the managers see it: rectangles given by the test, and what was asked of it.
class RecordingListener final : public CActionListion {
public:
    QRect AvactLargeRect(std::uint32_t) const override { return large; }
    QRect ShowRect(std::uint32_t) const override { return large; }
    void OpenActionBoard(std::uint32_t personId, QPoint) override { opened.push_back(personId); }
    void SendAction(const MagicActionRecord& record) override { sent.push_back(record); }
    QRect large;
    std::vector<std::uint32_t> opened;
    std::vector<MagicActionRecord> sent;
};

class RecordingChat final : public ActionChatSink {
public:
    void AddNotice(const QString& text) override { notices << text; }
    void AddActionChatLine(const ActionChatLine& line) override { lines.push_back(line); }
    QStringList notices;
    std::vector<ActionChatLine> lines;
};

// The lines the actions write to the log while it lives (their category switched on).
class ActionLog {
public:
    ActionLog() {
        QLoggingCategory::setFilterRules(QStringLiteral("tavlero.actions.info=true"));
        s_lines.clear();
        m_previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
                if (QLatin1String(context.category) == QLatin1String("tavlero.actions")) {
                    s_lines << text;
                }
            });
    }
    ~ActionLog() {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    static inline QStringList s_lines;

private:
    QtMessageHandler m_previous = nullptr;
};

} // namespace tavlero::test
