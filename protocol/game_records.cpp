/*
 * Maps the settings, restore, score and resume records to their bytes. The fixed records share one
 * field list between Encode and Decode, so changing an offset moves the field in both directions
 * at once. ResumeRequest builds on ResumeHeader: it puts a list of moves behind the fixed part,
 * and its Decode checks the lengths and the count before it reads any move.
 */
#include "protocol/game_records.h"

#include "protocol/message_header.h"
#include "protocol/move_wire_record.h"
#include "protocol/record_layout.h"
#include "protocol/record_lists.h"

namespace tavlero {

namespace {
constexpr auto kGameSettings = [](auto& r, auto& f) {
    f(0, r.unread0);
    f(2, r.TotalTime);
    f(4, r.MoveTime);
    f(6, r.MoveAllowance);
    f(8, r.TakeBackLimit);
    f(10, r.secondLimit);
    f(12, r.firstMoveSeat);
};
// Nearly the values of GameSettings in another order: firstMoveSeat comes forward from 12 to 2,
// which pushes the times and limits back by two, for example TotalTime from 2 to 4. The two lists
// are not interchangeable.
constexpr auto kRestoreSettings = [](auto& r, auto& f) {
    f(0, r.unread0);
    f(2, r.firstMoveSeat);
    f(4, r.TotalTime);
    f(6, r.MoveTime);
    f(8, r.MoveAllowance);
    f(10, r.TakeBackLimit);
    f(12, r.secondLimit);
    f(14, r.unread14);
    f(16, r.unread16);
};
// moveCount at 26 ends the 28 fixed bytes; the move records start right behind it.
constexpr auto kRestoreState = [](auto& r, auto& f) {
    f(0, r.unread0);
    f(2, r.firstMoveSeat);
    f(4, r.unread4);
    f(6, r.TotalTime);
    f(8, r.MoveTime);
    f(10, r.MoveAllowance);
    f(12, r.TakeBackLimit);
    f(14, r.secondLimit);
    f(16, r.seatValue[0]);
    f(18, r.seatValue[1]);
    f(20, r.unread20);
    f(22, r.unread22);
    f(24, r.m_nRecoverUsedTime);
    f(26, r.moveCount);
};
// A seat's value is four bytes and a pair eight, so losenum for seat 1 lies at 24 + 4 = 28, and
// the last value, equalnum for seat 1 at 36, ends the record at 40.
constexpr auto kScoreBlock = [](auto& r, auto& f) {
    for (std::size_t seat = 0; seat < 2; ++seat) {
        f(0 + 4 * seat, r.result[seat]);
        f(8 + 4 * seat, r.gamescore[seat]);
        f(16 + 4 * seat, r.winnum[seat]);
        f(24 + 4 * seat, r.losenum[seat]);
        f(32 + 4 * seat, r.equalnum[seat]);
    }
};
// The offsets leave gaps: two-byte fields at 0, 8 and 40 are followed by two reserved bytes each,
// which puts the 32-bit values on multiples of four and brings the size to 44.
constexpr auto kResumeHeader = [](auto& r, auto& f) {
    f(0, r.requesterSeat);
    f(4, r.timeStamp);
    f(8, r.entryCount);
    f(12, r.userId[0]);
    f(16, r.userId[1]);
    f(20, r.side[0]);
    f(22, r.side[1]);
    f(24, r.BottomSide);
    f(26, r.firstMoveSide);
    f(28, r.sideToMove);
    f(30, r.TotalTime);
    f(32, r.MoveTime);
    f(34, r.MoveAllowance);
    f(36, r.takeBackCount[0]);
    f(38, r.takeBackCount[1]);
    f(40, r.moveCount);
};
} // namespace

std::array<std::uint8_t, GameSettings::kSize> GameSettings::Encode() const {
    return layout::EncodeFixed(*this, kGameSettings);
}
Result<GameSettings> GameSettings::Decode(std::span<const std::uint8_t> body) {
    return layout::DecodeFixed<GameSettings>(body, kGameSettings);
}

std::array<std::uint8_t, RestoreSettings::kSize> RestoreSettings::Encode() const {
    return layout::EncodeFixed(*this, kRestoreSettings);
}
Result<RestoreSettings> RestoreSettings::Decode(std::span<const std::uint8_t> body) {
    return layout::DecodeFixed<RestoreSettings>(body, kRestoreSettings);
}

std::array<std::uint8_t, RestoreState::kSize> RestoreState::Encode() const {
    return layout::EncodeFixed(*this, kRestoreState);
}
Result<RestoreState> RestoreState::Decode(std::span<const std::uint8_t> body) {
    return layout::DecodeFixed<RestoreState>(body, kRestoreState);
}

std::array<std::uint8_t, ScoreBlock::kSize> ScoreBlock::Encode() const {
    return layout::EncodeFixed(*this, kScoreBlock);
}
Result<ScoreBlock> ScoreBlock::Decode(std::span<const std::uint8_t> body) {
    return layout::DecodeFixed<ScoreBlock>(body, kScoreBlock);
}

std::array<std::uint8_t, ResumeHeader::kSize> ResumeHeader::Encode() const {
    return layout::EncodeFixed(*this, kResumeHeader);
}
Result<ResumeHeader> ResumeHeader::Decode(std::span<const std::uint8_t> body) {
    return layout::DecodeFixed<ResumeHeader>(body, kResumeHeader);
}

// Dividing the room left behind the header rounds down to whole moves, so a partial record at the
// end never counts as space. The test also comes before the count is narrowed to 16 bits.
Result<std::vector<std::uint8_t>> ResumeRequest::Encode() const {
    if (moves.size() > (kMaxClientPayload - ResumeHeader::kSize) / MoveWireRecord::kSize) {
        return ProtocolError::kMessageTooLarge;
    }
    // The count is set in a copy, because the caller's header may hold a stale one: a header
    // saying 0 with three moves is sent with 3. Such a request does not compare equal to its
    // decoded form.
    ResumeHeader fixed = header;
    fixed.moveCount = static_cast<std::int16_t>(moves.size());
    const auto head = fixed.Encode();
    std::vector<std::uint8_t> body(head.begin(), head.end());
    const auto tail = EncodeMoveList(moves);
    body.insert(body.end(), tail.begin(), tail.end());
    return body;
}

// Each check prepares the next: enough bytes for the header, then whole move records, then a
// matching count, and last the moves themselves.
Result<ResumeRequest> ResumeRequest::Decode(std::span<const std::uint8_t> body) {
    // Taking the first 44 bytes of a shorter span would be undefined behaviour.
    if (body.size() < ResumeHeader::kSize) {
        return ProtocolError::kWrongSize;
    }
    auto head = ResumeHeader::Decode(body.first(ResumeHeader::kSize));
    if (!head) {
        return head.error();
    }
    const auto rest = body.subspan(ResumeHeader::kSize);
    // A body of 94 bytes leaves 50 behind the header, which is two moves and a half, and is
    // refused here.
    if (rest.size() % MoveWireRecord::kSize != 0) {
        return ProtocolError::kNotWholeRecords;
    }
    // The sign is tested first, since a negative count would turn into a huge unsigned one. A body
    // of 84 bytes must say 2, and one of 44 must say 0.
    if (head->moveCount < 0 ||
        static_cast<std::size_t>(head->moveCount) != rest.size() / MoveWireRecord::kSize) {
        return ProtocolError::kCountMismatch;
    }
    auto moves = DecodeMoveList(rest);
    if (!moves) {
        return moves.error();
    }
    return ResumeRequest{*head, std::move(*moves)};
}

} // namespace tavlero
