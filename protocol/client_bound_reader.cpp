/*
 * Cuts a byte stream into server messages with a small state machine: m_phase names the piece
 * being collected, m_want is its full size and m_buffer holds what has come so far. Feed fills the
 * buffer and, once it is complete, calls the Take method of the step, which yields a message, sets
 * up the next piece, or does both. A failure yields one error and stops the reader until Reset.
 */
#include "protocol/client_bound_reader.h"

#include "protocol/game_records.h"
#include "protocol/message_catalogue.h"
#include "protocol/move_wire_record.h"
#include "protocol/protocol_log.h"

#include <algorithm>

namespace tavlero {

namespace {

constexpr std::uint32_t kRestoreHead = RestoreState::kSize;
constexpr std::uint32_t kMove = MoveWireRecord::kSize;

// The moves behind a 663 must fit one message with their record.
constexpr std::uint32_t kMaxRestoreMoves = (kMaxServerBody - kRestoreHead) / kMove;

// Whether the header's length agrees with how its type is read; false loses the stream.
bool LengthReadable(const MessageInfo* info, std::uint32_t length) {
    if (length > kMaxServerBody) {
        return false;
    }
    if (info == nullptr) {
        return true;
    }
    switch (info->read) {
    case ReadRule::kByLength:
        return true;
    case ReadRule::kFixed:
        return length == info->bytes;
    case ReadRule::kHeadThenMoves:
        // The lower bound is tested first because the subtraction is unsigned. With a 28-byte
        // record and 20-byte moves, 28, 48 and 68 pass and 38 does not.
        return length >= info->bytes && (length - info->bytes) % kMove == 0;
    }
    return false;
}

} // namespace

ClientBoundReader::ClientBoundReader(const ProtocolSettings& settings) : m_settings(settings) {}

void ClientBoundReader::Reset() {
    ExpectHeader();
    m_failed = false;
}

void ClientBoundReader::ExpectHeader() {
    m_phase = Step::kHeader;
    m_want = kHeaderSize;
    m_buffer.clear();
}

// Setting m_failed ends the loop in Feed, so the rest of that call's bytes is dropped. The step
// and m_want stay as they were; Reset puts them right.
Result<ServerMessage> ClientBoundReader::Fail(ProtocolError error) {
    m_failed = true;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    const char* name = MessageTypeName(m_header.type);
    qCInfo(lcProtocol).noquote() << QStringLiteral("server stream lost at %1 (length %2): %3")
                                        .arg(name != nullptr
                                                 ? QString::fromLatin1(name)
                                                 : QStringLiteral("message %1").arg(m_header.type))
                                        .arg(m_header.length)
                                        .arg(QLatin1String(DescribeProtocolError(error)));
    return error;
}

std::vector<Result<ServerMessage>> ClientBoundReader::Feed(std::span<const std::uint8_t> bytes) {
    std::vector<Result<ServerMessage>> out;
    if (m_failed) {
        if (!bytes.empty()) {
            out.emplace_back(ProtocolError::kStreamFailed);
        }
        return out;
    }
    // Takes as many steps as the bytes allow. Given 40 bytes whose header announces 8, the first
    // round takes 32, the second takes 8 as the body, and the third finds nothing left and breaks.
    while (!m_failed) {
        const std::size_t take = std::min(m_want - m_buffer.size(), bytes.size());
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        bytes = bytes.subspan(take);
        if (m_buffer.size() < m_want) {
            break;
        }
        std::optional<Result<ServerMessage>> produced;
        switch (m_phase) {
        case Step::kHeader:
            produced = TakeHeader();
            break;
        case Step::kBody:
            produced = TakeBody();
            break;
        case Step::kRestoreMoves:
            produced = TakeMoves();
            break;
        }
        if (produced) {
            out.push_back(std::move(*produced));
        }
    }
    return out;
}

std::optional<Result<ServerMessage>> ClientBoundReader::TakeHeader() {
    const auto bytes = std::span<const std::uint8_t, kHeaderSize>(m_buffer.data(), kHeaderSize);
    m_header = DecodeHeader(bytes);
    if (!CheckHeader(bytes, m_settings)) {
        if (!m_onBadDigest) {
            return Fail(ProtocolError::kBadHeaderDigest);
        }
        m_onBadDigest(m_header);
    }
    m_buffer.clear();
    // Tested before the catalogue is asked, so a fixed-size type with length 0 also yields an
    // empty message. The step is still kHeader, so nothing needs setting up.
    if (m_header.length == 0) {
        return ServerMessage{m_header.type, 0, {}};
    }
    const MessageInfo* info = FindMessage(m_header.type);
    if (!LengthReadable(info, m_header.length)) {
        return Fail(ProtocolError::kLengthOutOfRange);
    }
    const bool byLength = info == nullptr || info->read == ReadRule::kByLength;
    // For a record with moves behind it this is the record alone; TakeBody needs its count before
    // it can size the moves.
    m_want = byLength ? m_header.length : info->bytes;
    m_phase = Step::kBody;
    return std::nullopt;
}

std::optional<Result<ServerMessage>> ClientBoundReader::TakeBody() {
    if (m_header.type != MSG_RESTORE_TABLE) {
        ServerMessage message{m_header.type, m_header.length, std::move(m_buffer)};
        // Also clears the buffer that was just moved from, so the next header starts from an empty
        // one.
        ExpectHeader();
        return message;
    }
    const auto head = RestoreState::Decode(m_buffer);
    // A record that does not decode and a count of zero or less both mean no moves. The limit
    // below is tested before moves is multiplied, so the product cannot overflow.
    const std::uint32_t moves = head && head->moveCount > 0 ? static_cast<std::uint32_t>(head->moveCount) : 0;
    // The moves must fit a message, and a length that counts them must count them all.
    if (moves > kMaxRestoreMoves) {
        return Fail(ProtocolError::kLengthOutOfRange);
    }
    // With 3 moves the length may be 28 or 88; in both cases the 60 bytes of moves are read as a
    // step of their own.
    if (m_header.length != kRestoreHead && m_header.length != kRestoreHead + moves * kMove) {
        return Fail(ProtocolError::kCountMismatch);
    }
    ServerMessage message{MSG_RESTORE_TABLE, kRestoreHead, std::move(m_buffer)};
    ExpectHeader();
    if (moves > 0) {
        m_want = moves * kMove;
        m_phase = Step::kRestoreMoves;
    }
    return message;
}

ServerMessage ClientBoundReader::TakeMoves() {
    // m_want still holds the size of the moves here; ExpectHeader overwrites it, so the message is
    // built first.
    ServerMessage message{MSG_RESTORE_MOVES, static_cast<std::uint32_t>(m_want), std::move(m_buffer)};
    ExpectHeader();
    return message;
}

} // namespace tavlero
