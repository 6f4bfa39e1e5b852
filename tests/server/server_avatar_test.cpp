// The avatar show and the magic actions on the server: avatars kept with the users and sent when
// somebody arrives, and the share of magic actions in one game.

#include "protocol/action_records.h"
#include "server/user_store.h"
#include "tests/server/game_fixture.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Checks avatars in the user store, their lists on arrival and the per-game limit on magic
// actions. Avatars are written to the store before anybody sits down, since arrivals are what send
// the lists; Entries then splits a list body into records for comparison.
std::vector<AvatarEntry> Entries(const std::vector<std::uint8_t>& body) {
    std::vector<AvatarEntry> out;
    // Steps by whole records; a shorter remainder at the end is left out, which keeps subspan
    // within the body.
    for (std::size_t at = 0; at + AvatarEntry::kSize <= body.size(); at += AvatarEntry::kSize) {
        out.push_back(*AvatarEntry::Decode(std::span(body).subspan(at, AvatarEntry::kSize)));
    }
    return out;
}

class AvatarTest : public GameFixture {};

TEST_F(AvatarTest, TheStoreKeepsOnlyPlainAvatarNamesOfKnownUsers) {
    std::string error;
    EXPECT_TRUE(m_store->SetAvatar(kBob, "knight.gif", 2, &error)) << error;
    const auto avatar = m_store->FindAvatar(kBob);
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->file, "knight.gif");
    EXPECT_EQ(avatar->kind, 2);
    EXPECT_FALSE(m_store->FindAvatar(kAlice));
    for (const std::string& bad : std::vector<std::string>{"", "../x", "/etc/passwd", "a/b", "a\\b", std::string(72, 'a')}) {
        EXPECT_FALSE(m_store->SetAvatar(kAlice, bad, 0, &error)) << bad;
    }
    EXPECT_FALSE(m_store->SetAvatar(4242, "knight.gif", 0, &error));
    // Asked again after the refusals: none of the bad names was stored for her.
    EXPECT_FALSE(m_store->FindAvatar(kAlice));
}

// Bob alone has an avatar, so each list holds one entry. Alice, already seated, gets hers through
// Bob's arrival; Carol, who comes last, gets it through her own.
TEST_F(AvatarTest, AnArrivalWithAnAvatarTellsEverybodyAndANewcomerLearnsTheOthers) {
    ASSERT_TRUE(m_store->SetAvatar(kBob, "knight.gif", 2, nullptr));
    SeatEverybody(); // Alice, then Bob, then Carol
    for (ScriptedPeer* peer : {m_alice.get(), m_bob.get(), m_carol.get()}) {
        const auto list = peer->Expect(MSG_AVATAR_LIST);
        ASSERT_TRUE(list);
        const auto entries = Entries(list->body);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].personId, kBob);
        EXPECT_EQ(entries[0].fileName, "knight.gif");
        EXPECT_EQ(entries[0].kind, 2);
    }
}

TEST_F(AvatarTest, NobodysAvatarMeansNoList) {
    SeatEverybody();
    SyncAll(*m_carol, kCarol);
    for (ScriptedPeer* peer : Everybody()) {
        EXPECT_FALSE(peer->Has(MSG_AVATAR_LIST));
    }
}

TEST_F(AvatarTest, MagicActionsPastTheGamesShareAreRefusedWithReasonFour) {
    server::ServerOptions options;
    // With no interval between actions, sending them in quick succession cannot be the reason for
    // a refusal; only the share of two can.
    options.limits.magicIntervalMs = 0;
    options.limits.magicPerGame = 2;
    StartServer(options);
    ToPlaying();
    MagicActionRecord action;
    action.senderId = kAlice;
    action.actionId = 4;
    for (int i = 0; i < 2; ++i) {
        action.randomNumber = static_cast<std::int16_t>(i);
        m_alice->SendRecord(MSG_MAGIC_ACTION, action);
        // Takes each allowed action out of Bob's queue, so that the last check sees only whether
        // the third was relayed.
        ASSERT_TRUE(m_bob->Expect(MSG_MAGIC_ACTION));
    }
    m_alice->SendRecord(MSG_MAGIC_ACTION, action);
    const auto failure = m_alice->Expect(MSG_MAGIC_ACTION_FAILED);
    ASSERT_TRUE(failure);
    ASSERT_EQ(failure->body.size(), MagicActionFailure::kSize);
    EXPECT_EQ(MagicActionFailure::Decode(failure->body)->reason, 4);
    // The refusal reaches Alice alone, so the others are synchronised before Bob's queue is
    // checked.
    SyncAll(*m_alice, kAlice);
    EXPECT_FALSE(m_bob->Has(MSG_MAGIC_ACTION));
}

} // namespace
} // namespace tavlero::test
