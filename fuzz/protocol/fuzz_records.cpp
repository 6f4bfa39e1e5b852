// Every record decoder over arbitrary bytes. Byte 0 chooses the decoder; the rest is the body.
// Checks, besides the sanitizers: whatever decodes encodes again into bytes that decode to the same
// value.

#include "fuzz_settings.h"
#include "protocol/action_records.h"
#include "protocol/chat_body.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/message_header.h"
#include "protocol/move_wire_record.h"
#include "protocol/person_wire_record.h"
#include "protocol/record_lists.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace tavlero;

namespace {

// Aborts instead of using assert, so a broken check also ends the run in builds that define
// NDEBUG, and the fuzzer records the input as a crash.
void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A refused body is a normal outcome and ends the run. The round trip compares values, not bytes,
// so Encode may write something other than the input as long as it decodes to an equal record.
template <class R> void Fixed(std::span<const std::uint8_t> body) {
    const auto decoded = R::Decode(body);
    if (!decoded) {
        return;
    }
    Require(body.size() == R::kSize);
    const auto again = R::Decode(decoded->Encode());
    Require(again && *again == *decoded);
}

void Chat(std::span<const std::uint8_t> body) {
    const auto decoded = ChatBody::Decode(body);
    if (!decoded) {
        return;
    }
    const auto bytes = decoded->Encode();
    Require(bytes.size() == body.size());
    const auto again = ChatBody::Decode(bytes);
    Require(again && *again == *decoded);
}

// Unlike the other encoders here, Encode can itself refuse. A request that has just been decoded
// must be encodable, so a refusal counts as a failure.
void Resume(std::span<const std::uint8_t> body) {
    const auto decoded = ResumeRequest::Decode(body);
    if (!decoded) {
        return;
    }
    const auto bytes = decoded->Encode();
    Require(bytes && bytes->size() == body.size());
    const auto again = ResumeRequest::Decode(*bytes);
    Require(again && *again == *decoded);
}

void Persons(std::span<const std::uint8_t> body) {
    const auto decoded = DecodePersonList(body);
    if (!decoded) {
        return;
    }
    // An accepted list is never empty and fills the body exactly, so neither an empty body nor a
    // trailing partial record may decode.
    Require(!decoded->empty() && decoded->size() * PersonWireRecord::kSize == body.size());
    Require(*DecodePersonList(EncodePersonList(*decoded)) == *decoded);
}

void Avatars(std::span<const std::uint8_t> body) {
    const auto decoded = DecodeAvatarEntries(body);
    if (!decoded) {
        return;
    }
    Require(decoded->size() <= kMaxAvatarEntries);
    Require(*DecodeAvatarEntries(EncodeAvatarEntries(*decoded)) == *decoded);
}

void Moves(std::span<const std::uint8_t> body) {
    const auto decoded = DecodeMoveList(body);
    if (!decoded) {
        return;
    }
    Require(*DecodeMoveList(EncodeMoveList(*decoded)) == *decoded);
}

// Encoding gets only the type, length, sequence and settings. For the two headers to compare
// equal, whatever else the decoded header holds must follow from those. Both directions need the
// same settings.
void Header(std::span<const std::uint8_t> body) {
    const auto settings = fuzz::FuzzSettings();
    const auto decoded = DecodeCheckedHeader(body, settings);
    if (!decoded) {
        return;
    }
    const auto bytes = EncodeHeader(decoded->type, decoded->length, decoded->sequence, settings);
    Require(*DecodeCheckedHeader(bytes, settings) == *decoded);
}

using Decoder = void (*)(std::span<const std::uint8_t>);
// The position in this table is the input format: byte 0 indexes it, and the seed maker writes its
// bodies in the same order. Add new decoders at the end and extend the seed list to match, because
// an insertion shifts every later entry and sends existing seeds to the wrong decoder.
constexpr Decoder kDecoders[] = {
    Fixed<ResetAck>,
    Fixed<SwapReply>,
    Fixed<ResultRecord>,
    Fixed<MoveWireRecord>,
    Fixed<GameSettings>,
    Fixed<RestoreSettings>,
    Fixed<RestoreState>,
    Fixed<ScoreBlock>,
    Fixed<ResumeHeader>,
    Fixed<LoginRecord>,
    Fixed<QuitRecord>,
    Fixed<QuitEarlyRecord>,
    Fixed<ConnectResult>,
    Fixed<HandshakeRecord>,
    Fixed<LeaveRecord>,
    Fixed<ExitAnswer>,
    Fixed<RefusalRecord>,
    Fixed<MagicActionRecord>,
    Fixed<MagicActionFailure>,
    Fixed<AvatarEntry>,
    Fixed<PersonWireRecord>,
    Chat,
    Resume,
    Persons,
    Avatars,
    Moves,
    Header,
    Fixed<TableReset>,
    Fixed<SwapRequest>,
    Fixed<ResumeReply>,
    Fixed<StartRequest>,
    Fixed<GameBegin>,
    Fixed<TakeBackRequest>,
    Fixed<TakeBackReply>,
    Fixed<DrawOffer>,
    Fixed<DrawReply>,
    Fixed<AdjournRequest>,
    Fixed<AdjournReply>,
    Fixed<PlaytimeNotice>,
    Fixed<PersonEntered>,
    Fixed<PersonDisconnected>,
    Fixed<ExitRequest>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::size_t count = sizeof kDecoders / sizeof kDecoders[0];
    // The modulo gives every first byte a decoder: with 42 entries, 45 picks entry 3,
    // MoveWireRecord. A one-byte input passes an empty body.
    kDecoders[data[0] % count](std::span<const std::uint8_t>(data + 1, size - 1));
    return 0;
}
