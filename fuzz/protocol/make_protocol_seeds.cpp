// Writes the seed corpora of the protocol fuzz targets: tavlero-protocol-seeds <fuzz/corpus folder>.
// The seeds are committed; run this again only when a record or the framing changes.

#include "fuzz_settings.h"
#include "protocol/action_records.h"
#include "protocol/chat_body.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/message_assembly.h"
#include "protocol/move_wire_record.h"
#include "protocol/person_wire_record.h"
#include "protocol/protocol_state.h"
#include "protocol/record_lists.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tavlero;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

template <class R> Bytes Body(const R& r) {
    const auto e = r.Encode();
    return Bytes(e.begin(), e.end());
}

// Concatenates the parts in order. Callers put the target's leading control bytes in the first
// part, so the inner {0} has to be a vector holding one zero byte.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Creates the folder if needed and replaces a file of the same name. Seeds under other names stay,
// so renaming one leaves the old file behind.
void Write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Keeps one protocol state across sends, so consecutive messages carry the sequence numbers a real
// client would give them. The state is advanced before the message is assembled from it, and
// swapping the two would frame each message with the previous state.
struct Client {
    ProtocolState state{fuzz::FuzzSettings()};
    Bytes Send(MessageType type, const Bytes& payload) {
        state.AdvanceForSend();
        return *AssembleClientMessage(type, payload, state);
    }
};

// Keeps no state between calls: each message is framed on its own with the shared fuzz settings.
Bytes ServerSends(MessageType type, const Bytes& body) {
    return *AssembleServerMessage(type, body, 0, fuzz::FuzzSettings());
}

MoveWireRecord Move(int from, int to, int side) {
    MoveWireRecord m;
    m.move = MoveRecord{.from = from, .to = to, .side = static_cast<std::int16_t>(side), .pieceKind = 6};
    return m;
}

// The strings are written as escaped bytes outside ASCII, so the seeds do not depend on the
// encoding of this source file.
ChatBody Chat() {
    ChatBody chat;
    chat.senderId = 7;
    chat.watchno = -1;
    chat.fontFace = "\xcb\xce\xcc\xe5";
    chat.text = "\xc4\xe3\xba\xc3 gg";
    return chat;
}

// The id also makes the username distinct, so Person(7) is "user7" and entries in a list differ.
PersonWireRecord Person(std::uint32_t id) {
    PersonWireRecord p;
    p.id = id;
    p.username = "user" + std::to_string(id);
    p.nickname = "nick";
    p.status = 4;
    return p;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <fuzz/corpus folder>\n", argv[0]);
        return 2;
    }
    const fs::path root(argv[1]);

    // Client to server: pre-handshake login and chat, then numbered keep-alive and move.
    {
        const fs::path dir = root / "fuzz_protocol_frames";
        Client client;
        const LoginRecord login{.userId = 7, .deskno = 3, .seatno = 1, .watchno = -1};
        // The sends sit in a braced list, which C++ evaluates left to right, so the sequence
        // numbers follow the written order. As plain function arguments they could be numbered in
        // any order.
        const Bytes early =
            Join({client.Send(MSG_LOGIN, Body(login)), client.Send(MSG_CHAT_EARLY, Chat().Encode())});
        // Messages sent from here on use the handshake's numbers, which must be the ones the
        // frames target gives its readers. The comm value comes first here, while ExpectHandshake
        // there takes the client value first.
        client.state.TakeHandshake({fuzz::kFuzzHandshakeComm, fuzz::kFuzzHandshakeClient, 1});
        const Bytes late = Join({client.Send(MSG_KEEPALIVE, {}), client.Send(MSG_MOVE, Body(Move(32, 28, 0))),
                                 client.Send(MSG_START, Body(StartRequest{0, 1}))});
        // Two control bytes lead each frames seed: the chunk size less one, then the handshake
        // flag. {0, 0} feeds single bytes with no handshake, while {31, 1} below feeds 32 bytes at
        // a time with the handshake announced.
        Write(dir, "before_handshake", Join({{0, 0}, early}));
        Write(dir, "across_handshake", Join({{31, 1}, early, late}));
        Write(dir, "bytewise", Join({{0, 1}, late}));
        Bytes badTrailer = late;
        // Flips one bit at a fixed offset into the joined messages, the first of which is a
        // keep-alive with an empty payload. If the framing or these messages change, work the
        // offset out again, or the flip lands in another field.
        badTrailer[40] ^= 1;
        Write(dir, "bad_trailer", Join({{5, 1}, badTrailer}));
        // Only a header claiming 40000 bytes is written, with no body after it, so the reader has
        // nothing but the header to judge by.
        const auto huge =
            EncodeHeader(MSG_CHAT, 40000, fuzz::FuzzSettings().clientSequence, fuzz::FuzzSettings());
        Write(dir, "length_too_large", Join({{3, 0}, Bytes(huge.begin(), huge.end())}));
    }

    // Server to client.
    {
        const fs::path dir = root / "fuzz_protocol_client_bound";
        RestoreState restore;
        // Has to match the number of moves appended to the state record just below.
        restore.moveCount = 2;
        const Bytes restoreBody =
            Join({Body(restore),
                  EncodeMoveList(std::vector<MoveRecord>{Move(32, 28, 0).move, Move(19, 23, 1).move})});
        const std::vector<PersonWireRecord> persons{Person(7), Person(8)};
        const std::vector<AvatarEntry> avatars(2);
        // The client-bound target takes a single control byte, the chunk size less one, and has no
        // handshake flag. The seeds here use chunks of 1, 18 and 2 bytes, so messages are split at
        // different places.
        Write(dir, "restore",
              Join({{0},
                    ServerSends(MSG_RESTORE_BEGIN, Bytes(40, 0)),
                    ServerSends(MSG_RESTORE_IDLE, Body(RestoreSettings{})),
                    ServerSends(MSG_RESTORE_TABLE, restoreBody),
                    ServerSends(MSG_RESTORE_END, {})}));
        Write(dir, "table",
              Join({{17},
                    ServerSends(MSG_SEQUENCE_HANDSHAKE, Body(HandshakeRecord{1, 2, 3})),
                    ServerSends(MSG_PERSON_LIST, EncodePersonList(persons)),
                    ServerSends(MSG_AVATAR_LIST, EncodeAvatarEntries(avatars)),
                    ServerSends(MSG_GAME_SETTINGS, Body(GameSettings{})),
                    ServerSends(MSG_CHAT_EARLY, Chat().Encode())}));
        Write(dir, "game",
              Join({{1},
                    ServerSends(MSG_GAME_BEGIN, Body(GameBegin{0, 0})),
                    ServerSends(MSG_MOVE, Body(Move(31, 22, 1))),
                    ServerSends(MSG_GAME_RESULT, Body(ResultRecord{0, 1, 0, 2})),
                    ServerSends(MSG_GAME_SCORE, Body(ScoreBlock{}))}));
    }

    // One valid body per decoder, in the records target's order.
    {
        const fs::path dir = root / "fuzz_protocol_records";
        ResumeRequest resume;
        resume.moves = {Move(32, 28, 0).move, Move(19, 23, 1).move};
        MagicActionRecord action;
        action.text = "hello";
        AvatarEntry avatar;
        avatar.fileName = "a.gif";
        const auto header = EncodeHeader(MSG_MOVE, 37, 100, fuzz::FuzzSettings());
        // Each body's index becomes its decoder number, so the order must be that of kDecoders in
        // the records target. For example, the chat body is at 21 and the bare header at 26 in
        // both.
        const std::vector<Bytes> bodies{
            Body(ResetAck{1, 1}),
            Body(SwapReply{1, 1, 0}),
            Body(ResultRecord{1, 1, 0, 2}),
            Body(Move(31, 22, 1)),
            Body(GameSettings{}),
            Body(RestoreSettings{}),
            Body(RestoreState{}),
            Body(ScoreBlock{}),
            Body(ResumeHeader{}),
            Body(LoginRecord{}),
            Body(QuitRecord{}),
            Body(QuitEarlyRecord{}),
            Body(ConnectResult{}),
            Body(HandshakeRecord{}),
            Body(LeaveRecord{}),
            Body(ExitAnswer{}),
            Body(RefusalRecord{}),
            Body(action),
            Body(MagicActionFailure{}),
            Body(avatar),
            Body(Person(9)),
            Chat().Encode(),
            *resume.Encode(),
            EncodePersonList(std::vector<PersonWireRecord>{Person(1), Person(2)}),
            EncodeAvatarEntries(std::vector<AvatarEntry>(3)),
            EncodeMoveList(resume.moves),
            Bytes(header.begin(), header.end()),
            Body(TableReset{}),
            Body(SwapRequest{0, 1}),
            Body(ResumeReply{1, 1}),
            Body(StartRequest{0, 1}),
            Body(GameBegin{1, 0}),
            Body(TakeBackRequest{0, 1, 1}),
            Body(TakeBackReply{0, 1, 1, 1}),
            Body(DrawOffer{0, 12, 0}),
            Body(DrawReply{1, 12, 1}),
            Body(AdjournRequest{0, 12, 1}),
            Body(AdjournReply{1, 12, 1, 0}),
            Body(PlaytimeNotice{1, 2}),
            Body(PersonEntered{7, 0, 1}),
            Body(PersonDisconnected{7, 0, 0}),
            Body(ExitRequest{7, 0, 1}),
        };
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // The leading byte is the index itself, which the target's modulo leaves unchanged
            // while the index is below its decoder count. Past 255 the cast would wrap.
            Write(dir, "decoder_" + std::to_string(i), Join({{static_cast<std::uint8_t>(i)}, bodies[i]}));
        }
    }

    // Settings files.
    {
        // This target has no control byte, so the whole file is the settings text.
        const fs::path dir = root / "fuzz_protocol_settings";
        // Measures up to the terminating NUL and leaves it out, so the seed holds just the text.
        const auto text = [](const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); };
        // Sets all four keys, with different sequence numbers (-5 and 77), because the target
        // aborts if an accepted file has them equal.
        Write(dir, "full",
              text("[protocol]\ndigest_text=Ab1$\ntrailer_constant=123\nclient_sequence=-5\n"
                   "comm_sequence=77\n"));
        // Mixes both comment marks, a foreign section, spaces around the equals sign, and LF with
        // CRLF line ends.
        Write(dir, "comments", text("; c\n# c\n[other]\nx=y\n[protocol]\r\nclient_sequence = 1\r\n"));
        Write(dir, "refused", text("[protocol]\ndigest_text=abcdef\n"));
    }
    return 0;
}
