#include "protocol/message_bodies.h"
#include "protocol/message_catalogue.h"
#include "protocol/protocol_log.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace tavlero {
namespace {

TEST(MessageCatalogue, NamesEveryMessageAfterItsConstant) {
    for (const MessageInfo& info : MessageCatalogue()) {
        ASSERT_NE(info.name, nullptr) << info.type;
        EXPECT_EQ(MessageTypeName(info.type), std::string(info.name));
        EXPECT_EQ(std::string(info.name).rfind("MSG_", 0), 0u) << info.name;
    }
    EXPECT_EQ(std::string(MessageTypeName(MSG_SWAP_REPLY)), "MSG_SWAP_REPLY");
    EXPECT_EQ(MessageTypeName(9999), nullptr);
}

// What a client sends names who may send it; what only the server sends names nobody.
TEST(MessageCatalogue, SaysWhoMaySendEveryMessageAClientSends) {
    for (const MessageInfo& info : MessageCatalogue()) {
        const bool fromClients = info.direction == MessageDirection::kToServer ||
                                 info.direction == MessageDirection::kRelayed ||
                                 info.direction == MessageDirection::kEachWay;
        EXPECT_EQ(info.senders != Senders::kNobody, fromClients) << info.name;
        if (!fromClients) {
            EXPECT_EQ(info.phase, TablePhase::kAny) << info.name;
        }
    }
}

// The one check a receiver makes where a message comes in: the message's record, else its size rule.
TEST(MessageCatalogue, CheckBodyRefusesWhatTheRecordOrTheSizeRuleRefuses) {
    EXPECT_FALSE(CheckBody(MSG_SWAP_REPLY, std::vector<std::uint8_t>(6)));
    EXPECT_EQ(CheckBody(MSG_SWAP_REPLY, std::vector<std::uint8_t>(4)), ProtocolError::kWrongSize);
    EXPECT_EQ(CheckBody(MSG_PERSON_LIST, std::vector<std::uint8_t>(300)), ProtocolError::kNotWholeRecords);
    EXPECT_EQ(CheckBody(MSG_AVATAR_LIST, std::vector<std::uint8_t>(65 * 176)),
              ProtocolError::kTooManyEntries);
    std::vector<std::uint8_t> chat(49);
    chat[45] = 1; // a text length of 1 in a body that holds none
    EXPECT_EQ(CheckBody(MSG_CHAT, chat), ProtocolError::kWrongSize);
    EXPECT_FALSE(CheckBody(MSG_MAGIC_ACTION_FAILED, std::vector<std::uint8_t>(20)));
    EXPECT_FALSE(CheckBody(MSG_RESTORE_BEGIN, std::vector<std::uint8_t>(40))); // not read
    EXPECT_EQ(CheckBody(MSG_RESTORE_END, std::vector<std::uint8_t>(1)), ProtocolError::kWrongSize);
    EXPECT_FALSE(CheckBody(9999, std::vector<std::uint8_t>(3)));
}

TEST(MessageCatalogue, SizeRulesTakeTheBodiesTheirMessagesCarry) {
    struct Case {
        MessageType type;
        std::size_t size;
        bool fits;
    };
    const Case cases[] = {
        {MSG_MOVE, 20, true},
        {MSG_MOVE, 21, false},
        {MSG_SWAP_REPLY, 6, true},
        {MSG_SWAP_REPLY, 4, false},
        {MSG_PERSON_LIST, 512, true},
        {MSG_PERSON_LIST, 300, false},
        {MSG_PERSON_LIST, 0, false},
        {MSG_AVATAR_LIST, 64 * 176, true},
        {MSG_AVATAR_LIST, 65 * 176, false},
        {MSG_AVATAR_UPDATE, 0, true},
        {MSG_CHAT, 49, true},
        {MSG_CHAT, 48, false},
        {MSG_RESUME_REQUEST, 44 + 20, true},
        {MSG_RESUME_REQUEST, 43, false},
        {MSG_RESTORE_END, 0, true},
        {MSG_RESTORE_END, 1, false},
        {MSG_TABLE_RESET, 6, true},
        {MSG_TABLE_RESET, 100, true},
        {MSG_TABLE_RESET, 32736, false},
        {MSG_KEEPALIVE, 0, true},
    };
    for (const Case& c : cases) {
        const MessageInfo* info = FindMessage(c.type);
        ASSERT_NE(info, nullptr) << c.type;
        EXPECT_EQ(BodySizeFits(*info, c.size), c.fits) << info->name << " with " << c.size << " bytes";
    }
}

QStringList g_lines;

void Capture(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (context.category != nullptr && std::string(context.category) == "tavlero.protocol") {
        g_lines.append(text);
    }
}

// A refused body is logged once, with its reason and nothing of its bytes; quiet unless switched on.
TEST(ProtocolLog, DecodeOptionalLogsTheReasonOnceWhenTheCategoryIsOn) {
    const auto previous = qInstallMessageHandler(Capture);
    g_lines.clear();
    const std::vector<std::uint8_t> body(7, 0x41);
    EXPECT_FALSE(DecodeOptional<SwapReply>(body, MSG_SWAP_REPLY));
    EXPECT_TRUE(g_lines.isEmpty()) << "quiet by default";

    QLoggingCategory::setFilterRules(QStringLiteral("tavlero.protocol.info=true"));
    EXPECT_FALSE(DecodeOptional<SwapReply>(body, MSG_SWAP_REPLY));
    EXPECT_TRUE(DecodeOptional<SwapReply>(std::vector<std::uint8_t>(6, 0), MSG_SWAP_REPLY));
    // Without a type the body's message was checked, and logged, where it came in.
    EXPECT_FALSE(DecodeOptional<SwapReply>(body));
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    ASSERT_EQ(g_lines.size(), 1);
    EXPECT_EQ(g_lines[0],
              QStringLiteral("refused MSG_SWAP_REPLY (7 bytes): body size does not match its record"));
}

} // namespace
} // namespace tavlero
