#pragma once
// Bodies made of whole records, with the rules a receiver applies before taking them.

#include "protocol/action_records.h"
#include "protocol/person_wire_record.h"
#include "protocol/result.h"
#include "rules/move_record.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavlero {

// The most avatar entries a receiver takes from one 3110 or 3111.
inline constexpr std::size_t kMaxAvatarEntries = 64;

// 3106: N >= 1 whole records of 256 bytes. Any other length is refused (kNotWholeRecords, kNoRecords);
// so is a list in which any record is refused.
Result<std::vector<PersonWireRecord>> DecodePersonList(std::span<const std::uint8_t> body);
std::vector<std::uint8_t> EncodePersonList(std::span<const PersonWireRecord> persons);

// 3110 / 3111: whole entries of 176 bytes, at most 64 of them (kTooManyEntries beyond).
Result<std::vector<AvatarEntry>> DecodeAvatarEntries(std::span<const std::uint8_t> body);
std::vector<std::uint8_t> EncodeAvatarEntries(std::span<const AvatarEntry> entries);

// The entries of a list up to the first damaged one (an entry its record refuses, or a piece of one at
// the end), and why the rest was refused: nothing when every entry was taken. How many entries a
// receiver takes is its own rule; a message holds at most 186 avatar entries or 127 persons.
template <class Entry> struct ListPrefix {
    std::vector<Entry> entries;
    std::optional<ProtocolError> refusal;
    std::size_t refusedBytes = 0;
};
ListPrefix<PersonWireRecord> DecodePersonListPrefix(std::span<const std::uint8_t> body);
ListPrefix<AvatarEntry> DecodeAvatarEntriesPrefix(std::span<const std::uint8_t> body);

// The moves behind a 663 (handed on as 10001) or a 621 header: whole 20-byte records.
Result<std::vector<MoveRecord>> DecodeMoveList(std::span<const std::uint8_t> body);
std::vector<std::uint8_t> EncodeMoveList(std::span<const MoveRecord> moves);

} // namespace tavlero
