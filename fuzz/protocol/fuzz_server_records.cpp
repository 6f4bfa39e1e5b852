// The client-bound route table over arbitrary bodies. Byte 0 chooses the message type (one the server
// sends to a table, or one it does not); the rest is the body.
// Checks, besides the sanitizers: a record is of the message it was read as (3009 as 3021), never
// stands for more than one message holds, and its bytes read back to the same record.

#include "protocol/message_header.h"
#include "protocol/server_records.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

using namespace tavlero;

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

constexpr std::array<MessageType, 45> kTypes{MSG_TABLE_RESET,
                                             MSG_RESET_ACK,
                                             MSG_GAME_SETTINGS,
                                             MSG_SWAP_REQUEST,
                                             MSG_SWAP_REPLY,
                                             MSG_RESUME_REQUEST,
                                             MSG_RESUME_REPLY,
                                             MSG_START,
                                             MSG_GAME_BEGIN,
                                             MSG_MOVE,
                                             MSG_TAKEBACK_REQUEST,
                                             MSG_TAKEBACK_REPLY,
                                             MSG_DRAW_OFFER,
                                             MSG_DRAW_REPLY,
                                             MSG_ADJOURN_REQUEST,
                                             MSG_ADJOURN_REPLY,
                                             MSG_GAME_RESULT,
                                             MSG_GAME_SCORE,
                                             MSG_RESTORE_BEGIN,
                                             MSG_RESTORE_IDLE,
                                             MSG_RESTORE_TABLE,
                                             MSG_RESTORE_END,
                                             MSG_RESTORE_MOVES,
                                             MSG_PERSON_ENTERED,
                                             MSG_CONNECT_RESULT,
                                             MSG_LOGGED_IN_ELSEWHERE,
                                             MSG_SEQUENCE_HANDSHAKE,
                                             MSG_KEEPALIVE,
                                             MSG_PERSON_DISCONNECTED,
                                             MSG_CHAT,
                                             MSG_QUIT,
                                             MSG_LEAVE,
                                             MSG_EXIT_REQUEST,
                                             MSG_EXIT_REFUSED,
                                             MSG_MAGIC_ACTION,
                                             MSG_MAGIC_ACTION_FAILED,
                                             MSG_PLAYTIME_NOTICE,
                                             MSG_PERSON_LIST,
                                             MSG_PERSON_INFO,
                                             MSG_AVATAR_LIST,
                                             MSG_AVATAR_UPDATE,
                                             MSG_CHAT_EARLY,
                                             MSG_LOGIN,
                                             MSG_EXIT_REPLY,
                                             9999};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size - 1 > kMaxServerBody) {
        return 0;
    }
    const MessageType type = kTypes[data[0] % kTypes.size()];
    const std::span<const std::uint8_t> body(data + 1, size - 1);
    const auto record = DecodeServerRecord(type, body);
    if (!record) {
        return 0;
    }
    Require(TypeOf(*record) == (type == MSG_CHAT_EARLY ? MSG_CHAT : type));
    const auto bytes = EncodeServerRecord(*record);
    Require(bytes.size() <= kMaxServerBody);
    // A chat line read within its body may be longer than a line the table writes; a body nobody reads
    // has no bytes to read back.
    std::visit(
        [&](const auto& incoming) {
            using In = std::decay_t<decltype(incoming)>;
            if constexpr (!std::is_same_v<typename In::Record, NoRecord> && In::kType != MSG_CHAT) {
                const auto again = DecodeServerRecord(In::kType, bytes);
                Require(again && *again == *record);
            }
        },
        *record);
    return 0;
}
