#pragma once
// One table: two seats and any number of watchers, the game being played on it and the negotiations
// between its players. Every game message passes through here: it is checked against the sender's place
// and the state of the game, then relayed to everybody at the table, the sender included, or refused
// and logged.

#include "protocol/frame_reader.h"
#include "protocol/message_bodies.h"
#include "rules/geometry.h"
#include "server/game_state.h"
#include "server/table_host.h"
#include "server/table_settings.h"
#include "server/user_store.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavlero::server {

struct TableLimits {
    std::int64_t graceMs = 60000;        // a dropped player's seat is kept this long
    std::int64_t magicIntervalMs = 5000; // one magic action per person in this time
    // Chat lines per person in one window of time; the lines beyond are dropped, and logged once.
    int chatLines = 10;
    std::int64_t chatWindowMs = 10000;
    int magicPerGame = 20;               // and no more than these in one game
    std::size_t maxPeople = 100;         // the person list must fit into one message
    // The server's clock gives a player this much beyond his limit before it ends the game on time
    // itself, and a move's own clock may fall short of the server's by this much before the server
    // charges its own: the line's delay, and the player's client, which declares its own time-out.
    std::int64_t clockGraceMs = 3000;
};

class Table {
public:
    enum class Phase {
        kIdle,    // no game: waiting for both players
        kReset,   // 601 sent, collecting the players' 602
        kReady,   // 606 sent, collecting their 626; swaps and resumes are negotiated here
        kPlaying, // 627 sent
    };

    Table(TableHost& host, std::int16_t number, std::int16_t subtype, const TableSettings& settings,
          const TableLimits& limits);
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    std::int16_t Number() const { return m_number; }
    std::int16_t Subtype() const { return m_subtype; }
    Phase GetPhase() const { return m_phase; }
    const GameState& Game() const { return m_game; }
    std::int16_t FirstMoveSeat() const { return m_firstMoveSeat; }
    bool Empty() const;

    // Why a login cannot take its place here; nullopt when it can. A seat held by the same user (his
    // older connection, or his seat kept after a drop) does not stand in the way.
    std::optional<QString> CanAdmit(std::uint32_t userId, bool player, std::int16_t seat) const;
    // Seats or adds the connection (CanAdmit said yes) and tells the table: 3002 to all, 3106 to the
    // newcomer, 3107 to the others, 3010; a player back in his kept seat or a watcher arriving during a
    // game is brought up to date with 661, 662 or 663 and the moves, 666; a player whose adjournment was
    // agreed while he was away is then given that game and the agreement. A new game starts when both
    // players are there.
    void Admit(Connection& connection);
    // The same user logs in again: his older connection leaves without a word to the others.
    void Replace(Connection& older);
    // The connection is gone (closed, silent, or broke the protocol). A player keeps his seat for the
    // grace time and the others hear 3016; a watcher just leaves.
    void ConnectionLost(Connection& connection);
    // A message from a connection seated or watching here: refused unless the catalogue lets this sender
    // send it, its body is its record and the table is in its phase; then handed to its handler.
    void Handle(Connection& connection, const ClientMessage& message);
    // Ends the table for a seat kept longer than the grace time, and the game for a player whose time
    // ran out.
    void Tick(std::int64_t now);

private:
    struct Seat {
        std::optional<UserRecord> user; // empty: nobody sits here
        Connection* connection = nullptr;
        std::optional<std::int64_t> droppedAt;
    };
    struct Outcome {
        bool draw = false;
        std::int16_t winnerSeat = 0;
        std::int16_t reason = 0;
    };

    // Sending.
    void SendTo(Connection& connection, MessageType type, std::span<const std::uint8_t> body);
    void SendToAll(MessageType type, std::span<const std::uint8_t> body, const Connection* except = nullptr);
    // A message's record to everybody at the table.
    template <MessageType Type> void Send(const BodyOf<Type>& record) {
        const auto bytes = EncodeBody<Type>(record);
        SendToAll(Type, bytes);
    }
    std::vector<Connection*> Everybody() const;
    // Keeps what a seated player whose line is down must hear when he is back: the end of the game, for
    // either seat (called for everything sent to all).
    void KeepForTheAway(MessageType type, std::span<const std::uint8_t> body);
    // Keeps a message for this seat if its line is down. The handlers keep a refusal (0) for the player
    // who asked; an agreement is not kept: its effect is what the restore shows (the colours, the
    // position after a take-back, the resumed game), and the table would apply it a second time. An
    // agreed adjournment is the exception (KeepAdjournedGame).
    void KeepFor(std::int16_t seat, MessageType type, std::span<const std::uint8_t> body);
    // The game is adjourned by this agreement: a seated player whose line is down keeps the game as it
    // stands and the agreement, since the restore will show no game for his table to save.
    void KeepAdjournedGame(std::span<const std::uint8_t> agreement);
    // A game has begun: the kept refusals of a swap or a resume are stale, and so is a kept adjourned
    // game (it can be resumed from the other player's record).
    void ForgetKeptAtTheStart();
    // 663 with the game's settings and clocks, the moves made so far counted.
    RestoreState RestoreHead() const;
    // The kept adjourned game and its agreement, to a player back in his seat; then forgotten.
    void SendAdjournedGame(Connection& connection);
    PersonWireRecord PersonOf(const UserRecord& user, bool player, std::int16_t seat,
                              std::int16_t watchno) const;
    std::vector<std::uint8_t> PersonList() const;
    // 3110 of everybody at the table who has an avatar; empty when nobody has one.
    std::vector<std::uint8_t> AvatarList() const;
    void Log(const QString& line) const;
    void Refuse(const Connection& from, MessageType type, const char* why) const;

    // Dispatch (table_messages.cpp): one handler per message, each given the decoded record and the
    // payload as it came, which is what is relayed.
    struct Route {
        MessageType type;
        void (Table::*handle)(Connection&, const ClientMessage&);
    };
    static std::span<const Route> Routes();
    template <MessageType Type, auto Method> void Decoded(Connection& from, const ClientMessage& message);
    bool InPhase(TablePhase phase) const;
    static std::int16_t OtherSeat(const Connection& from);

    using Payload = std::span<const std::uint8_t>;
    void OnResetAck(Connection& from, const ResetAck& ack, Payload payload);
    void OnSwapRequest(Connection& from, const SwapRequest& request, Payload payload);
    void OnSwapReply(Connection& from, const SwapReply& reply, Payload payload);
    void OnStart(Connection& from, const StartRequest& start, Payload payload);
    void OnResumeRequest(Connection& from, const ResumeRequest& request, Payload payload);
    void OnResumeReply(Connection& from, const ResumeReply& reply, Payload payload);
    void OnMove(Connection& from, const MoveWireRecord& record, Payload payload);
    void OnResult(Connection& from, const ResultRecord& claim, Payload payload);
    // A request about the running game (take-back, draw, adjournment) from the sender's own seat: false
    // when it is refused, else relayed to everybody, to be kept until it is answered.
    bool RelayOwnRequest(const Connection& from, MessageType type, std::int16_t seat, Payload payload);
    void OnTakeBackRequest(Connection& from, const TakeBackRequest& request, Payload payload);
    void OnTakeBackReply(Connection& from, const TakeBackReply& reply, Payload payload);
    void OnDrawOffer(Connection& from, const DrawOffer& offer, Payload payload);
    void OnDrawReply(Connection& from, const DrawReply& reply, Payload payload);
    void OnAdjournRequest(Connection& from, const AdjournRequest& request, Payload payload);
    void OnAdjournReply(Connection& from, const AdjournReply& reply, Payload payload);
    void OnChat(Connection& from, const ChatBody& chat, Payload payload);
    void OnChatEarly(Connection& from, const ChatBody& chat, Payload payload);
    // Relays a chat line of the sender's own, up to his share of lines in a window of time.
    void RelayChat(Connection& from, MessageType type, const ChatBody& chat, Payload payload);
    void OnMagicAction(Connection& from, const MagicActionRecord& action, Payload payload);
    void OnExitRequest(Connection& from, const ExitRequest& request, Payload payload);
    void OnExitReply(Connection& from, const ExitAnswer& answer, Payload payload);
    void OnQuit(Connection& from, const QuitRecord& quit, Payload payload);
    void OnQuitEarly(Connection& from, const QuitEarlyRecord& quit, Payload payload);
    void Quit(Connection& from);
    void OnLeave(Connection& from, const LeaveRecord& leave, Payload payload);

    // The flow of a game.
    void StartNewGameIfReady();
    void BeginGame();
    void SendRestore(Connection& connection);
    // A player back in his kept seat is asked again what the other player asked him while he was away.
    void AskAgain(Connection& connection);
    // The outcome a player's 651 stands for, judged at `now`; nullopt when the position does not bear it
    // out.
    std::optional<Outcome> JudgeClaim(std::int16_t senderSeat, const ResultRecord& claim,
                                      std::int64_t now) const;
    // Stores the game and tells the table the scores; then offers the next game unless told not to.
    void FinishGame(const Outcome& outcome, bool offerNext = true);
    // A player leaves a running game for good: he loses it.
    void ScoreLeaver(std::int16_t seat);
    void ClearNegotiations();
    std::int16_t SideOfSeat(std::int16_t seat) const { return seat == m_firstMoveSeat ? 0 : 1; }
    std::int16_t SeatOfSide(int side) const {
        return side == 0 ? m_firstMoveSeat : static_cast<std::int16_t>(1 - m_firstMoveSeat);
    }
    // The move as the server charges it: its own clock, or the time the server measured when the move
    // claims less than that by more than the grace.
    MoveRecord Charged(const Connection& from, const MoveRecord& move, std::int64_t now) const;
    // The player to move has used his time by the server's clock: the game ends as his client ends it.
    bool EndOnTime(std::int64_t now);
    // The milliseconds the move in progress may take: the move time, or what is left of the total.
    std::int64_t TurnLimitMs() const;
    std::int16_t SeatOfUser(std::uint32_t userId) const;
    bool BothSeated() const;
    bool BothConnected() const;

    // Leaving.
    void RemoveWatcher(Connection& connection, bool tellOthers);
    void EndTable(std::uint32_t userId, std::int16_t reason, Connection* quitter);

    TableHost& m_host;
    std::int16_t m_number;
    std::int16_t m_subtype;
    TableSettings m_settings;
    TableLimits m_limits;

    std::array<Seat, 2> m_seats;
    std::vector<Connection*> m_watchers;

    Phase m_phase = Phase::kIdle;
    std::array<bool, 2> m_present{};
    std::array<bool, 2> m_started{};
    std::int16_t m_firstMoveSeat = 0;
    GameState m_game;
    std::int64_t m_turnStartMs = 0; // when the move in progress began
    // Take-backs each seat asked for in this game. As at the table, a seat may ask while its count is
    // not above the limit: so once more than the limit.
    std::array<std::int16_t, 2> m_takeBacks{};
    bool m_ended = false;

    // Requests waiting for the other player's answer.
    std::optional<SwapRequest> m_swap;
    std::optional<TakeBackRequest> m_takeBack;
    std::optional<DrawOffer> m_drawOffer;
    std::optional<AdjournRequest> m_adjourn;
    std::optional<ResumeRequest> m_resume;
    std::optional<ExitRequest> m_exit;

    // The end of a game and the refusals of his requests as the players heard them, kept for a seated
    // player who was away (KeepForTheAway).
    struct KeptMessage {
        MessageType type;
        std::vector<std::uint8_t> body;
    };
    std::array<std::vector<KeptMessage>, 2> m_missed;
    // The game adjourned while a seated player was away, as it stood at the agreement; one per seat, a
    // later adjournment replacing it.
    struct AdjournedGame {
        RestoreState head; // the game before its first move
        std::vector<MoveRecord> moves;
        std::vector<std::uint8_t> agreement; // the 647 as it was relayed
    };
    std::array<std::optional<AdjournedGame>, 2> m_adjourned;
};

} // namespace tavlero::server
