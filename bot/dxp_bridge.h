#pragma once
// The bot's brain over DXP: a DamExchange engine (any program that follows GAMEREQs) chooses the bot's
// moves. The bridge is the DXP initiator. It is told the table's position whenever it changes and
// keeps the engine's game in step: the opponent's move goes over as a MOVE, and any other change (a
// new game, a take-back, a return to a kept seat) starts the engine's game again from the table's
// position. The engine's answer is held until the bot asks for it; a move that is not legal on the
// table, or an engine that ends its game, leaves the bot to its own search until the next change.

#include "engine/dxp_message.h"
#include "engine/square_move.h"
#include "rules/board.h"
#include "rules/draughts_rules.h"

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <functional>
#include <optional>

namespace tavlero::bot {

class DxpBridge final : public QObject {
public:
    DxpBridge(QString host, quint16 port, QObject* parent = nullptr);

    // Connects; `failed` hears once that the engine cannot be reached or went away.
    void Start(std::function<void(const QString&)> failed);
    // Called when the engine's move for the position last told arrives while the bot waits for it.
    void OnMoveReady(std::function<void()> handler) { m_moveReady = std::move(handler); }

    // The table's position now, its side to move and the bot's side; `minutes`: each side's time.
    void Position(const Snapshot& position, int sideToMove, int botSide, int minutes);
    // The engine's move for the position last told, if it has come and is legal there; otherwise
    // OnMoveReady's handler is called when it comes, or when the engine gives up the game.
    std::optional<engine::LegalMove> TakeMove();
    // The table's game is over: so is the engine's.
    void GameOver();

    // The engine plays the table's game, or is about to: the bot waits for its moves.
    bool Active() const { return m_phase != Phase::kIdle; }

private:
    enum class Phase { kIdle, kAsked, kPlaying };

    void OnReadyRead();
    void OnMessage(const engine::DxpMessage& message);
    void Send(const engine::DxpMessage& message);
    void Restart();

    QString m_host;
    quint16 m_port;
    QTcpSocket m_socket;
    engine::DxpFramer m_framer;
    std::function<void(const QString&)> m_failed;
    std::function<void()> m_moveReady;
    CDraughtsRules m_rules;

    Phase m_phase = Phase::kIdle;
    int m_answersToHear = 0; // game requests sent and not yet answered
    int m_endsToHear = 0;    // game ends sent and not yet acknowledged
    bool m_known = false;    // a position has been told
    Snapshot m_position;
    int m_sideToMove = 0;
    int m_botSide = 0;
    int m_minutes = 0;
    std::optional<engine::SquareMove> m_engineMove; // for m_position
    bool m_waiting = false;                         // the bot asked and nothing was there
};

} // namespace tavlero::bot
