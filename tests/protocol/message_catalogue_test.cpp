/*
 * Checks the message table for consistent names, senders and body sizes. Two tests walk the whole
 * catalogue, so a new entry is covered without a change here; the size rules are tried on chosen
 * messages through FindMessage and BodySizeFits.
 */
#include "protocol/message_bodies.h"
#include "protocol/message_catalogue.h"

#include <gtest/gtest.h>
#include <string>

namespace tavlero {
namespace {

TEST(MessageCatalogue, NamesEveryMessageAfterItsConstant) {
    for (const MessageInfo& info : MessageCatalogue()) {
        ASSERT_NE(info.name, nullptr) << info.type;
        EXPECT_EQ(MessageTypeName(info.type), std::string(info.name));
        // Searching backwards from position 0 can match at the start alone, so this tests the
        // prefix.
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
        // Compares two truth values, so it fails for a client message without senders and also for
        // a server message that names some.
        EXPECT_EQ(info.senders != Senders::kNobody, fromClients) << info.name;
        if (!fromClients) {
            EXPECT_EQ(info.phase, TablePhase::kAny) << info.name;
        }
    }
}

TEST(MessageCatalogue, SizeRulesTakeTheBodiesTheirMessagesCarry) {
    struct Case {
        MessageType type;
        std::size_t size;
        bool fits;
    };
    // Many sizes come in pairs around a limit: 64 avatars pass and 65 do not, and a chat passes
    // with 49 bytes but not with 48. 512 is two persons of 256 bytes, while 300 is no whole number
    // of them.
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

} // namespace
} // namespace tavlero
