#pragma once
// The chat's surroundings for tests: people by id with a local user, a way out that keeps the bodies
// sent, the table's opponent-dropped flag, and a chat view built on them with the real control.

#include "companions/base_chat_view.h"
#include "companions/chat_control_widget.h"
#include "companions/chat_ports.h"
#include "companions/shell_open.h"
#include "platform/gbk.h"
#include "protocol/person.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted_prompter.h"

#include <QTextBlock>
#include <QTextBrowser>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tavlero::test {

inline std::string Gbk(const char* utf8) {
    return ToGbk(QString::fromUtf8(utf8));
}

class FakeChatPeople final : public ChatPeople {
public:
    const PERSON* LocalPerson() const override { return FindPerson(localId); }
    const PERSON* FindPerson(std::uint32_t id) const override {
        const auto it = people.find(id);
        return it == people.end() ? nullptr : &it->second;
    }
    PERSON& Add(std::uint32_t id, const char* username, const char* nickname, std::int16_t status,
                std::int16_t seatno, std::int16_t watchno) {
        PERSON p;
        p.id = id;
        p.username = Gbk(username);
        p.nickname = Gbk(nickname);
        p.status = status;
        p.seatno = seatno;
        p.watchno = watchno;
        return people[id] = p;
    }

    std::uint32_t localId = 0;
    std::map<std::uint32_t, PERSON> people;
};

class FakeChatOutgoing final : public ChatOutgoing {
public:
    bool CanChat() const override { return canChat; }
    void SendChat(std::span<const std::uint8_t> body) override { sent.emplace_back(body.begin(), body.end()); }

    bool canChat = true;
    std::vector<std::vector<std::uint8_t>> sent;
};

// A table of two players and a watcher: 1001 "alice" (seat 0, the local user unless a test says
// otherwise), 1002 "bob" (seat 1), 1003 "carol" watching seat 0.
class ChatFixture {
public:
    ChatFixture() : factory(pages) {
        EnsureQtApp();
        people.Add(1001, "alice", "爱丽丝", 4, 0, -1);
        people.Add(1002, "bob", "Bob", 4, 1, -1);
        people.Add(1003, "carol", "小卡", 5, 0, 0);
        people.localId = 1001;
    }

    CBaseChatView& View() {
        if (!view) {
            view = std::make_unique<CBaseChatView>(
                nullptr, ChatViewPorts{factory, people, outgoing, prompter, QStringLiteral("国际跳棋")});
            view->resize(300, 200);
            view->Create();
        }
        return *view;
    }
    CChatControlWidget& Control() { return *static_cast<CChatControlWidget*>(View().Chat().ControlWindow()); }
    QStringList Lines() { return Control().Lines(); }

    RecordingShellOpen pages;
    CChatControlFactory factory;
    FakeChatPeople people;
    FakeChatOutgoing outgoing;
    ScriptedPrompter prompter;
    std::unique_ptr<CBaseChatView> view;
};

} // namespace tavlero::test
