/*
 * Binds message types to their records at compile time, so callers decode and encode by message
 * code alone. DecodeBody and EncodeBody go through the type's MessageBody specialisation, which
 * forwards to the record's own methods or to a list codec. RecordMessages names the same types as
 * a pack, walked by the compile-time check here and by the runtime lookup in CheckBody. A new
 * record needs both a specialisation and an entry in that list: without the entry its row is not
 * compared and CheckBody applies the size rule only.
 */
#pragma once
// Which record each message carries: MessageBody<MSG_SWAP_REPLY>::Record is the record of 617, and
// DecodeBody<MSG_SWAP_REPLY>(body) decodes one. The catalogue's size for each fixed message is checked
// against its record here, at compile time, so a row and its record cannot drift apart.

#include "protocol/message_catalogue.h"

#include <optional>
#include <span>
#include <vector>

namespace tavlero {

// Left undefined for a message that carries no record (661, 666, 3004, 3011).
template <MessageType Type> struct MessageBody;

// The shared form for a message that is one record. R must offer a static Decode over a byte span
// and a const Encode; the specialisations below inherit Record, Decode and Encode.
template <class R> struct RecordBody {
    using Record = R;
    static Result<R> Decode(std::span<const std::uint8_t> body) { return R::Decode(body); }
    // The return type is deduced because it is whatever the record's own Encode gives back.
    static auto Encode(const R& record) { return record.Encode(); }
};

// The server's 601 carries six bytes nobody reads.
template <> struct MessageBody<MSG_TABLE_RESET> : RecordBody<TableReset> {};
template <> struct MessageBody<MSG_RESET_ACK> : RecordBody<ResetAck> {};
template <> struct MessageBody<MSG_GAME_SETTINGS> : RecordBody<GameSettings> {};
template <> struct MessageBody<MSG_SWAP_REQUEST> : RecordBody<SwapRequest> {};
template <> struct MessageBody<MSG_SWAP_REPLY> : RecordBody<SwapReply> {};
// This record has no single fixed size: its catalogue row gives the size of ResumeHeader as the
// least a body may have.
template <> struct MessageBody<MSG_RESUME_REQUEST> : RecordBody<ResumeRequest> {};
template <> struct MessageBody<MSG_RESUME_REPLY> : RecordBody<ResumeReply> {};
template <> struct MessageBody<MSG_START> : RecordBody<StartRequest> {};
template <> struct MessageBody<MSG_GAME_BEGIN> : RecordBody<GameBegin> {};
// A live move travels as MoveWireRecord, while the list in MSG_RESTORE_MOVES is handed out as
// MoveRecord.
template <> struct MessageBody<MSG_MOVE> : RecordBody<MoveWireRecord> {};
template <> struct MessageBody<MSG_TAKEBACK_REQUEST> : RecordBody<TakeBackRequest> {};
template <> struct MessageBody<MSG_TAKEBACK_REPLY> : RecordBody<TakeBackReply> {};
template <> struct MessageBody<MSG_DRAW_OFFER> : RecordBody<DrawOffer> {};
template <> struct MessageBody<MSG_DRAW_REPLY> : RecordBody<DrawReply> {};
template <> struct MessageBody<MSG_ADJOURN_REQUEST> : RecordBody<AdjournRequest> {};
template <> struct MessageBody<MSG_ADJOURN_REPLY> : RecordBody<AdjournReply> {};
template <> struct MessageBody<MSG_GAME_RESULT> : RecordBody<ResultRecord> {};
template <> struct MessageBody<MSG_GAME_SCORE> : RecordBody<ScoreBlock> {};
template <> struct MessageBody<MSG_RESTORE_IDLE> : RecordBody<RestoreSettings> {};
template <> struct MessageBody<MSG_RESTORE_TABLE> : RecordBody<RestoreState> {};
template <> struct MessageBody<MSG_LOGIN> : RecordBody<LoginRecord> {};
template <> struct MessageBody<MSG_PERSON_ENTERED> : RecordBody<PersonEntered> {};
template <> struct MessageBody<MSG_CONNECT_RESULT> : RecordBody<ConnectResult> {};
template <> struct MessageBody<MSG_QUIT_EARLY> : RecordBody<QuitEarlyRecord> {};
template <> struct MessageBody<MSG_CHAT_EARLY> : RecordBody<ChatBody> {};
template <> struct MessageBody<MSG_SEQUENCE_HANDSHAKE> : RecordBody<HandshakeRecord> {};
template <> struct MessageBody<MSG_PERSON_DISCONNECTED> : RecordBody<PersonDisconnected> {};
// The same record as MSG_CHAT_EARLY, so a change to ChatBody reaches both codes.
template <> struct MessageBody<MSG_CHAT> : RecordBody<ChatBody> {};
template <> struct MessageBody<MSG_QUIT> : RecordBody<QuitRecord> {};
template <> struct MessageBody<MSG_LEAVE> : RecordBody<LeaveRecord> {};
template <> struct MessageBody<MSG_EXIT_REQUEST> : RecordBody<ExitRequest> {};
template <> struct MessageBody<MSG_EXIT_REPLY> : RecordBody<ExitAnswer> {};
template <> struct MessageBody<MSG_EXIT_REFUSED> : RecordBody<RefusalRecord> {};
template <> struct MessageBody<MSG_MAGIC_ACTION> : RecordBody<MagicActionRecord> {};
template <> struct MessageBody<MSG_MAGIC_ACTION_FAILED> : RecordBody<MagicActionFailure> {};
template <> struct MessageBody<MSG_PLAYTIME_NOTICE> : RecordBody<PlaytimeNotice> {};
template <> struct MessageBody<MSG_PERSON_INFO> : RecordBody<PersonWireRecord> {};

// A list has no record class to forward to, so this names the vector as Record and calls free
// functions instead. The catalogue row demands at least one whole move.
template <> struct MessageBody<MSG_RESTORE_MOVES> {
    using Record = std::vector<MoveRecord>;
    static Result<Record> Decode(std::span<const std::uint8_t> body) { return DecodeMoveList(body); }
    static auto Encode(const Record& moves) { return EncodeMoveList(moves); }
};
template <> struct MessageBody<MSG_PERSON_LIST> {
    using Record = std::vector<PersonWireRecord>;
    static Result<Record> Decode(std::span<const std::uint8_t> body) { return DecodePersonList(body); }
    static auto Encode(const Record& persons) { return EncodePersonList(persons); }
};
// Both avatar messages take their codec from here, so a change to the entry list reaches both.
template <MessageType Type> struct AvatarBody {
    using Record = std::vector<AvatarEntry>;
    static Result<Record> Decode(std::span<const std::uint8_t> body) { return DecodeAvatarEntries(body); }
    static auto Encode(const Record& entries) { return EncodeAvatarEntries(entries); }
};
template <> struct MessageBody<MSG_AVATAR_LIST> : AvatarBody<MSG_AVATAR_LIST> {};
template <> struct MessageBody<MSG_AVATAR_UPDATE> : AvatarBody<MSG_AVATAR_UPDATE> {};

// Fails to compile for a message without a record, since its MessageBody is incomplete; DecodeBody
// and EncodeBody share that limit.
template <MessageType Type> using BodyOf = typename MessageBody<Type>::Record;

template <MessageType Type> Result<BodyOf<Type>> DecodeBody(std::span<const std::uint8_t> body) {
    return MessageBody<Type>::Decode(body);
}

// The bytes of a message's record, as it goes on the wire.
template <MessageType Type> auto EncodeBody(const BodyOf<Type>& record) {
    return MessageBody<Type>::Encode(record);
}

// Every message that carries a record, once.
template <MessageType... Types> struct MessageList {};
using RecordMessages = MessageList<
    MSG_TABLE_RESET, MSG_RESET_ACK, MSG_GAME_SETTINGS, MSG_SWAP_REQUEST, MSG_SWAP_REPLY, MSG_RESUME_REQUEST,
    MSG_RESUME_REPLY, MSG_START, MSG_GAME_BEGIN, MSG_MOVE, MSG_TAKEBACK_REQUEST, MSG_TAKEBACK_REPLY,
    MSG_DRAW_OFFER, MSG_DRAW_REPLY, MSG_ADJOURN_REQUEST, MSG_ADJOURN_REPLY, MSG_GAME_RESULT, MSG_GAME_SCORE,
    MSG_RESTORE_IDLE, MSG_RESTORE_TABLE, MSG_RESTORE_MOVES, MSG_LOGIN, MSG_PERSON_ENTERED, MSG_CONNECT_RESULT,
    MSG_QUIT_EARLY, MSG_CHAT_EARLY, MSG_SEQUENCE_HANDSHAKE, MSG_PERSON_DISCONNECTED, MSG_CHAT, MSG_QUIT,
    MSG_LEAVE, MSG_EXIT_REQUEST, MSG_EXIT_REPLY, MSG_EXIT_REFUSED, MSG_MAGIC_ACTION, MSG_MAGIC_ACTION_FAILED,
    MSG_PLAYTIME_NOTICE, MSG_PERSON_LIST, MSG_PERSON_INFO, MSG_AVATAR_LIST, MSG_AVATAR_UPDATE>;

namespace catalogue {

// A row and its record agree: a fixed row has the record's size, a record without a fixed size has a
// row that is not fixed. 601 is sent as its record and read as nothing; 663's record heads its moves.
template <MessageType Type> constexpr bool RowFitsRecord() {
    // FindMessage is constexpr, so the lookup runs during compilation and a missing row stops the
    // build at the next line.
    constexpr const MessageInfo* row = FindMessage(Type);
    static_assert(row != nullptr, "every message with a record has a row");
    using Record = BodyOf<Type>;
    // These two rows hold the record's size in `bytes` under kUnread and kVariable, so only the
    // number is compared; the next branch would reject them for not being kFixed.
    if constexpr (Type == MSG_TABLE_RESET || Type == MSG_RESTORE_TABLE) {
        return row->bytes == Record::kSize;
    } else if constexpr (requires { Record::kSize; }) {
        // Reached when the record declares kSize. Comparing `bytes` alone would let a row with a
        // looser size rule through.
        return row->size == SizeRule::kFixed && row->bytes == Record::kSize;
    } else {
        // The vectors land here, and so do ChatBody and ResumeRequest, whose rows are kVariable.
        return row->size != SizeRule::kFixed;
    }
}

template <MessageType... Types> constexpr bool RowsFitRecords(MessageList<Types...>) {
    // The list object is empty and only carries its types; one type that does not fit makes the
    // whole fold false.
    return (RowFitsRecord<Types>() && ...);
}
static_assert(RowsFitRecords(RecordMessages{}));

} // namespace catalogue

} // namespace tavlero
