/*
 * Names the 16-bit codes that travel in bytes 0-1 of the header. They are compile-time constants,
 * so a code can select a MessageBody specialisation as well as a catalogue row. A code listed in
 * two catalogue rows stops the build, so a new one must differ from those in use.
 */
#pragma once
// Message type codes of the table protocol; what each carries is in message_catalogue.h.

#include <cstdint>

namespace tavlero {

using MessageType = std::uint16_t;

inline constexpr MessageType MSG_TABLE_RESET = 601;
inline constexpr MessageType MSG_RESET_ACK = 602;
inline constexpr MessageType MSG_GAME_SETTINGS = 606;
inline constexpr MessageType MSG_SWAP_REQUEST = 616;
inline constexpr MessageType MSG_SWAP_REPLY = 617;
inline constexpr MessageType MSG_RESUME_REQUEST = 621;
inline constexpr MessageType MSG_RESUME_REPLY = 623;
inline constexpr MessageType MSG_START = 626;
inline constexpr MessageType MSG_GAME_BEGIN = 627;
inline constexpr MessageType MSG_MOVE = 631;
inline constexpr MessageType MSG_TAKEBACK_REQUEST = 636;
inline constexpr MessageType MSG_TAKEBACK_REPLY = 637;
inline constexpr MessageType MSG_DRAW_OFFER = 641;
inline constexpr MessageType MSG_DRAW_REPLY = 642;
inline constexpr MessageType MSG_ADJOURN_REQUEST = 646;
inline constexpr MessageType MSG_ADJOURN_REPLY = 647;
inline constexpr MessageType MSG_GAME_RESULT = 651;
inline constexpr MessageType MSG_GAME_SCORE = 656;
// Has no record: the size rule takes any length within the bound, but the read rule has a client
// read exactly 40 bytes behind the header.
inline constexpr MessageType MSG_RESTORE_BEGIN = 661;
inline constexpr MessageType MSG_RESTORE_IDLE = 662;
inline constexpr MessageType MSG_RESTORE_TABLE = 663;
inline constexpr MessageType MSG_RESTORE_END = 666;
// Never on the wire: the moves that follow a 663 are handed on under this type.
inline constexpr MessageType MSG_RESTORE_MOVES = 10001;
inline constexpr MessageType MSG_LOGIN = 3001;
inline constexpr MessageType MSG_PERSON_ENTERED = 3002;
inline constexpr MessageType MSG_CONNECT_RESULT = 3003;
// Has no record, and the size rule accepts any length within the bound.
inline constexpr MessageType MSG_LOGGED_IN_ELSEWHERE = 3004;
inline constexpr MessageType MSG_QUIT_EARLY = 3005;
// Follows the same size rule as MSG_CHAT: at least one byte beyond ChatBody's fixed part.
inline constexpr MessageType MSG_CHAT_EARLY = 3009;
inline constexpr MessageType MSG_SEQUENCE_HANDSHAKE = 3010;
// The body is empty, but a client's message still gets its trailer, so its header length is 17
// where the server's is 0.
inline constexpr MessageType MSG_KEEPALIVE = 3011;
inline constexpr MessageType MSG_PERSON_DISCONNECTED = 3016;
inline constexpr MessageType MSG_CHAT = 3021;
inline constexpr MessageType MSG_QUIT = 3026;
inline constexpr MessageType MSG_LEAVE = 3027;
inline constexpr MessageType MSG_EXIT_REQUEST = 3031;
inline constexpr MessageType MSG_EXIT_REPLY = 3032;
inline constexpr MessageType MSG_EXIT_REFUSED = 3033;
inline constexpr MessageType MSG_MAGIC_ACTION = 3040;
inline constexpr MessageType MSG_MAGIC_ACTION_FAILED = 3041;
inline constexpr MessageType MSG_PLAYTIME_NOTICE = 3045;
// Needs at least one whole person record; 3107 carries exactly one.
inline constexpr MessageType MSG_PERSON_LIST = 3106;
inline constexpr MessageType MSG_PERSON_INFO = 3107;
// An empty list is valid here, and kMaxAvatarEntries caps a long one; 3111 has the same limits.
inline constexpr MessageType MSG_AVATAR_LIST = 3110;
inline constexpr MessageType MSG_AVATAR_UPDATE = 3111;

// "MSG_MOVE" for 631 and so on, from the message catalogue; nullptr for a code not in it.
const char* MessageTypeName(MessageType type);

} // namespace tavlero
