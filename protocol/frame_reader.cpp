/*
 * Cuts a client's byte stream into messages and checks each one's header digest, sequence number
 * and trailer. Feed collects a header, then the body length it announces, and passes the complete
 * body to TakeMessage, which judges it by the numbering set through ExpectHandshake. A bad header
 * stops the stream until Reset, while a refused message costs only itself.
 */
#include "protocol/frame_reader.h"

#include "protocol/integrity_trailer.h"

#include <algorithm>

namespace tavlero {

namespace {

// Adds as unsigned because signed overflow is undefined: 2147483647 is followed by -2147483648.
std::int32_t Next(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}

} // namespace

FrameReader::FrameReader(const ProtocolSettings& settings)
    : m_settings(settings), m_lastClient(settings.clientSequence), m_comm(settings.commSequence) {}

// The buffer is left alone, so a message half read at this moment is judged by the new numbers
// once complete.
void FrameReader::ExpectHandshake(std::int32_t sequenceClient, std::int32_t sequenceComm) {
    m_handshake = true;
    m_numbered = false;
    m_lastClient = sequenceClient;
    m_comm = sequenceComm;
}

void FrameReader::Reset() {
    m_buffer.clear();
    m_haveHeader = false;
    m_failed = false;
    m_handshake = false;
    m_numbered = false;
    m_lastClient = m_settings.clientSequence;
    m_comm = m_settings.commSequence;
}

// Until the first message with handshake numbers is accepted, TakeMessage also accepts the
// configured starting number.
std::int32_t FrameReader::NextExpectedSequence() const {
    return m_handshake ? Next(m_lastClient) : m_settings.clientSequence;
}

std::vector<Result<ClientMessage>> FrameReader::Feed(std::span<const std::uint8_t> bytes) {
    std::vector<Result<ClientMessage>> out;
    if (m_failed) {
        if (!bytes.empty()) {
            out.emplace_back(ProtocolError::kStreamFailed);
        }
        return out;
    }
    while (!bytes.empty()) {
        const std::size_t want = m_haveHeader ? m_header.length : kHeaderSize;
        // With 20 bytes of a 50-byte body buffered and 100 arriving, this takes 30 and leaves 70
        // for the next header.
        const std::size_t take = std::min(want - m_buffer.size(), bytes.size());
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        bytes = bytes.subspan(take);
        if (m_buffer.size() < want) {
            break;
        }
        if (!m_haveHeader) {
            const auto header = std::span<const std::uint8_t, kHeaderSize>(m_buffer.data(), kHeaderSize);
            if (!CheckHeader(header, m_settings)) {
                m_failed = true;
                out.emplace_back(ProtocolError::kBadHeaderDigest);
                break;
            }
            m_header = DecodeHeader(header);
            // The lower bound keeps the payload size in TakeMessage from going below zero; a body
            // of exactly the trailer's size is an empty payload.
            if (m_header.length < kTrailerSize || m_header.length > kMaxClientPayload + kTrailerSize) {
                m_failed = true;
                out.emplace_back(ProtocolError::kLengthOutOfRange);
                break;
            }
            m_haveHeader = true;
            m_buffer.clear();
            continue;
        }
        out.push_back(TakeMessage(m_header));
        m_haveHeader = false;
        m_buffer.clear();
    }
    if (m_failed) {
        m_buffer.clear();
        m_buffer.shrink_to_fit();
    }
    return out;
}

Result<ClientMessage> FrameReader::TakeMessage(const MessageHeader& header) {
    const std::span<const std::uint8_t> body(m_buffer);
    const auto payload = body.first(body.size() - kTrailerSize);
    const auto trailer = body.last(kTrailerSize);

    const auto matches = [&](std::int32_t client, std::int32_t comm) {
        return header.sequence == client && CheckTrailer(payload, trailer, client, comm, m_settings);
    };
    bool accepted = false;
    if (!m_handshake) {
        accepted = matches(m_settings.clientSequence, m_settings.commSequence);
    } else if (matches(Next(m_lastClient), m_comm)) {
        accepted = true;
        // From here the starting numbers no longer pass. After a handshake with 500, accepting 501
        // makes 502 the only valid number.
        m_numbered = true;
        m_lastClient = Next(m_lastClient);
    } else if (!m_numbered) {
        // Sent before the client saw the handshake.
        accepted = matches(m_settings.clientSequence, m_settings.commSequence);
    }
    if (!accepted) {
        // An acceptable number with a failed check is a bad trailer; any other number is a
        // mismatch. Neither advances the sequence.
        const bool knownNumber = header.sequence == NextExpectedSequence() ||
                                 (!m_numbered && header.sequence == m_settings.clientSequence);
        return knownNumber ? ProtocolError::kBadTrailer : ProtocolError::kSequenceMismatch;
    }
    return ClientMessage{header, std::vector<std::uint8_t>(payload.begin(), payload.end())};
}

} // namespace tavlero
