#pragma once
// A lobby folder of the test's own with a catalogue written as the lobby writes it (GBK), and the
// people the actions go between.

#include "platform/gbk.h"
#include "protocol/person.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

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

} // namespace tavlero::test
