// The client-bound route table: every message decoded once into its record, a refusal logged once with
// its reason, a damaged list kept up to its damage.

#include "protocol/protocol_log.h"
#include "protocol/record_lists.h"
#include "protocol/server_records.h"

#include <QLoggingCategory>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tavlero {
namespace {

QStringList g_lines;

void Capture(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (context.category != nullptr && std::string(context.category) == "tavlero.protocol") {
        g_lines.append(text);
    }
}

// Collects the protocol log's lines while it lives.
class ProtocolLines {
public:
    ProtocolLines() : m_previous(qInstallMessageHandler(Capture)) {
        g_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("tavlero.protocol.info=true"));
    }
    ~ProtocolLines() {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
    }
    ProtocolLines(const ProtocolLines&) = delete;
    ProtocolLines& operator=(const ProtocolLines&) = delete;

private:
    QtMessageHandler m_previous;
};

std::optional<ProtocolError> Refusal(MessageType type, const std::vector<std::uint8_t>& body) {
    const auto record = DecodeServerRecord(type, body);
    return record ? std::nullopt : std::optional(record.error());
}

// What a receiver gets is its record; what it cannot be is refused with the record's reason.
TEST(ServerRecords, EachMessageIsItsRecordOrItsRefusal) {
    EXPECT_FALSE(Refusal(MSG_SWAP_REPLY, std::vector<std::uint8_t>(6)));
    EXPECT_EQ(Refusal(MSG_SWAP_REPLY, std::vector<std::uint8_t>(4)), ProtocolError::kWrongSize);
    EXPECT_FALSE(Refusal(MSG_MAGIC_ACTION_FAILED, std::vector<std::uint8_t>(20)));
    EXPECT_EQ(Refusal(MSG_PERSON_LIST, {}), ProtocolError::kNoRecords);
    EXPECT_EQ(Refusal(9999, std::vector<std::uint8_t>(3)), ProtocolError::kNotClientBound);
    EXPECT_EQ(Refusal(MSG_LOGIN, std::vector<std::uint8_t>(LoginRecord::kSize)),
              ProtocolError::kNotClientBound);
    // Bodies nobody reads carry no record, whatever they hold.
    for (const MessageType type :
         {MSG_TABLE_RESET, MSG_RESTORE_BEGIN, MSG_RESTORE_END, MSG_LOGGED_IN_ELSEWHERE}) {
        const auto record = DecodeServerRecord(type, std::vector<std::uint8_t>(40, 7));
        ASSERT_TRUE(record) << type;
        EXPECT_EQ(TypeOf(*record), type);
        EXPECT_TRUE(EncodeServerRecord(*record).empty());
    }

    GameSettings settings;
    settings.firstMoveSeat = 1;
    settings.TotalTime = 600;
    const auto bytes = settings.Encode();
    const auto record = DecodeServerRecord(MSG_GAME_SETTINGS, bytes);
    ASSERT_TRUE(record);
    ASSERT_TRUE(std::holds_alternative<Incoming<MSG_GAME_SETTINGS>>(*record));
    EXPECT_EQ(std::get<Incoming<MSG_GAME_SETTINGS>>(*record).record, settings);
    EXPECT_EQ(EncodeServerRecord(*record), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// A chat line is read as the table reads one: the length field is not trusted and the last byte ends
// the text; a 3009 arrives as the 3021 it is.
TEST(ServerRecords, AChatLineIsReadWithinItsBodyWhateverItsLengthFieldSays) {
    std::vector<std::uint8_t> body(48 + 3, 0);
    body[45] = 7; // a text length of 7 in a body that holds two bytes of text
    body[48] = 'h';
    body[49] = 'i';
    body[50] = '!'; // no zero byte at the end: it counts as one
    for (const MessageType type : {MSG_CHAT, MSG_CHAT_EARLY}) {
        const auto record = DecodeServerRecord(type, body);
        ASSERT_TRUE(record) << type;
        ASSERT_TRUE(std::holds_alternative<Incoming<MSG_CHAT>>(*record)) << type;
        EXPECT_EQ(std::get<Incoming<MSG_CHAT>>(*record).record.text, "hi");
    }
    EXPECT_EQ(Refusal(MSG_CHAT, std::vector<std::uint8_t>(48)), ProtocolError::kWrongSize);
}

// A refused body is logged once, with its reason and nothing of its bytes; quiet unless switched on.
TEST(ServerRecords, ARefusalIsLoggedOnceWithItsReasonWhenTheCategoryIsOn) {
    const std::vector<std::uint8_t> body(7, 0x41);
    {
        const auto previous = qInstallMessageHandler(Capture);
        g_lines.clear();
        EXPECT_FALSE(DecodeServerRecord(MSG_SWAP_REPLY, body));
        qInstallMessageHandler(previous);
        EXPECT_TRUE(g_lines.isEmpty()) << "quiet by default";
    }
    ProtocolLines lines;
    EXPECT_FALSE(DecodeServerRecord(MSG_SWAP_REPLY, body));
    EXPECT_TRUE(DecodeServerRecord(MSG_SWAP_REPLY, std::vector<std::uint8_t>(6, 0)));
    ASSERT_EQ(g_lines.size(), 1);
    EXPECT_EQ(g_lines[0],
              QStringLiteral("refused MSG_SWAP_REPLY (7 bytes): body size does not match its record"));
}

PersonWireRecord Person(std::uint32_t id) {
    PersonWireRecord p;
    p.id = id;
    p.username = std::string(1, static_cast<char>('a' + id));
    return p;
}

AvatarEntry Avatar(std::uint32_t id) {
    AvatarEntry e;
    e.personId = id;
    e.fileName = "a.gif";
    return e;
}

// A list from a live server is better shown in part than not at all: the entries before the damage are
// kept, the rest refused in the log. A list damaged in its first entry is refused whole.
TEST(ServerRecords, AListKeepsTheEntriesBeforeADamagedOneAndLogsTheRest) {
    ProtocolLines lines;
    std::vector<std::uint8_t> persons = EncodePersonList(std::vector{Person(1), Person(2), Person(3)});
    std::fill(persons.begin() + 2 * 256 + 4, persons.begin() + 2 * 256 + 4 + 34, 'x'); // the third's name
    const auto list = DecodeServerRecord(MSG_PERSON_LIST, persons);
    ASSERT_TRUE(list);
    const auto& kept = std::get<Incoming<MSG_PERSON_LIST>>(*list).record;
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].id, 2u);

    for (const MessageType type : {MSG_AVATAR_LIST, MSG_AVATAR_UPDATE}) {
        std::vector<std::uint8_t> avatars = EncodeAvatarEntries(std::vector{Avatar(4), Avatar(5)});
        avatars.resize(avatars.size() + 100); // a piece of a third entry
        const auto entries = DecodeServerRecord(type, avatars);
        ASSERT_TRUE(entries) << type;
        const auto& shown = type == MSG_AVATAR_LIST ? std::get<Incoming<MSG_AVATAR_LIST>>(*entries).record
                                                    : std::get<Incoming<MSG_AVATAR_UPDATE>>(*entries).record;
        EXPECT_EQ(shown.size(), 2u) << type;
    }

    std::vector<std::uint8_t> first = EncodePersonList(std::vector{Person(6), Person(7)});
    std::fill(first.begin() + 4, first.begin() + 4 + 34, 'x');
    EXPECT_EQ(Refusal(MSG_PERSON_LIST, first), ProtocolError::kMissingTerminator);

    ASSERT_EQ(g_lines.size(), 4);
    EXPECT_EQ(g_lines[0], QStringLiteral("refused MSG_PERSON_LIST after its first 2 entries (256 bytes): "
                                         "text field without its zero byte"));
    EXPECT_EQ(g_lines[1], QStringLiteral("refused MSG_AVATAR_LIST after its first 2 entries (100 bytes): "
                                         "body is not a whole number of records"));
    EXPECT_TRUE(g_lines[3].startsWith(QStringLiteral("refused MSG_PERSON_LIST (512 bytes)")));
}

} // namespace
} // namespace tavlero
