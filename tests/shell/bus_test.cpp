// A table process on a private session bus, driven through every call of its automation object as a
// lobby drives it: records of the wrong size are refused, an accepted team invitation comes back as
// AgreeOrNot, and the table ends after the lobby has left.

#include "platform/gbk.h"
#include "protocol/person.h"
#include "records/record_file.h"
#include "contract/bus_names.h"
#include "lobby/lobby_activation.h"
#include "shell/program/desktop_lobby_window.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_xdg.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

QByteArray Record(const QString& text, int size) {
    QByteArray bytes = QByteArray::fromStdString(ToGbk(text));
    bytes.resize(size, '\0');
    return bytes;
}
QByteArray G(const QString& text) {
    return Record(text, 100);
}
QByteArray Big(const QString& text) {
    return Record(text, 500);
}

QByteArray PersonBytes(std::uint32_t id, const QString& name, std::int16_t seat) {
    PERSON p;
    p.id = id;
    p.username = ToGbk(name);
    p.nickname = ToGbk(name + QStringLiteral("的昵称"));
    p.status = 4;
    p.seatno = seat;
    p.watchno = -1;
    const auto bytes = p.Encode();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

class SignalLog : public QObject {
    Q_OBJECT
public:
    struct Event {
        qint16 roomno;
        qint16 isagree;
        qint32 joined;
    };
    std::vector<Event> events;
public Q_SLOTS:
    void AgreeOrNot(qint16 roomno, qint16 isagree, qint32 joined) {
        events.push_back({roomno, isagree, joined});
    }
};

class BusTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        }
        lobby = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("lobby")));
        ASSERT_TRUE(lobby->isConnected());
    }
    void TearDown() override {
        if (table.state() != QProcess::NotRunning) {
            table.kill();
            table.waitForFinished(5000);
        }
        lobby.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("lobby"));
    }

    // Starts the scripted table with these arguments and waits for its own bus name.
    bool Start(const QStringList& arguments, const QString& answers = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVLERO_TEST_DIALOG_ANSWERS", answers);
        env.insert("TAVLERO_TEST_STATE_FILE", folders.root() + "/state.json");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        table.setProcessEnvironment(env);
        table.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        table.start(QStringLiteral(TAVLERO_SCRIPTED_TABLE), arguments);
        if (!table.waitForStarted(10000)) {
            return false;
        }
        service = QString::fromLatin1(bus::kTableBusPrefix) + "p" + QString::number(table.processId());
        for (int i = 0; i < 400; ++i) {
            if (lobby->interface()->isServiceRegistered(service)) {
                object = std::make_unique<QDBusInterface>(service, bus::kStartGamePath,
                                                          bus::kStartGameInterface, *lobby);
                object->setTimeout(60000);
                return object->isValid();
            }
            QTest::qWait(50);
        }
        return false;
    }

    // Calls the method and returns the error name, empty when the call succeeded.
    template <class... Args> QString Call(const char* method, Args&&... args) {
        const QDBusMessage reply = object->call(QString::fromLatin1(method), QVariant::fromValue(args)...);
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
    }

    QJsonObject StateAfterExit() {
        if (!table.waitForFinished(60000)) {
            ADD_FAILURE() << "the table did not end";
            return {};
        }
        QFile file(folders.root() + "/state.json");
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no state written";
            return {};
        }
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    TempXdg folders;
    QProcess table;
    std::unique_ptr<QDBusConnection> lobby;
    std::unique_ptr<QDBusInterface> object;
    QString service;
};

TEST_F(BusTableTest, ALobbyDrivesEveryCallAndHearsAnAcceptedInvitation) {
    ASSERT_TRUE(Start({"-Embedding"}, "8001,8002"));
    SignalLog log;
    ASSERT_TRUE(lobby->connect(service, bus::kStartGamePath, bus::kStartGameEventsInterface, "AgreeOrNot",
                               &log, SLOT(AgreeOrNot(qint16, qint16, qint32))));

    // The object offers the 27 calls and the event.
    const QString xml =
        QDBusReply<QString>(
            lobby->call(QDBusMessage::createMethodCall(service, bus::kStartGamePath,
                                                       "org.freedesktop.DBus.Introspectable", "Introspect")))
            .value();
    const qsizetype interfaceAt = xml.indexOf("<interface name=\"org.tavlero.IStartGame\">");
    ASSERT_GE(interfaceAt, 0);
    const QString methods = xml.mid(interfaceAt, xml.indexOf("</interface>", interfaceAt) - interfaceAt);
    EXPECT_EQ(methods.count("<method name="), 27);
    EXPECT_TRUE(xml.contains("<interface name=\"org.tavlero._IStartGameEvents\">"));
    EXPECT_TRUE(xml.contains("<signal name=\"AgreeOrNot\">"));

    const QString wrongSize = QString::fromLatin1(bus::kWrongSizeError);
    EXPECT_EQ(Call("AddPerson", PersonBytes(1001, "alice", 0)), "");
    EXPECT_EQ(Call("AddPerson", PersonBytes(1002, QStringLiteral("王五"), 1)), "");
    EXPECT_EQ(Call("AddPerson", PersonBytes(1003, "carol", 0).left(283)), wrongSize);
    EXPECT_EQ(Call("AddPerson", PersonBytes(1003, "carol", 0) + QByteArray(1, '\0')), wrongSize);
    EXPECT_EQ(Call("AddPerson", QByteArray()), wrongSize);
    QByteArray unterminated = PersonBytes(1004, "dave", 0);
    unterminated.replace(4, 34, QByteArray(34, 'x')); // a user name without its zero byte
    EXPECT_EQ(Call("AddPerson", unterminated), QString::fromLatin1(bus::kBadRecordError));
    EXPECT_EQ(Call("SetMe", G("alice").left(99)), wrongSize);
    EXPECT_EQ(Call("SetMe", G("alice")), "");
    EXPECT_EQ(Call("SetSeatNum", qint16(2)), "");
    EXPECT_EQ(Call("SetGameSockIp", G("127.0.0.1"), qint16(-2)), "");
    EXPECT_EQ(Call("SetChatSockIp", G("127.0.0.2"), qint16(6200)), "");
    EXPECT_EQ(Call("AddRoomInfo", qint16(3), qint16(1), QList<short>{7, 8}), "");
    EXPECT_EQ(Call("SetWatchStyle", qint16(2)), "");
    EXPECT_EQ(Call("SetFontFactor", G(QStringLiteral("宋体")), qint32(134)), "");
    EXPECT_EQ(Call("SetSubType", qint16(3), qint16(107), qint16(1), qint16(0)), "");
    EXPECT_EQ(Call("SetAdvUrl", G("http://127.0.0.1/adv"), G("http://127.0.0.1/table")), "");
    EXPECT_EQ(Call("SetProxyStyle", qint16(1), qint16(2), qint16(1)), "");
    EXPECT_EQ(Call("SetProxy", G("127.0.0.9"), qint16(1080), G("puser"), G("secret")), "");
    // Without a password the earlier user name and password stay.
    EXPECT_EQ(Call("SetProxy", G("127.0.0.10"), qint16(1081), G("other"), QByteArray()), "");
    EXPECT_EQ(Call("SetListHead", Big("head"), qint16(4)), "");
    EXPECT_EQ(Call("SetListHead", G("head"), qint16(4)), wrongSize);
    EXPECT_EQ(Call("SetComInfo", G("info")), "");
    EXPECT_EQ(Call("SetReviewFileName", G("/tmp/x.dra")), "");
    EXPECT_EQ(Call("SetDoubleStyle", qint16(1)), "");
    EXPECT_EQ(Call("SetDllFileName", G("head.dll")), "");
    EXPECT_EQ(Call("SetCurrentDirectory", G("/tmp")), "");
    EXPECT_EQ(Call("SetLevel", qint32(100)), "");
    EXPECT_EQ(Call("AddLevelInfo", G("level")), "");
    EXPECT_EQ(Call("AddRoomInfo1", qint16(5), qint16(0), qint16(9)), "");
    EXPECT_EQ(Call("SetMyID", qint32(1001)), "");
    EXPECT_EQ(Call("SetPageUrl", G("http://127.0.0.1/page"), G("http://127.0.0.1/help")), "");
    EXPECT_EQ(Call("ShowWindow"), "");
    EXPECT_EQ(Call("ShowInstantMessage", qint32(1002), qint32(1001), Big(QStringLiteral("你好")), qint16(4)),
              "");
    EXPECT_EQ(Call("SetAdvMessage", Big("format"), qint16(6), G("http://127.0.0.1/"), Big("advert")), "");
    EXPECT_EQ(Call("SetAdvMessage", Big("format"), qint16(6), G("http://127.0.0.1/"), G("advert")),
              wrongSize);

    // Agreed (8001): the event; refused (8002): nothing.
    EXPECT_EQ(Call("Join_Team", G(QStringLiteral("王五")), qint32(77)), "");
    EXPECT_EQ(Call("Join_Team", G("carol"), qint32(78)), "");
    for (int i = 0; i < 100 && log.events.empty(); ++i) {
        QTest::qWait(20);
    }
    QTest::qWait(200);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].roomno, qint16(1001));
    EXPECT_EQ(log.events[0].isagree, 1);
    EXPECT_EQ(log.events[0].joined, 77);

    // The lobby leaves the bus (every handle on its connection dropped); the table ends a few seconds later.
    lobby->disconnect(service, bus::kStartGamePath, bus::kStartGameEventsInterface, "AgreeOrNot", &log,
                      SLOT(AgreeOrNot(qint16, qint16, qint32)));
    object.reset();
    lobby.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("lobby"));
    const QJsonObject state = StateAfterExit();
    EXPECT_EQ(table.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(table.exitCode(), 0);

    EXPECT_EQ(state["serverAddress"].toString(), "127.0.0.1");
    EXPECT_EQ(state["serverPort"].toInt(), -2);
    EXPECT_EQ(state["seatCount"].toInt(), 2);
    EXPECT_EQ(state["tableNumber"].toInt(), 5);
    EXPECT_EQ(state["roomNumber"].toInt(), 9);
    EXPECT_EQ(state["servicetype"].toInt(), 3);
    EXPECT_EQ(state["gametype"].toInt(), 107);
    EXPECT_EQ(state["subtype"].toInt(), 1);
    EXPECT_EQ(state["advertUrl"].toString(), "http://127.0.0.1/adv");
    EXPECT_EQ(state["helpUrl"].toString(), "http://127.0.0.1/help");
    EXPECT_TRUE(state["useProxy"].toBool());
    EXPECT_EQ(state["proxyStyle"].toInt(), 2);
    EXPECT_EQ(state["proxyAddress"].toString(), "127.0.0.10");
    EXPECT_EQ(state["proxyPort"].toInt(), 1081);
    EXPECT_EQ(state["proxyUser"].toString(), "puser");
    EXPECT_EQ(state["watchMode"].toInt(), 4);
    EXPECT_TRUE(state["offlineReview"].toBool());
    EXPECT_EQ(state["myId"].toInt(), 1001);
    EXPECT_EQ(state["mySeat"].toInt(), 0);
    const QJsonArray seated = state["seated"].toArray();
    ASSERT_EQ(seated.size(), 2);
    EXPECT_EQ(seated[1].toObject()["username"].toString(), QStringLiteral("王五"));
    EXPECT_EQ(seated[1].toObject()["nickname"].toString(), QStringLiteral("王五的昵称"));
    // Both invitations were asked with the confirmation dialog, in order.
    QStringList invitations;
    for (const QJsonValue& prompt : state["prompts"].toArray()) {
        if (prompt.toObject()["name"].toString() == "CDialogVerify") {
            invitations << prompt.toObject()["text"].toString();
        }
    }
    EXPECT_EQ(invitations, (QStringList{QStringLiteral("王五 邀请你加入他的团队，你同意吗？"),
                                        QStringLiteral("carol 邀请你加入他的团队，你同意吗？")}));
}

TEST_F(BusTableTest, EachTableHasItsOwnNameAndTheFirstTakesTheWellKnownOne) {
    ASSERT_TRUE(Start({"-Embedding"}));
    const QString first = service;
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(TAVLERO_SCRIPTED_TABLE), {"/Automation"});
    ASSERT_TRUE(second.waitForStarted(10000));
    const QString secondName =
        QString::fromLatin1(bus::kTableBusPrefix) + "p" + QString::number(second.processId());
    bool up = false;
    for (int i = 0; i < 400 && !up; ++i) {
        up = lobby->interface()->isServiceRegistered(secondName);
        QTest::qWait(50);
    }
    ASSERT_TRUE(up);
    const QString owner = lobby->interface()->serviceOwner(bus::kStartGameService);
    EXPECT_EQ(owner, lobby->interface()->serviceOwner(first));
    EXPECT_NE(owner, lobby->interface()->serviceOwner(secondName));
    // Both answer on their own names.
    QDBusInterface other(secondName, bus::kStartGamePath, bus::kStartGameInterface, *lobby);
    EXPECT_EQ(other.call("SetSeatNum", QVariant::fromValue(qint16(2))).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(Call("SetSeatNum", qint16(2)), "");
    second.kill();
    second.waitForFinished(5000);
}

} // namespace
} // namespace tavlero::test

namespace tavlero::test {
namespace {

// The program itself, started as the desktop and a user start it.
// Started on a record, the table paints first and then offers itself, under its own name, to a lobby.
TEST_F(BusTableTest, ATableStartedOnARecordIsOnTheBusOnceItsWindowIsUp) {
    GameRecord record;
    record.subtype = 1;
    record.names = {"a", "b"};
    const QString path = folders.root() + "/empty.dra";
    ASSERT_TRUE(WriteRecordFile(path, record));
    ASSERT_TRUE(Start({path}));
    EXPECT_EQ(Call("SetSeatNum", qint16(2)), QString());
}

class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
    QProcessEnvironment Env() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }
    TempXdg folders;
};

// The hall button's call reaches the lobby that owns the lobby's name; without one it goes nowhere and
// holds nothing up.
TEST(HallButton, TheLobbyOnTheBusHearsTheActivation) {
    EnsureQtApp();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    }
    DesktopLobbyWindow hall(bus, LobbyTitles(QString()));
    hall.Raise(); // nobody has the name yet

    QString printed;
    QTextStream out(&printed);
    LobbyActivation lobby(out);
    ASSERT_TRUE(lobby.Register(bus));
    hall.Raise();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lobby.Activations() == 1; }, 5000));
    EXPECT_TRUE(printed.contains("Activate")) << printed.toStdString();
    bus.unregisterObject(QString::fromLatin1(bus::kLobbyPath));
    bus.unregisterService(QString::fromLatin1(bus::kLobbyService));
}

TEST(HallButton, TheTitlesSettingKeepsAtMostFiveTitles) {
    EXPECT_EQ(LobbyTitles(QString()), platform::DefaultLobbyTitles());
    EXPECT_EQ(LobbyTitles(" | "), platform::DefaultLobbyTitles());
    EXPECT_EQ(LobbyTitles("A|B| C |D|E|F"), (QStringList{"A", "B", "C", "D", "E"}));
}

TEST_F(ProgramStartTest, RegServerRegistersAndEndsAndUnregServerRemoves) {
    const QString entry = folders.dataHome() + "/applications/tavlero-table.desktop";
    for (const QStringList& line : {QStringList{"/RegServer"}, QStringList{"-regserver"}}) {
        QFile::remove(entry);
        QProcess table;
        table.setProcessEnvironment(Env());
        table.start(TAVLERO_TABLE_PROGRAM, line);
        ASSERT_TRUE(table.waitForFinished(30000)) << line.join(' ').toStdString();
        EXPECT_EQ(table.exitCode(), 0);
        EXPECT_TRUE(QFile::exists(entry));
    }
    QProcess table;
    table.setProcessEnvironment(Env());
    table.start(TAVLERO_TABLE_PROGRAM, {"-UnregServer"});
    ASSERT_TRUE(table.waitForFinished(30000));
    EXPECT_EQ(table.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(entry));
}

TEST_F(ProgramStartTest, ALobbyStartWithoutABusEndsWithAnError) {
    QProcessEnvironment env = Env();
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folders.root() + "/no-bus");
    QProcess table;
    table.setProcessEnvironment(env);
    table.start(TAVLERO_TABLE_PROGRAM, {"-Embedding"});
    ASSERT_TRUE(table.waitForFinished(30000));
    EXPECT_EQ(table.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(table.readAllStandardError())
                    .contains("cannot offer the table on the session bus"));
}

TEST_F(ProgramStartTest, TheRegisteredServiceStartsATableOnDemand) {
    QProcess reg;
    reg.setProcessEnvironment(Env());
    reg.start(TAVLERO_TABLE_PROGRAM, {"-RegServer"});
    ASSERT_TRUE(reg.waitForFinished(30000));
    // A bus of its own that reads the service files of these folders: a call to the well-known name
    // starts a table with -Embedding, which answers it.
    QProcess call;
    call.setProcessEnvironment(Env());
    call.start("dbus-run-session",
               {"--", "dbus-send", "--session", "--print-reply", "--dest=org.tavlero.StartGame", "/StartGame",
                "org.tavlero.IStartGame.SetSeatNum", "int16:2"});
    ASSERT_TRUE(call.waitForFinished(60000));
    EXPECT_EQ(call.exitCode(), 0) << call.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(call.readAllStandardOutput()).startsWith("method return"));
}

TEST_F(ProgramStartTest, ASecondUserStartEndsAtOnceWhileTheFirstRuns) {
    // A record without moves keeps the first table open with nothing to replay.
    GameRecord record;
    record.subtype = 1;
    record.names = {"a", "b"};
    const QString path = folders.root() + "/empty.dra";
    ASSERT_TRUE(WriteRecordFile(path, record));

    QProcess first;
    first.setProcessEnvironment(Env());
    first.start(TAVLERO_SCRIPTED_TABLE, {path});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString lock = folders.runtimeDir() + "/ZUVuzuviraDaru.lock";
    for (int i = 0; i < 200 && !QFile::exists(lock); ++i) {
        QTest::qWait(50);
    }
    ASSERT_TRUE(QFile::exists(lock));
    QTest::qWait(500);
    ASSERT_EQ(first.state(), QProcess::Running) << "the first table should stay open";

    QProcess second;
    second.setProcessEnvironment(Env());
    second.start(TAVLERO_SCRIPTED_TABLE, {path});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(5000);
}

} // namespace
} // namespace tavlero::test

#include "bus_test.moc"
