// Writes the seed corpus of fuzz_server_connection: scripts of the steps a table goes through (a game
// played to its end, a swap, a resume, a line that breaks and comes back, a second login, a watcher, a
// take-back, a draw, an adjournment, exits and quits, time running out), so the fuzzer starts from inputs
// that reach every handler of the table.
//   fuzz_server_seeds OUTPUT_FOLDER
#include "fuzz/server/connection_script.h"
#include "protocol/action_records.h"
#include "protocol/chat_body.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tavlero;
using namespace tavlero::fuzz;
using P = ConnectionHarness::Person;

// These are the bits of a script's options byte, so they combine with |: out-of-time passes 1 | 8
// = 9 and counted-draw-small-board 1 | 8 | 4 = 13. With options 0 the opponent answers by himself
// and the fuzzed client answers only through steps in the script.
constexpr std::uint8_t kFuzzedAnswers = 1;
constexpr std::uint8_t kOpponentSilent = 2;
constexpr std::uint8_t kSmallBoard = 4;
constexpr std::uint8_t kShortLimits = 8;

// The client under test answers the reset and starts; the opponent answers by himself.
ScriptWriter& Started(ScriptWriter& s) {
    // For scripts without kFuzzedAnswers; with that bit set the scripts go straight to Moves. The
    // same writer comes back, so the call can stand as the argument of Moves.
    return s.SendRecord(P::kFuzzed, MSG_RESET_ACK, ResetAck{0, 1})
        .SendRecord(P::kFuzzed, MSG_START, StartRequest{0, 1});
}

ScriptWriter& Moves(ScriptWriter& s, int n, std::uint8_t seed = 0) {
    // A move step names no person, since whoever is to move plays it. The choice bytes are spread
    // by 7 and wrap at 256: seed 3 with n = 8 gives 3, 10, 17 and so on up to 52. Each move
    // carries a clock of 2 seconds.
    for (int i = 0; i < n; ++i) {
        s.Move(static_cast<std::uint8_t>(seed + 7 * i), 2);
    }
    return s;
}

std::vector<std::uint8_t> Chat(std::uint32_t sender, std::int16_t seat, std::int16_t watchno,
                               const char* text) {
    // Gives only the body; the caller picks the message type, so the same layout serves MSG_CHAT
    // and MSG_CHAT_EARLY. The scripts pass watchno -1 for the player and 0 for the watcher.
    ChatBody chat;
    chat.senderId = sender;
    chat.seatno = seat;
    chat.watchno = watchno;
    chat.text = text;
    return chat.Encode();
}

MoveRecord Opening(int from, int to, std::int16_t side) {
    // The move number can be fixed at 1 because the two records made here, 32 to 28 for side 0 and
    // 19 to 23 for side 1, are each side's first move.
    MoveRecord m;
    m.from = from;
    m.to = to;
    m.side = side;
    m.pieceKind = kPieceKindMan;
    m.moveNumber = 1;
    return m;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_server_seeds OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    // An existing folder is no error here, so the seeds can be written again over the old ones.
    std::filesystem::create_directories(folder);
    std::vector<std::pair<std::string, ScriptWriter>> seeds;
    // The writer puts the options and the piece size down first, then the script appends its steps
    // to that same writer by reference. The name becomes the file name, so it must be unique: a
    // repeated name would overwrite the earlier seed.
    const auto add = [&](const std::string& name, std::uint8_t options, std::uint8_t piece,
                         const std::function<void(ScriptWriter&)>& script) {
        ScriptWriter s(options, piece);
        script(s);
        seeds.emplace_back(name, std::move(s));
    };

    // A script without steps is just the two leading bytes, which leaves what the harness does by
    // itself at the start and the finish.
    add("login", 0, 0, [](ScriptWriter&) {});
    add("game-given-up", 0, 0, [](ScriptWriter& s) {
        Moves(Started(s), 6);
        s.Send(P::kFuzzed, MSG_CHAT, Chat(kFuzzedUser, 0, -1, "hello"));
        MagicActionRecord action;
        action.senderId = kFuzzedUser;
        // The same action goes out twice in a row, so the handler also meets a repeat from one
        // sender.
        s.SendRecord(P::kFuzzed, MSG_MAGIC_ACTION, action).SendRecord(P::kFuzzed, MSG_MAGIC_ACTION, action);
        s.Send(P::kFuzzed, MSG_KEEPALIVE, {});
        s.SendRecord(P::kFuzzed, MSG_GAME_RESULT, ResultRecord{0, 1, 1, 8});
    });
    // A piece size of 5 makes each message reach the server 5 bytes at a time, so the reader has
    // to join the parts.
    add("game-split", kFuzzedAnswers, 5, [](ScriptWriter& s) {
        Moves(s, 8, 3);
        s.SendRecord(P::kOpponentPerson, MSG_GAME_RESULT, ResultRecord{1, 1, 0, 8});
    });
    add("swap", 0, 0, [](ScriptWriter& s) {
        s.SendRecord(P::kFuzzed, MSG_RESET_ACK, ResetAck{0, 1});
        // The swap has to come between the reset answer and the start, which is why this script
        // spells out both instead of calling Started.
        s.SendRecord(P::kFuzzed, MSG_SWAP_REQUEST, SwapRequest{0, 1});
        s.SendRecord(P::kOpponentPerson, MSG_SWAP_REPLY, SwapReply{1, 1, 1});
        s.SendRecord(P::kFuzzed, MSG_START, StartRequest{0, 1});
        Moves(s, 4);
    });
    add("resume", kOpponentSilent, 0, [](ScriptWriter& s) {
        s.SendRecord(P::kFuzzed, MSG_RESET_ACK, ResetAck{0, 1});
        // kOpponentSilent stops the opponent's own answers, so his reset answer must be a step
        // too.
        s.SendRecord(P::kOpponentPerson, MSG_RESET_ACK, ResetAck{1, 1});
        ResumeRequest resume;
        resume.header.requesterSeat = 0;
        resume.header.userId = {kFuzzedUser, kOpponent};
        resume.header.side = {0, 1};
        resume.header.takeBackCount = {1, 0};
        resume.moves = {Opening(32, 28, 0), Opening(19, 23, 1)};
        // This Encode result has to be dereferenced before it is a body, so SendRecord, which
        // takes the bytes straight from Encode, does not fit here.
        s.Send(P::kFuzzed, MSG_RESUME_REQUEST, *resume.Encode());
        s.SendRecord(P::kOpponentPerson, MSG_RESUME_REPLY, ResumeReply{1, 1});
        Moves(s, 3);
    });
    add("drop-and-back", 0, 0, [](ScriptWriter& s) {
        Moves(Started(s), 5);
        // Time(20) moves the clock (20 + 1) x 500 ms = 10.5 seconds between the break and the
        // return.
        s.Drop(P::kFuzzed).Time(20).Login(P::kFuzzed, 0);
        Moves(s, 3);
    });
    add("drop-before-start", 0, 0, [](ScriptWriter& s) {
        s.SendRecord(P::kFuzzed, MSG_RESET_ACK, ResetAck{0, 1});
        // The break falls between the reset answer and the start, so the start arrives on the new
        // connection.
        s.Drop(P::kFuzzed).Login(P::kFuzzed, 0);
        s.SendRecord(P::kFuzzed, MSG_START, StartRequest{0, 1});
    });
    add("not-back", 0, 0, [](ScriptWriter& s) {
        Moves(Started(s), 12);
        // 131 x 500 ms = 65.5 seconds pass and no login follows, so the opponent is still away
        // when the script ends.
        s.Drop(P::kOpponentPerson).Time(130);
    });
    add("second-login", kFuzzedAnswers, 0, [](ScriptWriter& s) {
        Moves(s, 4);
        // No drop comes first, so this login meets a connection of the same person that is still
        // up. The later one with 1 asks for the other seat.
        s.Login(P::kFuzzed, 0);
        Moves(s, 2);
        s.Login(P::kFuzzed, 1);
    });
    add("watcher", kFuzzedAnswers, 0, [](ScriptWriter& s) {
        Moves(s, 3);
        s.Login(P::kWatcherPerson, 2);
        s.Send(P::kWatcherPerson, MSG_CHAT, Chat(kWatcher, 0, 0, "watching"));
        s.SendRecord(P::kWatcherPerson, MSG_LEAVE, LeaveRecord{kWatcher, 0, 0, 0});
        // The watcher has left, so he needs a new login before he can go the second way, by
        // MSG_QUIT.
        s.Login(P::kWatcherPerson, 2);
        s.SendRecord(P::kWatcherPerson, MSG_QUIT, QuitRecord{0, 0, 0});
    });
    add("take-back", 0, 0, [](ScriptWriter& s) {
        Moves(Started(s), 4);
        s.SendRecord(P::kFuzzed, MSG_TAKEBACK_REQUEST, TakeBackRequest{0, 1, 1});
        s.SendRecord(P::kOpponentPerson, MSG_TAKEBACK_REPLY, TakeBackReply{0, 1, 1, 1});
        // Seven more requests with the same contents follow the answered one, and no step replies
        // to them.
        for (int i = 0; i < 7; ++i) {
            s.SendRecord(P::kFuzzed, MSG_TAKEBACK_REQUEST, TakeBackRequest{0, 1, 1});
        }
    });
    add("draw-agreed", 0, 0, [](ScriptWriter& s) {
        Moves(Started(s), 2);
        s.SendRecord(P::kFuzzed, MSG_DRAW_OFFER, DrawOffer{0, 1, 0});
        s.SendRecord(P::kOpponentPerson, MSG_DRAW_REPLY, DrawReply{1, 1, 1});
        // Move steps after the agreement show the server what comes once the draw is settled.
        Moves(s, 2);
    });
    add("adjourned", 0, 0, [](ScriptWriter& s) {
        Moves(Started(s), 2);
        s.SendRecord(P::kFuzzed, MSG_ADJOURN_REQUEST, AdjournRequest{0, 1, 1});
        s.SendRecord(P::kOpponentPerson, MSG_ADJOURN_REPLY, AdjournReply{1, 1, 1, 0});
        s.SendRecord(P::kFuzzed, MSG_QUIT, QuitRecord{0, 0, 0});
    });
    add("exit-agreed", 0, 0, [](ScriptWriter& s) {
        Started(s);
        s.SendRecord(P::kFuzzed, MSG_EXIT_REQUEST, ExitRequest{kFuzzedUser, 0, 1});
        // The last field tells the two exit scripts apart: 0 in this agreed answer, 1 in the
        // refused one below.
        s.SendRecord(P::kOpponentPerson, MSG_EXIT_REPLY, ExitAnswer{kOpponent, 1, kFuzzedUser, 0, 0});
    });
    add("exit-refused-then-quit", 0, 0, [](ScriptWriter& s) {
        Moves(Started(s), 12);
        s.SendRecord(P::kFuzzed, MSG_EXIT_REQUEST, ExitRequest{kFuzzedUser, 0, 1});
        s.SendRecord(P::kOpponentPerson, MSG_EXIT_REPLY, ExitAnswer{kOpponent, 1, kFuzzedUser, 0, 1});
        s.SendRecord(P::kFuzzed, MSG_QUIT_EARLY, QuitEarlyRecord{kFuzzedUser, 0});
    });
    add("out-of-time", kFuzzedAnswers | kShortLimits, 0, [](ScriptWriter& s) {
        Moves(s, 3);
        // Each step is 31 x 500 ms = 15.5 seconds, so 31 seconds pass without a move under the
        // short clocks.
        s.Time(30).Time(30);
    });
    add("counted-draw-small-board", kFuzzedAnswers | kShortLimits | kSmallBoard, 0,
        [](ScriptWriter& s) { Moves(s, 20, 1); });
    add("broken-frame", kFuzzedAnswers, 0, [](ScriptWriter& s) {
        Moves(s, 2);
        // The initialiser sets three bytes and the other 37 are zero. Raw adds no framing, so the
        // server reads them as they stand, and the login after it gives the client a new
        // connection.
        const std::uint8_t garbage[40] = {1, 2, 3};
        s.Raw(P::kFuzzed, garbage);
        s.Login(P::kFuzzed, 0);
    });
    add("line-ends-while-written", kFuzzedAnswers, 0, [](ScriptWriter& s) {
        // This must precede the moves whose traffic it is to cut: the line ends inside the second
        // send to the opponent. Below, the client's line is set to end before the opponent's login
        // for the same reason.
        s.EndAtSend(P::kOpponentPerson, 2);
        Moves(s, 3);
        s.EndAtSend(P::kFuzzed, 1).Login(P::kOpponentPerson, 0);
        Moves(s, 2);
    });
    add("early-chat-and-quit", 0, 0, [](ScriptWriter& s) {
        // Sent before the client read its handshake, then the first message numbered after it, after
        // which the initial numbers no longer count.
        s.SendEarly(P::kFuzzed, MSG_CHAT_EARLY, Chat(kFuzzedUser, 0, -1, "early"));
        s.SendRecord(P::kFuzzed, MSG_RESET_ACK, ResetAck{0, 1});
        s.SendEarly(P::kFuzzed, MSG_CHAT_EARLY, Chat(kFuzzedUser, 0, -1, "too late"));
        // A new connection has a handshake of its own, so the early numbering applies again to the
        // quit that follows.
        s.Login(P::kFuzzed, 0);
        // SendEarly has no form that takes a record, so the body is encoded beforehand.
        const auto quit = QuitEarlyRecord{kFuzzedUser, 0}.Encode();
        s.SendEarly(P::kFuzzed, MSG_QUIT_EARLY, quit);
    });
    add("stranger-login", 0, 0, [](ScriptWriter& s) {
        LoginRecord login;
        login.userId = 99;
        login.deskno = 2;
        s.LoginWith(P::kWatcherPerson, login);
        // The record is reused, so the second login keeps deskno 2 and differs only in userId and
        // watchno.
        login.userId = kWatcher;
        login.watchno = 3;
        s.LoginWith(P::kWatcherPerson, login);
    });
    for (const auto& [name, script] : seeds) {
        // Binary mode keeps a byte of value 10 from being turned into a platform line ending,
        // which would shift all later steps.
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(script.Bytes().data()),
                  static_cast<std::streamsize>(script.Bytes().size()));
    }
    return 0;
}
