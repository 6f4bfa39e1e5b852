#pragma once
// A headless player: it logs in to a table through the real protocol, takes part in the start of every
// game, applies the moves the server relays, plays its own with the search and answers requests by its
// policy. It spends its clock honestly: each move reports the whole seconds it took, and a thinking
// pause never runs past what the clock allows.

#include "bot/bot_policy.h"
#include "bot/search.h"
#include "protocol/client_bound_reader.h"
#include "protocol/game_records.h"
#include "protocol/protocol_state.h"
#include "rules/diagram.h"
#include "rules/draughts_rules.h"
#include "rules/move_applier.h"

#include <QElapsedTimer>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

namespace tavlero::bot {

struct BotOptions {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0;
    std::uint32_t userId = 0;
    std::int16_t table = 0;
    std::int16_t seat = 0;
    std::int16_t subtype = 0; // 2: the 8x8 board
    int games = 1;            // 0: until stopped
    std::uint64_t seed = 1;
    int depth = 4;
    int moveDelayMs = 0; // a pause before each move, to watch a game
    BotPolicy policy;
    std::FILE* moves = nullptr; // where the moves, the result and the totals are printed, if anywhere
    ProtocolSettings protocol = ProtocolSettings::Defaults();
    // The catalogue item (type index, action id) sent to the opponent when a game begins, if any.
    std::optional<std::pair<std::int32_t, std::int32_t>> magicAction;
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
    void Handle(const ServerMessage& message);
    void HandleMove(const ServerMessage& message);
    void HandleScore(const ServerMessage& message);

    template <class Record> void SendRecord(MessageType type, const Record& record) {
        const auto bytes = record.Encode();
        Send(type, bytes);
    }
    void Send(MessageType type, std::span<const std::uint8_t> payload);
    void SendKeepAlive();

    bool MyTurn() const;
    std::int16_t MySide() const { return m_seat == m_firstMoveSeat ? 0 : 1; }
    void SendMagicAction();
    void ScheduleMove();
    void MakeMove();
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
    Searcher m_searcher;

    GameSettings m_settings;
    std::int16_t m_firstMoveSeat = 0;
    std::int16_t m_seatToMove = 0;
    bool m_playing = false;
    int m_usedSeconds = 0;
    QElapsedTimer m_turnClock;
    QElapsedTimer m_echoClock;
    bool m_echoPending = false;
    bool m_halfLine = false; // a printed move of side 0 waits for its reply on the same line
    std::optional<GameResult> m_result;
    std::array<std::uint32_t, 2> m_seatUser{};

    int m_gamesPlayed = 0;
    bool m_finished = false;
    bool m_leaving = false;
    QString m_error;
    std::function<void(int)> m_onFinished;
    std::function<void(std::int64_t)> m_onEcho;
};

} // namespace tavlero::bot
