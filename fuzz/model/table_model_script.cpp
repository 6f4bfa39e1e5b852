#include "fuzz/model/table_model_script.h"

#include "players/player_manager.h"
#include "protocol/message_catalogue.h"
#include "rules/board.h"
#include "table/button_ids.h"
#include "tests/support/table_fakes.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace tavlero::fuzz {
namespace {

constexpr std::size_t kMaxRawLength = 4096;

constexpr std::array kButtons{button::kStart, button::kSwap,   button::kTakeBack,
                              button::kResign, button::kDraw,  button::kSave,
                              button::kRecord, button::kLoad,  button::kGuess};

bool ServerSends(const MessageInfo& info) {
    return info.direction != MessageDirection::kToServer;
}

// Whether the size rule leaves the length open, so that a byte of the input picks it.
bool TakesChoice(const MessageInfo& info) {
    if (info.read != ReadRule::kByLength) {
        return false; // read as a fixed record (663: its head; its moves come as 10001)
    }
    return info.size == SizeRule::kEntries || info.size == SizeRule::kVariable || info.size == SizeRule::kUnread;
}

std::size_t LengthFor(const MessageInfo& info, std::uint8_t choice) {
    if (!TakesChoice(info)) {
        return info.size == SizeRule::kEmpty ? 0 : info.bytes;
    }
    switch (info.size) {
    case SizeRule::kEntries: {
        std::size_t n = std::max<std::size_t>(choice % 32, info.minEntries);
        if (info.maxEntries != 0) {
            n = std::min<std::size_t>(n, info.maxEntries);
        }
        return n * info.bytes;
    }
    case SizeRule::kVariable:
        return info.bytes + choice;
    default:
        return choice;
    }
}

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    bool AtEnd() const { return m_at >= m_bytes.size(); }
    std::uint8_t Byte() { return AtEnd() ? 0 : m_bytes[m_at++]; }
    std::vector<std::uint8_t> Body(std::size_t length) {
        std::vector<std::uint8_t> body(length, 0);
        const std::size_t n = std::min(length, m_bytes.size() - std::min(m_at, m_bytes.size()));
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at), n, body.begin());
        m_at += n;
        return body;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

PERSON LobbyPerson(std::uint32_t id, const char* name, std::int16_t seat, bool watcher) {
    PERSON p;
    p.id = id;
    p.username = name;
    p.nickname = name;
    p.status = watcher ? 5 : 4;
    p.seatno = seat;
    return p;
}

// The model over the table's own player registry, as the program builds it (the game clock reads the
// same one), connected to the fakes, with the fake board and the button panel's logic observing it as
// the table's windows do.
struct Graph {
    explicit Graph(std::uint8_t place)
        : registry(Prepared(env, place).players()), model(env.context(), registry, env.clockSettings()) {
        const auto seat = static_cast<std::int16_t>(place & 1);
        const bool watcher = (place & 2) != 0;
        registry.AddFromLobby(LobbyPerson(1001, "ming", seat, watcher));
        registry.AddFromLobby(LobbyPerson(1002, "hong", static_cast<std::int16_t>(1 - seat), false));
        registry.SetMyId(1001);
        model.Connect(TableModelPorts{outgoing, tablePort, dialogs});
        board.flow = &model.Flow();
        QObject::connect(&model, &CTableModel::serverMessage,
                         [this](const CMessageRev& m) { panel.OnServerMessage(m.type(), m.body()); });
        panel.InitialState();
    }
    static test::ObjectsTable& Prepared(test::ObjectsTable& objects, std::uint8_t place) {
        TableContext& table = objects.context();
        table.Lobby.subtype = 1;
        table.Lobby.seatCount = 2;
        if (place & 2) {
            table.WatchMode = WatchMode::kWatcher;
        }
        table.OfflineReview = (place & 4) != 0;
        return objects;
    }

    test::ObjectsTable env;
    CPlayerManager& registry;
    CTableModel model;
    test::FakeBoard board;
    test::FakeOutgoing outgoing;
    test::FakeTablePort tablePort;
    test::FakeDialogs dialogs;
    test::FakeButtons buttons;
    ButtonPanelLogic panel{env.context(), model.Diagram(), model.PendingResume(),
                           ButtonPanelPorts{buttons, board, model.Seats(), outgoing, tablePort, dialogs,
                                            [](const QString&) -> std::optional<GameRecord> { return {}; }}};
};

class Harness {
public:
    explicit Harness(std::uint8_t place) : g(place), seats(g.model.Seats()), rules(g.model.Rules()), diagram(g.model.Diagram()) {}

    void Deliver(MessageType type, std::vector<std::uint8_t> body) {
        if (type == MSG_RESTORE_TABLE) {
            // The frame decodes a 663 once and hands the record on with the envelope.
            std::optional<RestoreState> restore;
            if (auto decoded = RestoreState::Decode(body)) {
                restore = decoded.value();
            }
            g.model.OnGameMessage(CMessageRev(static_cast<std::int32_t>(body.size()), body, restore));
            return;
        }
        g.model.OnGameMessage(CMessageRev(type, static_cast<std::int32_t>(body.size()), body));
    }

    void Press(int index) { g.panel.OnCommand(kButtons[static_cast<std::size_t>(index) % kButtons.size()]); }

    // What the board does with a click on `from`, then on `to`, when it lets the user move.
    void Attempt(int from, int to, std::uint8_t routeByte) {
        TableContext& table = g.env.context();
        if (g.model.MoveLock() || table.TableState < TableState::kPlaying) {
            return;
        }
        if (!table.OfflineReview && seats.SeatToMove() != seats.LocalSeat()) {
            return;
        }
        std::vector<int> movable;
        rules.GetMovablePieces(movable);
        if (std::find(movable.begin(), movable.end(), from) == movable.end()) {
            return;
        }
        std::vector<int> targets;
        rules.GetTargets(from, targets);
        if (std::find(targets.begin(), targets.end(), to) == targets.end()) {
            return;
        }
        MoveRecord record;
        record.pieceKind = IsKing(diagram.Current()[static_cast<std::size_t>(from)]) ? kPieceKindKing
                                                                                        : kPieceKindMan;
        if (table.OfflineReview) {
            const auto seatOfSide1 = seats.SeatOfSide(1);
            record.side = seatOfSide1 && *seatOfSide1 == seats.SeatToMove() ? 1 : 0;
        } else {
            record.side = seats.LocalSide();
        }
        record.moveNumber = diagram.GetMoveNumber();
        record.from = static_cast<std::int16_t>(from);
        record.to = static_cast<std::int16_t>(to);
        std::vector<std::vector<int>> routes;
        rules.GetRoutes(from, to, routes);
        record.routeIndex = routes.size() > 1 ? static_cast<std::int16_t>(routeByte % routes.size()) : 0;
        g.model.SendMove(record);
    }

    void AttemptPick(std::uint8_t piece, std::uint8_t target, std::uint8_t route) {
        std::vector<int> movable;
        rules.GetMovablePieces(movable);
        if (movable.empty()) {
            return;
        }
        const int from = movable[piece % movable.size()];
        std::vector<int> targets;
        rules.GetTargets(from, targets);
        if (targets.empty()) {
            return;
        }
        Attempt(from, targets[target % targets.size()], route);
    }

    // The other player's move as the server relays it: legal in the position as the table holds it.
    void RelayLegal(std::uint8_t pick) {
        std::vector<int> movable;
        rules.GetMovablePieces(movable);
        if (movable.empty()) {
            return;
        }
        const int from = movable[pick % movable.size()];
        std::vector<int> targets;
        rules.GetTargets(from, targets);
        if (targets.empty()) {
            return;
        }
        MoveRecord m;
        m.from = static_cast<std::int16_t>(from);
        m.to = static_cast<std::int16_t>(targets[(pick / 7) % targets.size()]);
        const std::uint8_t piece = diagram.Current()[static_cast<std::size_t>(from)];
        m.side = SideNibble(piece) == 0 ? 0 : 1;
        m.pieceKind = IsKing(piece) ? kPieceKindKing : kPieceKindMan;
        m.moveNumber = diagram.GetMoveNumber();
        const auto bytes = MoveWireRecord{m}.Encode();
        Deliver(MSG_MOVE, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    // The server relays what the table sent (to everyone at the table, the sender too); the frame
    // delivers what the table posted to itself; an offline review takes everything it sent back.
    void Echo() {
        for (int round = 0; round < 256; ++round) {
            if (m_posted < g.outgoing.posted.size()) {
                const test::Sent s = g.outgoing.posted[m_posted++];
                Deliver(s.type, s.body);
            } else if (m_sent < g.outgoing.sent.size()) {
                const test::Sent s = g.outgoing.sent[m_sent++];
                const MessageInfo* info = FindMessage(s.type);
                if (g.env.context().OfflineReview || (info != nullptr && info->direction == MessageDirection::kRelayed)) {
                    Deliver(s.type, s.body);
                }
            } else {
                return;
            }
        }
    }

    void Advance(std::int64_t ms) { g.env.clock().advance(ms); }

    // For whoever writes seeds (TAVLERO_FUZZ_TRACE=1): where the script left the table.
    void Trace() {
        std::fprintf(stderr, "moves %d, state %d, sent %zu, shown %lld, prompts %zu\n",
                     static_cast<int>(diagram.GetMoveCount()), static_cast<int>(g.env.context().TableState),
                     g.outgoing.sent.size(), static_cast<long long>(g.dialogs.shown.size()),
                     g.env.prompter().prompts().size());
        for (const QString& text : g.dialogs.shown) {
            std::fprintf(stderr, "  shown %s\n", qPrintable(text));
        }
        for (const QString& text : g.env.prompter().texts()) {
            std::fprintf(stderr, "  prompt %s\n", qPrintable(text));
        }
        for (const test::Sent& s : g.outgoing.sent) {
            std::fprintf(stderr, " %d", static_cast<int>(s.type));
        }
        std::fprintf(stderr, "\n");
    }

private:
    Graph g;
    SeatsPort& seats;
    CDraughtsRules& rules;
    CDraughtsDiagram& diagram;
    std::size_t m_posted = 0;
    std::size_t m_sent = 0;
};

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

std::vector<MessageType> ServerBoundTypes() {
    std::vector<MessageType> types;
    for (const MessageInfo& info : MessageCatalogue()) {
        if (ServerSends(info)) {
            types.push_back(info.type);
        }
    }
    return types;
}

void RunTableModelScript(std::span<const std::uint8_t> script) {
    static const bool quiet = (qInstallMessageHandler(Quiet), true);
    (void)quiet;
    static const std::vector<MessageType> types = ServerBoundTypes();
    Reader in(script);
    Harness h(in.Byte());
    while (!in.AtEnd()) {
        const std::uint8_t op = in.Byte();
        if (op < 0x80) {
            const MessageInfo& info = *FindMessage(types[op % types.size()]);
            const std::uint8_t choice = TakesChoice(info) ? in.Byte() : 0;
            h.Deliver(info.type, in.Body(LengthFor(info, choice)));
        } else if (op < 0x90) {
            const std::int64_t step = (op & 1) != 0 ? 1000 : 100;
            h.Advance((in.Byte() + 1) * step);
        } else if (op < 0xA0) {
            h.Press(op & 15);
        } else if (op < 0xB0) {
            const int from = in.Byte() % kBoardBytes;
            const int to = in.Byte() % kBoardBytes;
            h.Attempt(from, to, in.Byte());
        } else if (op < 0xC0) {
            const std::uint8_t piece = in.Byte();
            const std::uint8_t target = in.Byte();
            h.AttemptPick(piece, target, in.Byte());
        } else if (op < 0xD0) {
            h.RelayLegal(in.Byte());
        } else if (op < 0xE0) {
            h.Echo();
        } else {
            const auto type = static_cast<MessageType>(in.Byte() << 8 | in.Byte());
            const std::size_t length = static_cast<std::size_t>(in.Byte() << 8 | in.Byte()) % (kMaxRawLength + 1);
            h.Deliver(type, in.Body(length));
        }
    }
    h.Advance(0);
    if (std::getenv("TAVLERO_FUZZ_TRACE") != nullptr) {
        h.Trace();
    }
}

// --- The writer ----------------------------------------------------------------------------------------

void ScriptWriter::Message(MessageType type, std::span<const std::uint8_t> body, std::uint8_t choice) {
    static const std::vector<MessageType> types = ServerBoundTypes();
    const auto it = std::find(types.begin(), types.end(), type);
    const MessageInfo* info = FindMessage(type);
    if (it == types.end() || info == nullptr) {
        Raw(type, body);
        return;
    }
    m_bytes.push_back(static_cast<std::uint8_t>(it - types.begin()));
    if (TakesChoice(*info)) {
        // The length byte that gives this body's length, where the rule allows it.
        for (int c = 0; c < 256; ++c) {
            if (LengthFor(*info, static_cast<std::uint8_t>(c)) == body.size()) {
                choice = static_cast<std::uint8_t>(c);
                break;
            }
        }
        m_bytes.push_back(choice);
    }
    const std::size_t length = LengthFor(*info, choice);
    for (std::size_t i = 0; i < length; ++i) {
        m_bytes.push_back(i < body.size() ? body[i] : 0);
    }
}

void ScriptWriter::Raw(MessageType type, std::span<const std::uint8_t> body) {
    const std::size_t length = std::min(body.size(), kMaxRawLength);
    Put({0xE0, static_cast<std::uint8_t>(type >> 8), static_cast<std::uint8_t>(type & 0xFF),
         static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)});
    m_bytes.insert(m_bytes.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(length));
}

} // namespace tavlero::fuzz
