#pragma once
// Two players and a watcher at table 1, brought to the point a test needs.

#include "protocol/game_records.h"
#include "tests/server/server_fixture.h"

#include <array>

namespace tavlero::test {

class GameFixture : public ServerFixture {
protected:
    // Everybody leaves and the server starts anew with these options.
    void Restart(server::ServerOptions options);
    // Alice in seat 0, Bob in seat 1, Carol watching seat 0; the reset (601) has gone out.
    void SeatEverybody();
    // Both answered the reset: the settings (606) have arrived everywhere.
    void ToReady();
    // Both pressed start: the game (627) has begun everywhere.
    void ToPlaying();
    // Every peer receives a message of this type with exactly this body.
    void ExpectEverywhere(MessageType type, const std::vector<std::uint8_t>& body);
    // The move is sent and has come back to everybody.
    void Play(ScriptedPeer& mover, const MoveRecord& move);
    // The message is sent and has reached everybody unchanged.
    void Relay(ScriptedPeer& sender, MessageType type, const std::vector<std::uint8_t>& body);
    template <class Record> void RelayRecord(ScriptedPeer& sender, MessageType type, const Record& record) {
        const auto bytes = record.Encode();
        Relay(sender, type, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    // The sender's chat line has reached everybody, so everything sent before it has too.
    void SyncAll(ScriptedPeer& sender, std::uint32_t user);
    std::array<ScriptedPeer*, 3> Everybody() { return {m_alice.get(), m_bob.get(), m_carol.get()}; }

    std::unique_ptr<ScriptedPeer> m_alice;
    std::unique_ptr<ScriptedPeer> m_bob;
    std::unique_ptr<ScriptedPeer> m_carol;
};

// Alice's request to resume an adjourned game of 32-28 19-23 against Bob.
ResumeRequest AlicesResume();

// The payload of the message the peer sent last: header and trailer stripped.
std::vector<std::uint8_t> PayloadOf(const ScriptedPeer& peer);

} // namespace tavlero::test
