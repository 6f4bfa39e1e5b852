/*
 * Runs one server core in memory and plays the people connected to it, so that a test drives the
 * core through its real entry points: Open, Receive and Closed. What the core writes lands in a
 * FuzzLink. Once a call has returned, Settle reports hang-ups to the core and lets each person
 * read the new bytes, take over the handshake and send automatic answers, until a round changes
 * nothing. The last link of a person is his current one, and its gone flag is set before Closed is
 * called, so that a later write or hang-up on it aborts the process.
 */
#include "fuzz/server/connection_harness.h"

#include "protocol/game_messages.h"
#include "protocol/message_assembly.h"
#include "protocol/move_wire_record.h"
#include "rules/board.h"
#include "rules/draughts_rules.h"
#include "rules/geometry.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tavlero::fuzz {

// The server options and each client's state and reader are built from these same values. Were
// they to differ between the two ends, the framing would no longer match and messages would not
// get as far as the game.
ProtocolSettings FuzzProtocol() {
    ProtocolSettings settings;
    settings.digestText = {'F', 'U', 'Z', 'Z'};
    settings.trailerConstant = 77;
    settings.clientSequence = 10;
    settings.commSequence = 20;
    return settings;
}

void FuzzLink::Send(std::span<const std::uint8_t> bytes) {
    if (gone) {
        std::abort(); // the core writes to a connection it was told is gone
    }
    // The bytes are kept before the end is reported, so the send that ends the link still counts
    // as received. With EndAtSend(2) the first send passes normally and the second stores its
    // bytes, sets gone and calls Closed from inside the core's own call.
    received.insert(received.end(), bytes.begin(), bytes.end());
    if (++m_sends == m_endAt && m_core != nullptr) {
        gone = true;
        m_core->Closed(m_id);
    }
}

void FuzzLink::Close(bool) {
    if (gone) {
        std::abort(); // and hangs up on it
    }
    // Only noted here. ReportClosings tells the core later, outside the call that hung up.
    closed = true;
}

ConnectionHarness::Client::Client() : state(FuzzProtocol()), reader(FuzzProtocol()) {}

namespace {

server::ServerOptions Options(const HarnessOptions& harness) {
    server::ServerOptions options;
    options.protocol = FuzzProtocol();
    options.seed = 1;
    // Without short limits the options keep their default tables; only the protocol values and the
    // seed are fixed.
    if (harness.shortLimits) {
        server::TableSettings table;
        table.TotalTime = 20;
        table.MoveTime = 8;
        table.MoveAllowance = 2;
        table.TakeBackLimit = 1;
        table.draws = server::CountedDrawLimits{3, 2, 8};
        options.tables = server::TableSettingsBook(table);
    }
    return options;
}

} // namespace

// The users must be in the store before anybody logs in, and the answer flags must be set before
// Login, because Login ends in Settle, which may already have to answer the server. The watcher
// has an account but no connection until a caller logs him in.
ConnectionHarness::ConnectionHarness(const HarnessOptions& options) : m_options(options) {
    std::string error;
    m_store = server::UserStore::Open(":memory:", &error);
    for (const std::uint32_t id : {kFuzzedUser, kOpponent, kWatcher}) {
        server::UserRecord user;
        user.id = id;
        user.username = "user" + std::to_string(id);
        user.nickname = user.username;
        m_store->AddUser(user, &error);
    }
    server::ServerLog& log = options.log != nullptr ? *options.log : m_log;
    m_core = std::make_unique<server::ServerCore>(*m_store, m_clock, log, Options(options));
    m_clients[kFuzzed].answers = options.fuzzedAnswers;
    m_clients[kOpponentPerson].answers = options.opponentAnswers;
    Login(kOpponentPerson, DefaultLogin(kOpponentPerson));
    Login(kFuzzed, DefaultLogin(kFuzzed));
}

ConnectionHarness::~ConnectionHarness() = default;

LoginRecord ConnectionHarness::DefaultLogin(Person who) {
    LoginRecord login;
    login.userId = who == kFuzzed ? kFuzzedUser : who == kOpponentPerson ? kOpponent : kWatcher;
    login.deskno = kTable;
    login.seatno = who == kOpponentPerson ? 1 : 0;
    login.watchno = who == kWatcherPerson ? 0 : -1;
    return login;
}

// Opens a further connection and makes it the current one. If the core refuses with id 0, the
// person keeps his older connection together with its numbering. Older links stay in the list,
// since the core may still write to them and their ends must still be reported.
void ConnectionHarness::Login(Person who, const LoginRecord& record) {
    Client& client = m_clients[who];
    auto link = std::make_unique<FuzzLink>();
    const server::ConnectionId id = m_core->Open(*link, QStringLiteral("person %1").arg(who));
    if (id == 0) {
        return;
    }
    link->Attach(*m_core, id);
    client.links.push_back(std::move(link));
    // A new connection: numbering and reading start again.
    client.state.Reset();
    client.reader.Reset();
    // This offset counts into the received bytes of the current link, so it has to return to 0
    // with the new, empty one.
    client.read = 0;
    client.login = record;
    // Applied to any login, also one whose record came from a script, so the board option wins
    // over the record's own subtype.
    if (m_options.smallBoard) {
        client.login.subtype = 2;
    }
    const auto bytes = client.login.Encode();
    Send(who, MSG_LOGIN, bytes);
}

// Hands bytes to the core in pieces; with a piece size of 5, a message of 12 bytes arrives as 5, 5
// and 2. The link is looked at again before each piece, because an armed EndAtSend can end it
// while the core handles the piece before.
void ConnectionHarness::Deliver(Client& client, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        FuzzLink* link = client.Current();
        if (link == nullptr || link->gone) {
            return;
        }
        const std::size_t n = m_options.piece == 0 ? bytes.size() : std::min(m_options.piece, bytes.size());
        m_core->Receive(link->Id(), bytes.first(n));
        bytes = bytes.subspan(n);
    }
}

void ConnectionHarness::Send(Person who, MessageType type, std::span<const std::uint8_t> payload) {
    Client& client = m_clients[who];
    const FuzzLink* link = client.Current();
    if (link == nullptr || link->gone || link->closed) {
        return;
    }
    // The numbering moves on before the message is assembled, since the message carries the
    // advanced values.
    client.state.AdvanceForSend();
    if (const auto message = AssembleClientMessage(type, payload, client.state)) {
        Deliver(client, *message);
    }
    Settle();
}

void ConnectionHarness::SendEarly(Person who, MessageType type, std::span<const std::uint8_t> payload) {
    Client& client = m_clients[who];
    const FuzzLink* link = client.Current();
    if (link == nullptr || link->gone || link->closed) {
        return;
    }
    // A throwaway state, so the person's real numbering is untouched: several early messages carry
    // the same numbers, and the next ordinary Send continues as if none had been sent.
    ProtocolState early(FuzzProtocol());
    early.AdvanceForSend();
    if (const auto message = AssembleClientMessage(type, payload, early)) {
        Deliver(client, *message);
    }
    Settle();
}

void ConnectionHarness::SendRaw(Person who, std::span<const std::uint8_t> bytes) {
    Deliver(m_clients[who], bytes);
    Settle();
}

bool ConnectionHarness::PlayLegalMove(std::size_t choice, std::int16_t clock) {
    const server::Table* table = m_core->FindTable(kTable);
    if (table == nullptr || table->GetPhase() != server::Table::Phase::kPlaying) {
        return false;
    }
    const server::GameState& game = table->Game();
    const int side = game.SideToMove();
    // Side 0 belongs to the seat with the first move. If that is seat 1, side 1 to move gives 1 -
    // 1, seat 0.
    const std::int16_t seat =
        side == 0 ? table->FirstMoveSeat() : static_cast<std::int16_t>(1 - table->FirstMoveSeat());
    // Found by what each person's latest login asked for, not by his role, so people who swapped
    // seats or a watcher who sat down can be the mover. Those who watch have a watchno of 0 or
    // more and are passed over.
    const auto mover = std::find_if(m_clients.begin(), m_clients.end(), [&](const Client& c) {
        return c.Current() != nullptr && !c.Current()->gone && c.login.watchno < 0 && c.login.seatno == seat;
    });
    if (mover == m_clients.end()) {
        return false;
    }
    CDraughtsRules rules(GetDimension(table->Subtype()));
    rules.GenerateMoves(game.Position(), side);
    struct Candidate {
        int from;
        int to;
        int route;
    };
    // Each route to the same target is a candidate of its own, so a choice can reach every route
    // the rules list.
    std::vector<Candidate> moves;
    std::vector<int> pieces;
    std::vector<int> targets;
    std::vector<std::vector<int>> routes;
    rules.GetMovablePieces(pieces);
    for (const int from : pieces) {
        targets.clear(); // the rules append
        rules.GetTargets(from, targets);
        for (const int to : targets) {
            routes.clear();
            rules.GetRoutes(from, to, routes);
            for (std::size_t r = 0; r < routes.size(); ++r) {
                moves.push_back({from, to, static_cast<int>(r)});
            }
        }
    }
    if (moves.empty()) {
        return false;
    }
    // The modulo lets any number name a legal move: with 9 candidates, choice 20 plays index 2.
    const Candidate& pick = moves[choice % moves.size()];
    MoveWireRecord record;
    record.move.from = pick.from;
    record.move.to = pick.to;
    record.move.side = static_cast<std::int16_t>(side);
    record.move.pieceKind = IsKing(game.Position()[pick.from]) ? kPieceKindKing : kPieceKindMan;
    record.move.routeIndex = static_cast<std::int16_t>(pick.route);
    // Both sides share a number: move counts 0 and 1 give 1, counts 2 and 3 give 2.
    record.move.moveNumber = static_cast<std::int16_t>(game.MoveCount() / 2 + 1);
    record.move.clock = clock;
    const auto bytes = record.Encode();
    // The clients stand in the array in the order of Person, so the position found is the person.
    Send(static_cast<Person>(mover - m_clients.begin()), MSG_MOVE, bytes);
    return true;
}

void ConnectionHarness::Drop(Person who) {
    FuzzLink* link = m_clients[who].Current();
    if (link == nullptr || link->gone) {
        return;
    }
    link->gone = true;
    m_core->Closed(link->Id());
    Settle();
}

void ConnectionHarness::EndAtSend(Person who, unsigned n) {
    if (FuzzLink* link = m_clients[who].Current()) {
        link->EndAtSend(n);
    }
}

void ConnectionHarness::Advance(std::int64_t ms) {
    m_clock.Advance(ms);
    Settle();
}

// Reads what is new on each current link and returns whether any answer went out, which tells
// Settle to go round again.
bool ConnectionHarness::ReadAll() {
    bool sent = false;
    for (std::size_t who = 0; who < kPeople; ++who) {
        Client& client = m_clients[who];
        FuzzLink* link = client.Current();
        if (link == nullptr || client.read >= link->received.size()) {
            continue;
        }
        // Copied: an answer sent from here may add to what the link received.
        const std::vector<std::uint8_t> fresh(
            link->received.begin() + static_cast<std::ptrdiff_t>(client.read), link->received.end());
        // Moved on before the messages are handled, so bytes caused by an answer below lie past
        // this point and are read in the next round.
        client.read = link->received.size();
        for (const auto& message : client.reader.Feed(fresh)) {
            if (!message) {
                break;
            }
            // Taken before the test for automatic answers: a person who answers nothing by himself
            // still needs the server's sequence numbers for his later sends.
            if (message->type == MSG_SEQUENCE_HANDSHAKE) {
                if (const auto h = HandshakeRecord::Decode(message->body)) {
                    client.state.TakeHandshake(*h);
                }
                continue;
            }
            // Checked for each message, since an answer to an earlier one may have ended the link.
            if (!client.answers || link->gone || link->closed) {
                continue;
            }
            const std::int16_t seat = client.login.seatno;
            if (message->type == MSG_TABLE_RESET) {
                client.state.AdvanceForSend();
                if (const auto m =
                        AssembleClientMessage(MSG_RESET_ACK, ResetAck{seat, 1}.Encode(), client.state)) {
                    Deliver(client, *m);
                    sent = true;
                }
            } else if (message->type == MSG_GAME_SETTINGS) {
                client.state.AdvanceForSend();
                if (const auto m =
                        AssembleClientMessage(MSG_START, StartRequest{seat, 1}.Encode(), client.state)) {
                    Deliver(client, *m);
                    sent = true;
                }
            }
        }
    }
    return sent;
}

// Goes through older links as well as current ones, because a new login can make the core hang up
// on a previous connection.
bool ConnectionHarness::ReportClosings() {
    bool reported = false;
    for (Client& client : m_clients) {
        for (const auto& link : client.links) {
            // A hang-up by the server is reported from the event loop, after the call that closed the
            // link; an end inside a send was reported there and then.
            if (link->closed && !link->gone) {
                link->gone = true;
                m_core->Closed(link->Id());
                reported = true;
            }
        }
    }
    return reported;
}

// Closings come first in a round, so nobody answers on a link the core has already hung up.
// Hang-ups caused by the answers wait for the next round, when the core is no longer inside a
// call.
void ConnectionHarness::Settle() {
    // Each round answers only what the round before caused; a game that starts and ends by itself
    // again and again would be a fault of its own, so the rounds are bounded rather than trusted.
    for (int round = 0; round < 64; ++round) {
        const bool closings = ReportClosings();
        const bool answers = ReadAll();
        if (!closings && !answers) {
            return;
        }
    }
}

// Time runs out while the remaining links are still open, so the timers act on live connections;
// only then are those links reported as ended.
void ConnectionHarness::Finish() {
    Advance(200000); // silence, kept seats and their ends
    for (Client& client : m_clients) {
        for (const auto& link : client.links) {
            if (!link->gone) {
                link->gone = true;
                m_core->Closed(link->Id());
            }
        }
    }
}

// Ordered by connection, then by arrival: what an older link received after a new login still
// stands before the bytes of the new one.
std::vector<std::uint8_t> ConnectionHarness::SentTo(Person who) const {
    std::vector<std::uint8_t> out;
    for (const auto& link : m_clients[who].links) {
        out.insert(out.end(), link->received.begin(), link->received.end());
    }
    return out;
}

} // namespace tavlero::fuzz
