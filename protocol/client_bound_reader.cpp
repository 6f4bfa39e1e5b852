#include "protocol/client_bound_reader.h"

#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"
#include "protocol/wire_io.h"

#include <algorithm>

namespace tavlero {

ClientBoundReader::ClientBoundReader(const ProtocolSettings& settings) : m_settings(settings) {}

void ClientBoundReader::Reset() {
    m_phase = Phase::kHeader;
    m_want = kHeaderSize;
    m_buffer.clear();
    m_failed = false;
}

std::vector<Result<ServerMessage>> ClientBoundReader::Feed(std::span<const std::uint8_t> bytes) {
    std::vector<Result<ServerMessage>> out;
    if (m_failed) {
        if (!bytes.empty()) {
            out.emplace_back(ProtocolError::kStreamFailed);
        }
        return out;
    }
    const auto fail = [&](ProtocolError error) {
        m_failed = true;
        m_buffer.clear();
        m_buffer.shrink_to_fit();
        out.emplace_back(error);
    };
    while (!bytes.empty() && !m_failed) {
        const std::size_t take = std::min(m_want - m_buffer.size(), bytes.size());
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        bytes = bytes.subspan(take);
        if (m_buffer.size() < m_want) {
            break;
        }
        switch (m_phase) {
        case Phase::kHeader: {
            const auto header = std::span<const std::uint8_t, kHeaderSize>(m_buffer.data(), kHeaderSize);
            if (!CheckHeader(header, m_settings)) {
                fail(ProtocolError::kBadHeaderDigest);
                break;
            }
            m_header = DecodeHeader(header);
            m_buffer.clear();
            if (m_header.length == 0) {
                out.emplace_back(ServerMessage{m_header.type, 0, {}});
                break;
            }
            switch (m_header.type) {
            case MSG_RESTORE_BEGIN:
                m_want = kRestoreBeginBodySize;
                break;
            case MSG_RESTORE_IDLE:
                m_want = kRestoreIdleBodySize;
                break;
            case MSG_RESTORE_TABLE:
                m_want = kRestoreTableBodySize;
                break;
            default:
                if (m_header.length > kMaxServerBody) {
                    fail(ProtocolError::kLengthOutOfRange);
                    break;
                }
                m_want = m_header.length;
            }
            m_phase = Phase::kBody;
            break;
        }
        case Phase::kBody: {
            if (m_header.type == MSG_RESTORE_TABLE) {
                const std::int16_t moves = WireReader(m_buffer).I16(26);
                out.emplace_back(
                    ServerMessage{MSG_RESTORE_TABLE, kRestoreTableBodySize, std::move(m_buffer)});
                m_buffer.clear();
                if (moves > 0) {
                    const std::size_t size = static_cast<std::size_t>(moves) * MoveWireRecord::kSize;
                    if (size > kMaxServerBody - kRestoreTableBodySize) {
                        fail(ProtocolError::kLengthOutOfRange);
                        break;
                    }
                    m_want = size;
                    m_phase = Phase::kRestoreMoves;
                    break;
                }
            } else {
                out.emplace_back(ServerMessage{m_header.type, m_header.length, std::move(m_buffer)});
                m_buffer.clear();
            }
            m_phase = Phase::kHeader;
            m_want = kHeaderSize;
            break;
        }
        case Phase::kRestoreMoves:
            out.emplace_back(
                ServerMessage{MSG_RESTORE_MOVES, static_cast<std::uint32_t>(m_want), std::move(m_buffer)});
            m_buffer.clear();
            m_phase = Phase::kHeader;
            m_want = kHeaderSize;
            break;
        }
    }
    return out;
}

} // namespace tavlero
