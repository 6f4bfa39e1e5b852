#include "protocol/connection/communication_layer.h"

#include "platform/table_context.h"
#include "protocol/connection/table_people.h"
#include "protocol/connection_records.h"
#include "protocol/message_assembly.h"
#include "protocol/protocol_state.h"
#include "protocol/socket_control.h"

#include <algorithm>
#include <array>

namespace tavlero {

namespace {


// What a watcher may send: logging in, chat, keep-alive, quitting, leaving and magic actions.
constexpr std::array kWatcherRecords{MSG_LOGIN, MSG_CHAT_EARLY, MSG_KEEPALIVE,   MSG_CHAT,
                                     MSG_QUIT,  MSG_LEAVE,      MSG_MAGIC_ACTION};
constexpr std::array kWatcherRaw{MSG_KEEPALIVE, MSG_CHAT, MSG_QUIT, MSG_LEAVE};

template <std::size_t N> bool Contains(const std::array<MessageType, N>& list, MessageType type) {
    return std::find(list.begin(), list.end(), type) != list.end();
}

} // namespace

CCommunicationLayer::CCommunicationLayer(TableContext& table, ProtocolState& state)
    : m_table(table), m_state(state) {}

void CCommunicationLayer::Send(MessageType type, std::span<const std::uint8_t> payload) {
    SendThrough(Path::kRecord, type, payload);
}

void CCommunicationLayer::SendRaw(MessageType type, std::span<const std::uint8_t> body) {
    SendThrough(Path::kRaw, type, body);
}

void CCommunicationLayer::SendThrough(Path path, MessageType type, std::span<const std::uint8_t> payload) {
    if (!m_table.OfflineReview && !m_connected) {
        return;
    }
    if (m_table.WatchMode != WatchMode::kPlayer &&
        !(path == Path::kRecord ? Contains(kWatcherRecords, type) : Contains(kWatcherRaw, type))) {
        return;
    }
    if (m_table.OfflineReview) {
        // The windows see the record as if the server had relayed it: network order, no trailer.
        if (path == Path::kRecord && m_target != nullptr) {
            m_target->Broadcast(type, static_cast<std::int32_t>(payload.size()), payload);
        }
        return;
    }
    ProtocolState& state = m_state;
    if (!state.HandshakeDone) {
        if (type == MSG_CHAT) {
            type = MSG_CHAT_EARLY;
        }
        if (path == Path::kRecord && type == MSG_QUIT) {
            const TablePeople* people = m_target != nullptr ? m_target->People() : nullptr;
            if (const auto me = people != nullptr ? people->GetMe() : std::nullopt) {
                // Goes through the role filter again, so a watcher's early quit is dropped.
                SendRecord(MSG_QUIT_EARLY, QuitEarlyRecord{me->id, me->seatno});
                return;
            }
        }
    }
    Transmit(type, payload);
}

void CCommunicationLayer::Transmit(MessageType type, std::span<const std::uint8_t> payload) {
    CSocketControl* control = m_target != nullptr ? m_target->Control() : nullptr;
    // A message too large for the control's byte count is dropped before it takes a sequence number.
    if (control == nullptr || payload.size() > kMaxClientPayload) {
        return;
    }
    ProtocolState& state = m_state;
    state.AdvanceForSend();
    const auto message = AssembleClientMessage(type, payload, state);
    if (!message) {
        return;
    }
    control->SendData(*message);
    m_target->RestartKeepAliveTimer();
}

void CCommunicationLayer::SendKeepAlive() {
    if (m_table.OfflineReview || !m_state.HandshakeDone) {
        return;
    }
    Transmit(MSG_KEEPALIVE, {});
}

bool CCommunicationLayer::CanChat() const {
    return !m_table.OfflineReview && m_table.ConnectionDown != 1;
}

} // namespace tavlero
