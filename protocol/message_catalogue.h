#pragma once
// Every message of the table protocol in one table: its direction, the size rule of its body, how a
// client reads it behind the header, and who may send it to the server in which phase of the table.
// The client-bound reader, the server's dispatch and the bot's dispatch all read it; a new message is one
// row here, one record, and a handler where it is acted on.
//
// Sizes are in bytes of the body as it travels (network order, no header, no trailer).

#include "protocol/action_records.h"
#include "protocol/chat_body.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/message_types.h"
#include "protocol/move_wire_record.h"
#include "protocol/person_wire_record.h"
#include "protocol/record_lists.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavlero {

enum class MessageDirection : std::uint8_t {
    kToServer, // a client sends it; the server does not pass it on
    kToClient, // the server sends it
    kRelayed,  // a client sends it and the server passes it unchanged to everybody at the table
    kEachWay,  // both send it, each with its own meaning of the values (3026, 3027), or none (3011)
    kInternal, // never on the wire: a name the client gives to bytes it read (10001)
};

enum class SizeRule : std::uint8_t {
    kEmpty,    // no body
    kFixed,    // exactly `bytes`
    kEntries,  // whole entries of `bytes`, at least `minEntries` and at most `maxEntries` (0: any number)
    kVariable, // a head of at least `bytes` and what it announces, up to the message bound
    kUnread,   // the receiver reads nothing of it; any length up to the message bound
};

// How a client reads the body behind the header.
enum class ReadRule : std::uint8_t {
    kByLength,      // the header's length
    kFixed,         // exactly `bytes`; a header announcing any other length has lost the stream
    kHeadThenMoves, // `bytes`, then the move records its count announces (663); the length is either the
                    // head alone or the head and all its moves
};

// Who may send a message to the server.
enum class Senders : std::uint8_t {
    kNobody,  // the server's own message
    kAnyone,  // a player or a watcher
    kPlayer,  // a seated player only
    kWatcher, // a watcher only
    kLogin,   // a connection that has not logged in yet
};

// In which phase of the table the server takes it.
enum class TablePhase : std::uint8_t {
    kAny,
    kResetting,    // between 601 and both 602
    kBeforeStart,  // settings sent, not started: swaps and starting
    kPlaying,      // a game is running
    kBetweenGames, // no game is running
};

// What the server does with a message outside its phase.
enum class OutOfPhase : std::uint8_t {
    kRefuse, // refused and logged
    kIgnore, // expected now and then (the second report of an ended game): dropped without a word
};

struct MessageInfo {
    MessageType type = 0;
    const char* name = nullptr;
    MessageDirection direction = MessageDirection::kToServer;
    SizeRule size = SizeRule::kEmpty;
    std::uint32_t bytes = 0;
    std::uint16_t minEntries = 0;
    std::uint16_t maxEntries = 0;
    ReadRule read = ReadRule::kByLength;
    Senders senders = Senders::kNobody;
    TablePhase phase = TablePhase::kAny;
    OutOfPhase outOfPhase = OutOfPhase::kRefuse;
};

namespace catalogue {
using D = MessageDirection;
using S = SizeRule;
using R = ReadRule;
using W = Senders;
using P = TablePhase;

constexpr auto Size(std::size_t size) {
    return static_cast<std::uint32_t>(size);
}

// One row per message. A relayed message is read by the server and by its clients with the same rule.
constexpr MessageInfo Row(MessageType type, const char* name, MessageDirection direction, SizeRule size,
                          std::size_t bytes, Senders senders = W::kNobody, TablePhase phase = P::kAny) {
    MessageInfo info;
    info.type = type;
    info.name = name;
    info.direction = direction;
    info.size = size;
    info.bytes = Size(bytes);
    info.senders = senders;
    info.phase = phase;
    return info;
}

constexpr MessageInfo Entries(MessageInfo info, std::uint16_t minEntries, std::uint16_t maxEntries) {
    info.minEntries = minEntries;
    info.maxEntries = maxEntries;
    return info;
}

constexpr MessageInfo ReadAs(MessageInfo info, ReadRule read) {
    info.read = read;
    return info;
}

constexpr MessageInfo Quietly(MessageInfo info) {
    info.outOfPhase = OutOfPhase::kIgnore;
    return info;
}

constexpr std::array kCatalogue{
    // The server's 601 carries six bytes of zeros that nobody reads.
    Row(MSG_TABLE_RESET, "MSG_TABLE_RESET", D::kToClient, S::kUnread, TableReset::kSize),
    // Outside a reset a 602 is a restored client's answer to 661: nothing to pass on.
    Quietly(Row(MSG_RESET_ACK, "MSG_RESET_ACK", D::kRelayed, S::kFixed, ResetAck::kSize, W::kPlayer,
                P::kResetting)),
    Row(MSG_GAME_SETTINGS, "MSG_GAME_SETTINGS", D::kToClient, S::kFixed, GameSettings::kSize),
    Row(MSG_SWAP_REQUEST, "MSG_SWAP_REQUEST", D::kRelayed, S::kFixed, SwapRequest::kSize, W::kPlayer,
        P::kBeforeStart),
    Row(MSG_SWAP_REPLY, "MSG_SWAP_REPLY", D::kRelayed, S::kFixed, SwapReply::kSize, W::kPlayer,
        P::kBeforeStart),
    Row(MSG_RESUME_REQUEST, "MSG_RESUME_REQUEST", D::kRelayed, S::kVariable, ResumeHeader::kSize, W::kPlayer,
        P::kBetweenGames),
    Row(MSG_RESUME_REPLY, "MSG_RESUME_REPLY", D::kRelayed, S::kFixed, ResumeReply::kSize, W::kPlayer,
        P::kBetweenGames),
    Row(MSG_START, "MSG_START", D::kRelayed, S::kFixed, StartRequest::kSize, W::kPlayer, P::kBeforeStart),
    Row(MSG_GAME_BEGIN, "MSG_GAME_BEGIN", D::kToClient, S::kFixed, GameBegin::kSize),
    Row(MSG_MOVE, "MSG_MOVE", D::kRelayed, S::kFixed, MoveWireRecord::kSize, W::kPlayer, P::kPlaying),
    Row(MSG_TAKEBACK_REQUEST, "MSG_TAKEBACK_REQUEST", D::kRelayed, S::kFixed, TakeBackRequest::kSize,
        W::kPlayer, P::kPlaying),
    Row(MSG_TAKEBACK_REPLY, "MSG_TAKEBACK_REPLY", D::kRelayed, S::kFixed, TakeBackReply::kSize, W::kPlayer,
        P::kPlaying),
    Row(MSG_DRAW_OFFER, "MSG_DRAW_OFFER", D::kRelayed, S::kFixed, DrawOffer::kSize, W::kPlayer, P::kPlaying),
    Row(MSG_DRAW_REPLY, "MSG_DRAW_REPLY", D::kRelayed, S::kFixed, DrawReply::kSize, W::kPlayer, P::kPlaying),
    Row(MSG_ADJOURN_REQUEST, "MSG_ADJOURN_REQUEST", D::kRelayed, S::kFixed, AdjournRequest::kSize, W::kPlayer,
        P::kPlaying),
    Row(MSG_ADJOURN_REPLY, "MSG_ADJOURN_REPLY", D::kRelayed, S::kFixed, AdjournReply::kSize, W::kPlayer,
        P::kPlaying),
    // Both clients report a side that cannot move: the second report comes after the first ended the game.
    Quietly(Row(MSG_GAME_RESULT, "MSG_GAME_RESULT", D::kRelayed, S::kFixed, ResultRecord::kSize, W::kPlayer,
                P::kPlaying)),
    Row(MSG_GAME_SCORE, "MSG_GAME_SCORE", D::kToClient, S::kFixed, ScoreBlock::kSize),
    ReadAs(Row(MSG_RESTORE_BEGIN, "MSG_RESTORE_BEGIN", D::kToClient, S::kUnread, 40), R::kFixed),
    ReadAs(Row(MSG_RESTORE_IDLE, "MSG_RESTORE_IDLE", D::kToClient, S::kFixed, RestoreSettings::kSize),
           R::kFixed),
    ReadAs(Row(MSG_RESTORE_TABLE, "MSG_RESTORE_TABLE", D::kToClient, S::kVariable, RestoreState::kSize),
           R::kHeadThenMoves),
    Row(MSG_RESTORE_END, "MSG_RESTORE_END", D::kToClient, S::kEmpty, 0),
    Entries(Row(MSG_RESTORE_MOVES, "MSG_RESTORE_MOVES", D::kInternal, S::kEntries, MoveWireRecord::kSize), 1,
            0),
    Row(MSG_LOGIN, "MSG_LOGIN", D::kToServer, S::kFixed, LoginRecord::kSize, W::kLogin),
    Row(MSG_PERSON_ENTERED, "MSG_PERSON_ENTERED", D::kToClient, S::kFixed, PersonEntered::kSize),
    Row(MSG_CONNECT_RESULT, "MSG_CONNECT_RESULT", D::kToClient, S::kFixed, ConnectResult::kSize),
    Row(MSG_LOGGED_IN_ELSEWHERE, "MSG_LOGGED_IN_ELSEWHERE", D::kToClient, S::kUnread, 0),
    Row(MSG_QUIT_EARLY, "MSG_QUIT_EARLY", D::kToServer, S::kFixed, QuitEarlyRecord::kSize, W::kAnyone),
    Row(MSG_CHAT_EARLY, "MSG_CHAT_EARLY", D::kRelayed, S::kVariable, ChatBody::kFixedSize + 1, W::kAnyone),
    // A handshake steers every later sequence number: one of another size leaves the link useless.
    ReadAs(Row(MSG_SEQUENCE_HANDSHAKE, "MSG_SEQUENCE_HANDSHAKE", D::kToClient, S::kFixed,
               HandshakeRecord::kSize),
           R::kFixed),
    Row(MSG_KEEPALIVE, "MSG_KEEPALIVE", D::kEachWay, S::kEmpty, 0, W::kAnyone),
    Row(MSG_PERSON_DISCONNECTED, "MSG_PERSON_DISCONNECTED", D::kToClient, S::kFixed,
        PersonDisconnected::kSize),
    Row(MSG_CHAT, "MSG_CHAT", D::kRelayed, S::kVariable, ChatBody::kFixedSize + 1, W::kAnyone),
    Row(MSG_QUIT, "MSG_QUIT", D::kEachWay, S::kFixed, QuitRecord::kSize, W::kAnyone),
    Row(MSG_LEAVE, "MSG_LEAVE", D::kEachWay, S::kFixed, LeaveRecord::kSize, W::kWatcher),
    Row(MSG_EXIT_REQUEST, "MSG_EXIT_REQUEST", D::kRelayed, S::kFixed, ExitRequest::kSize, W::kPlayer,
        P::kPlaying),
    Row(MSG_EXIT_REPLY, "MSG_EXIT_REPLY", D::kToServer, S::kFixed, ExitAnswer::kSize, W::kPlayer,
        P::kPlaying),
    Row(MSG_EXIT_REFUSED, "MSG_EXIT_REFUSED", D::kToClient, S::kFixed, RefusalRecord::kSize),
    Row(MSG_MAGIC_ACTION, "MSG_MAGIC_ACTION", D::kRelayed, S::kFixed, MagicActionRecord::kSize, W::kAnyone),
    Row(MSG_MAGIC_ACTION_FAILED, "MSG_MAGIC_ACTION_FAILED", D::kToClient, S::kFixed,
        MagicActionFailure::kSize),
    Row(MSG_PLAYTIME_NOTICE, "MSG_PLAYTIME_NOTICE", D::kToClient, S::kFixed, PlaytimeNotice::kSize),
    Entries(Row(MSG_PERSON_LIST, "MSG_PERSON_LIST", D::kToClient, S::kEntries, PersonWireRecord::kSize), 1,
            0),
    Row(MSG_PERSON_INFO, "MSG_PERSON_INFO", D::kToClient, S::kFixed, PersonWireRecord::kSize),
    Entries(Row(MSG_AVATAR_LIST, "MSG_AVATAR_LIST", D::kToClient, S::kEntries, AvatarEntry::kSize), 0,
            kMaxAvatarEntries),
    Entries(Row(MSG_AVATAR_UPDATE, "MSG_AVATAR_UPDATE", D::kToClient, S::kEntries, AvatarEntry::kSize), 0,
            kMaxAvatarEntries),
};

constexpr bool OneRowPerType() {
    for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
        for (std::size_t j = i + 1; j < kCatalogue.size(); ++j) {
            if (kCatalogue[i].type == kCatalogue[j].type) {
                return false;
            }
        }
    }
    return true;
}
static_assert(OneRowPerType());

} // namespace catalogue

// Every row.
constexpr std::span<const MessageInfo> MessageCatalogue() {
    return catalogue::kCatalogue;
}

// The catalogue's row for a type; nullptr for a type not in it.
constexpr const MessageInfo* FindMessage(MessageType type) {
    for (const MessageInfo& info : catalogue::kCatalogue) {
        if (info.type == type) {
            return &info;
        }
    }
    return nullptr;
}

// Whether a body of this size can be a body of that message (the size rule alone; the record's decoder
// checks the content). A type not in the catalogue takes nothing.
bool BodySizeFits(const MessageInfo& info, std::size_t size);

} // namespace tavlero
