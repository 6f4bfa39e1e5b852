#include "fuzz/server/connection_harness.h"

#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/message_assembly.h"

#include <utility>

namespace tavlero::fuzz {

ProtocolSettings FuzzProtocol() {
    ProtocolSettings settings;
    settings.digestText = {'F', 'U', 'Z', 'Z'};
    settings.trailerConstant = 77;
    settings.clientSequence = 10;
    settings.commSequence = 20;
    return settings;
}

void FuzzLink::Send(std::span<const std::uint8_t> bytes) {
    received.insert(received.end(), bytes.begin(), bytes.end());
    if (++m_sends == m_endAt && !gone && m_core != nullptr) {
        gone = true;
        m_core->Closed(m_id);
    }
}

ConnectionHarness::ConnectionHarness(unsigned fuzzedEndsAt, unsigned opponentEndsAt)
    : m_opponentState(FuzzProtocol()), m_opponentReader(FuzzProtocol()) {
    std::string error;
    m_store = server::UserStore::Open(":memory:", &error);
    for (const std::uint32_t id : {kFuzzedUser, kOpponent}) {
        server::UserRecord user;
        user.id = id;
        user.username = id == kFuzzedUser ? "fuzzed" : "opponent";
        user.nickname = user.username;
        m_store->AddUser(user, &error);
    }
    server::ServerOptions options;
    options.protocol = FuzzProtocol();
    options.seed = 1;
    m_core = std::make_unique<server::ServerCore>(*m_store, m_clock, m_log, std::move(options));

    m_opponentId = m_core->Open(m_opponentLink, QStringLiteral("opponent"));
    m_opponentLink.Attach(*m_core, m_opponentId);
    m_opponentLink.EndAtSend(opponentEndsAt);
    LoginRecord login;
    login.userId = kOpponent;
    login.deskno = kTable;
    login.seatno = 1;
    login.watchno = -1;
    OpponentSend(MSG_LOGIN, login.Encode());
    OpponentReads();
    m_fuzzedId = m_core->Open(m_fuzzedLink, QStringLiteral("fuzzed"));
    m_fuzzedLink.Attach(*m_core, m_fuzzedId);
    m_fuzzedLink.EndAtSend(fuzzedEndsAt);
}

ConnectionHarness::~ConnectionHarness() = default;

void ConnectionHarness::OpponentSend(MessageType type, std::span<const std::uint8_t> payload) {
    if (m_opponentLink.gone || m_opponentLink.closed) {
        return;
    }
    m_opponentState.AdvanceForSend();
    if (const auto message = AssembleClientMessage(type, payload, m_opponentState)) {
        m_core->Receive(m_opponentId, *message);
    }
}

// The opponent reads what came to him and answers the start of a game, as a client would.
void ConnectionHarness::OpponentReads() {
    while (m_opponentRead < m_opponentLink.received.size()) {
        const std::span<const std::uint8_t> fresh(m_opponentLink.received.data() + m_opponentRead,
                                                  m_opponentLink.received.size() - m_opponentRead);
        m_opponentRead = m_opponentLink.received.size();
        for (const auto& message : m_opponentReader.Feed(fresh)) {
            if (!message) {
                return;
            }
            if (message->type == MSG_SEQUENCE_HANDSHAKE) {
                if (const auto h = HandshakeRecord::Decode(message->body)) {
                    m_opponentState.TakeHandshake(*h);
                }
            } else if (message->type == MSG_TABLE_RESET) {
                OpponentSend(MSG_RESET_ACK, ResetAck{1, 1}.Encode());
            } else if (message->type == MSG_GAME_SETTINGS) {
                OpponentSend(MSG_START, StartRequest{1, 1}.Encode());
            }
        }
    }
}

void ConnectionHarness::ReportClosings() {
    // A hang-up by the server is reported from the event loop, after the call that closed the link; an
    // end inside a send was reported there and then.
    if (m_fuzzedLink.closed && !m_fuzzedLink.gone) {
        m_fuzzedLink.gone = true;
        m_core->Closed(m_fuzzedId);
    }
    if (m_opponentLink.closed && !m_opponentLink.gone) {
        m_opponentLink.gone = true;
        m_core->Closed(m_opponentId);
    }
}

void ConnectionHarness::Feed(std::span<const std::uint8_t> bytes) {
    if (m_fuzzedLink.gone) {
        return;
    }
    m_core->Receive(m_fuzzedId, bytes);
    ReportClosings();
    OpponentReads();
    ReportClosings();
}

void ConnectionHarness::Finish() {
    m_clock.Advance(200000); // silence, kept seats and their ends
    ReportClosings();
    for (auto [link, id] : {std::pair{&m_fuzzedLink, m_fuzzedId}, std::pair{&m_opponentLink, m_opponentId}}) {
        if (!link->gone) {
            link->gone = true;
            m_core->Closed(id);
        }
    }
}

} // namespace tavlero::fuzz
