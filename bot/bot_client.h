#pragma once
// A headless player: it logs in to a table through the real protocol, takes part in the start of every
// game, applies the moves the server relays, plays its own with the engine at its level and answers
// requests by its policy. It spends its clock honestly: each move reports the whole seconds it took,
// and neither a pause nor the engine's thinking runs past what the clock allows.

#include "bot/bot_policy.h"
#include "bot/dxp_bridge.h"
#include "engine/engine.h"
#include "engine/levels.h"
#include "protocol/client_bound_reader.h"
#include "protocol/message_bodies.h"
#include "protocol/protocol_state.h"
#include "rules/diagram.h"
#include "rules/draughts_rules.h"
#include "rules/move_applier.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace tavlero::bot {

// "tavlero.bot": what the bot refuses of the server's messages, at the info level (on in the program).
Q_DECLARE_LOGGING_CATEGORY(lcBot)

struct BotOptions {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0;
    std::uint32_t userId = 0;
    std::int16_t table = 0;
    std::int16_t seat = 0;
    std::int16_t subtype = 0; // 2: the 8x8 board
    int games = 1;            // 0: until stopped
    std::uint64_t seed = 1;   // of the level's choice between moves
    int level = engine::kDefaultLevel;
    // Above 0: the engine's full strength searched to exactly this depth, equal moves chosen between by
    // the seed, whatever the level (for tests and the load benchmark, which want the same game).
    int depth = 0;
    std::size_t hashMegabytes = 16;
    int moveDelayMs = 0; // a pause before each move, to watch a game
    BotPolicy policy;
    std::FILE* moves = nullptr; // where the moves, the result and the totals are printed, if anywhere
    ProtocolSettings protocol = ProtocolSettings::Defaults();
    // The catalogue item (type index, action id) sent to the opponent when a game begins, if any.
    std::optional<std::pair<std::int32_t, std::int32_t>> magicAction;
    // A DXP engine that chooses the moves instead of the bot's own search (10x10 only).
    std::optional<std::pair<QString, quint16>> dxpEngine;
};

class BotClient final : public QObject {
public:
    explicit BotClient(BotOptions options, QObject* parent = nullptr);
    ~BotClient() override;

    void Start();
    // Leaves the table now (3026) and finishes with 0.
    void Stop();

    // Called once: 0 after the games asked for, 1 when the bot could not go on (the reason in Error).
    void OnFinished(std::function<void(int)> handler) { m_onFinished = std::move(handler); }
    // Nanoseconds from sending a move to receiving it back from the server.
    void OnEcho(std::function<void(std::int64_t)> handler) { m_onEcho = std::move(handler); }

    int GamesPlayed() const { return m_gamesPlayed; }
    const QString& Error() const { return m_error; }

private:
    void OnConnected();
    void OnReadyRead();
    void OnDisconnected();
    // One handler per message the bot acts on; the others pass by.
    void Handle(const ServerMessage& message);
    struct Route {
        MessageType type;
        void (BotClient::*handle)(const ServerMessage&);
    };
    static std::span<const Route> Routes();
    template <MessageType Type, auto Method> void Decoded(const ServerMessage& message);
    void Refused(MessageType type, std::size_t size, ProtocolError error) const;

    void OnConnectResult(const ConnectResult& result);
    void OnLoggedInElsewhere(const ServerMessage& message);
    void OnHandshake(const HandshakeRecord& handshake);
    void OnPersonList(const std::vector<PersonWireRecord>& persons);
    void OnPersonInfo(const PersonWireRecord& person);
    // The first line somebody else says in a game gets one line back.
    void OnChat(const ChatBody& chat);
    void NoteSeat(const PersonWireRecord& person);
    void OnTableReset(const ServerMessage& message);
    void OnGameSettings(const GameSettings& settings);
    void OnSwapRequest(const SwapRequest& request);
    void OnSwapReply(const SwapReply& reply);
    void OnResumeRequest(const ResumeRequest& request);
    void OnGameBegin(const GameBegin& begin);
    // Back in a kept seat: the server tells the state of the table (661, then 662 between games or 663
    // and its moves during one, then 666), and the bot goes on from there.
    void OnRestoreBegin(const ServerMessage& message);
    void OnRestoreIdle(const RestoreSettings& settings);
    void OnRestoreTable(const RestoreState& state);
    void OnRestoreMoves(const std::vector<MoveRecord>& moves);
    void OnRestoreEnd(const ServerMessage& message);
    // A move of the game so far, as the restore replays it: applied without a word.
    bool ReplayMove(const MoveRecord& move);
    void OnMoveMessage(const ServerMessage& message);
    void OnMove(const MoveRecord& move);
    void OnTakeBackRequest(const TakeBackRequest& request);
    void OnTakeBackReply(const TakeBackReply& reply);
    void OnDrawOffer(const DrawOffer& offer);
    void OnAdjournRequest(const AdjournRequest& request);
    void OnAdjournReply(const AdjournReply& reply);
    void OnResult(const ResultRecord& result);
    void OnScore(const ScoreBlock& block);
    void OnExitRequest(const ExitRequest& request);
    void OnQuit(const ServerMessage& message);

    template <MessageType Type> void Send(const BodyOf<Type>& record) {
        const auto bytes = EncodeBody<Type>(record);
        Send(Type, bytes);
    }
    void Send(MessageType type, std::span<const std::uint8_t> payload);
    void SendKeepAlive();

    bool MyTurn() const;
    std::int16_t MySide() const { return m_seat == m_firstMoveSeat ? 0 : 1; }
    void SendMagicAction();
    // Tells the DXP engine, if there is one, the table's position after a change.
    void TellDxpEngine();
    void ScheduleMove();
    void MakeMove();
    // The engine's move at the bot's level, within what the clock leaves for it.
    engine::SearchResult Choose();
    void EndOfGame();
    void Finish(int code, const QString& error = {});
    void Print(const char* format, ...) const;

    BotOptions m_options;
    std::int16_t m_seat;
    QTcpSocket m_socket;
    ProtocolState m_state;
    ClientBoundReader m_reader;
    QTimer m_keepAlive;
    QTimer m_moveTimer;

    CDraughtsDiagram m_diagram;
    CDraughtsRules m_rules;
    MoveApplier m_applier;
    engine::Engine m_engine;
    std::mt19937_64 m_random;
    std::unique_ptr<DxpBridge> m_dxp;

    GameSettings m_settings;
    std::int16_t m_firstMoveSeat = 0;
    std::int16_t m_seatToMove = 0;
    bool m_playing = false;
    bool m_restoring = false;    // between 661 and 666
    bool m_restoredIdle = false; // the restore found no game running
    int m_usedSeconds = 0;
    int m_recoveredSeconds = 0; // spent on the move in progress before a reconnection
    QElapsedTimer m_turnClock;
    QElapsedTimer m_echoClock;
    bool m_echoPending = false;
    bool m_halfLine = false; // a printed move of side 0 waits for its reply on the same line
    std::optional<GameResult> m_result;
    std::array<std::uint32_t, 2> m_seatUser{};
    std::string m_username; // GBK, from the server's list of the table's people
    std::string m_nickname;
    bool m_chatAnswered = false; // in this game

    int m_gamesPlayed = 0;
    bool m_finished = false;
    bool m_leaving = false;
    QString m_error;
    std::function<void(int)> m_onFinished;
    std::function<void(std::int64_t)> m_onEcho;
};

} // namespace tavlero::bot
