/*
 * Converts between list bodies and vectors of fixed-size records, through three templates that the
 * public functions fill in with a record type and a conversion. DecodeWhole takes a body entirely
 * or not at all, DecodePrefix keeps what comes before the first damage, and EncodeWhole writes
 * records back to back. Nothing is kept between calls, and the decoders read the body through a
 * span without owning it.
 */
#include "protocol/record_lists.h"

#include "protocol/move_wire_record.h"

namespace tavlero {

namespace {

template <class Record, class Out, class Convert>
Result<std::vector<Out>> DecodeWhole(std::span<const std::uint8_t> body, Convert convert) {
    // With this check passed, each subspan below is exactly one record long. An empty body passes
    // too and gives an empty vector, so a list that needs an entry must be checked by its caller.
    if (body.size() % Record::kSize != 0) {
        return ProtocolError::kNotWholeRecords;
    }
    std::vector<Out> out;
    out.reserve(body.size() / Record::kSize);
    for (std::size_t at = 0; at < body.size(); at += Record::kSize) {
        auto record = Record::Decode(body.subspan(at, Record::kSize));
        // One refused record discards the records already decoded, since the error replaces the
        // whole vector.
        if (!record) {
            return record.error();
        }
        out.push_back(convert(std::move(*record)));
    }
    return out;
}

template <class Record, class In, class Convert>
std::vector<std::uint8_t> EncodeWhole(std::span<const In> items, Convert convert) {
    std::vector<std::uint8_t> out;
    out.reserve(items.size() * Record::kSize);
    for (const In& item : items) {
        const auto bytes = convert(item).Encode();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

template <class Record> ListPrefix<Record> DecodePrefix(std::span<const std::uint8_t> body) {
    ListPrefix<Record> out;
    std::size_t at = 0;
    // The condition tests the end of the next record, so a trailing piece never reaches Decode.
    // With 256-byte persons, a 600-byte body is read at 0 and 256 and the loop stops at 512.
    for (; at + Record::kSize <= body.size(); at += Record::kSize) {
        auto record = Record::Decode(body.subspan(at, Record::kSize));
        if (!record) {
            out.refusal = record.error();
            break;
        }
        out.entries.push_back(std::move(*record));
    }
    // A record's own refusal is kept over the length error, because it is the earlier damage.
    if (!out.refusal && at < body.size()) {
        out.refusal = ProtocolError::kNotWholeRecords;
    }
    // `at` stands at the first byte not taken: 600 bytes with two good persons leave 88, and with
    // a refused second person 344, which counts the bytes behind it as well.
    out.refusedBytes = out.refusal ? body.size() - at : 0;
    return out;
}

// The lambda returns by value, so the result does not refer to the temporary record it was given.
constexpr auto kSame = [](auto&& record) { return std::forward<decltype(record)>(record); };

} // namespace

Result<std::vector<PersonWireRecord>> DecodePersonList(std::span<const std::uint8_t> body) {
    if (body.empty()) {
        return ProtocolError::kNoRecords;
    }
    return DecodeWhole<PersonWireRecord, PersonWireRecord>(body, kSame);
}

std::vector<std::uint8_t> EncodePersonList(std::span<const PersonWireRecord> persons) {
    return EncodeWhole<PersonWireRecord>(
        persons, [](const PersonWireRecord& p) -> const PersonWireRecord& { return p; });
}

Result<std::vector<AvatarEntry>> DecodeAvatarEntries(std::span<const std::uint8_t> body) {
    if (body.size() % AvatarEntry::kSize != 0) {
        return ProtocolError::kNotWholeRecords;
    }
    // The length was checked first, so this division is exact: 11264 bytes are 64 entries and
    // pass, 11440 are 65 and are refused before any entry is decoded.
    if (body.size() / AvatarEntry::kSize > kMaxAvatarEntries) {
        return ProtocolError::kTooManyEntries;
    }
    return DecodeWhole<AvatarEntry, AvatarEntry>(body, kSame);
}

ListPrefix<PersonWireRecord> DecodePersonListPrefix(std::span<const std::uint8_t> body) {
    return DecodePrefix<PersonWireRecord>(body);
}

ListPrefix<AvatarEntry> DecodeAvatarEntriesPrefix(std::span<const std::uint8_t> body) {
    return DecodePrefix<AvatarEntry>(body);
}

std::vector<std::uint8_t> EncodeAvatarEntries(std::span<const AvatarEntry> entries) {
    return EncodeWhole<AvatarEntry>(entries, [](const AvatarEntry& e) -> const AvatarEntry& { return e; });
}

Result<std::vector<MoveRecord>> DecodeMoveList(std::span<const std::uint8_t> body) {
    return DecodeWhole<MoveWireRecord, MoveRecord>(body, [](MoveWireRecord&& r) { return r.move; });
}

std::vector<std::uint8_t> EncodeMoveList(std::span<const MoveRecord> moves) {
    return EncodeWhole<MoveWireRecord>(moves, [](const MoveRecord& m) { return MoveWireRecord{m}; });
}

} // namespace tavlero
