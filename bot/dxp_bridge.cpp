#include "bot/dxp_bridge.h"

#include "bot/bot_client.h"

#include <algorithm>

namespace tavlero::bot {

namespace {

using namespace tavlero::engine;

// The legal move of `side` that turns `before` into `after`, if one does.
std::optional<SquareMove> MoveBetween(CDraughtsRules& rules, const Snapshot& before, int side,
                                      const Snapshot& after) {
    for (const LegalMove& legal : LegalMoves(rules, before, side)) {
        Snapshot played = before;
        PlaySquareMove(played, legal.move, Dimension10x10());
        if (played == after) {
            return legal.move;
        }
    }
    return std::nullopt;
}

} // namespace

DxpBridge::DxpBridge(QString host, quint16 port, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_port(port), m_rules(Dimension10x10()) {
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { OnReadyRead(); });
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        if (m_known) {
            Restart(); // a position told before the line was up
        }
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_failed) {
            m_failed(QStringLiteral("the DXP engine closed the connection"));
        }
    });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket.state() != QAbstractSocket::ConnectedState && m_failed) {
            m_failed(QStringLiteral("cannot reach the DXP engine: %1").arg(m_socket.errorString()));
        }
    });
}

void DxpBridge::Start(std::function<void(const QString&)> failed) {
    m_failed = std::move(failed);
    m_socket.connectToHost(m_host, m_port);
}

void DxpBridge::Send(const DxpMessage& message) {
    const std::string text = EncodeDxp(message);
    m_socket.write(text.data(), static_cast<qint64>(text.size()));
    m_socket.write("", 1);
    // Out now: the last message, the end of the game, goes just before the bot leaves.
    m_socket.flush();
}

void DxpBridge::Position(const Snapshot& position, int sideToMove, int botSide, int minutes) {
    const bool sameGame = m_known && botSide == m_botSide;
    const auto move = sameGame && sideToMove != m_sideToMove
                          ? MoveBetween(m_rules, m_position, m_sideToMove, position)
                          : std::nullopt;
    const bool opponentMoved = move && m_sideToMove != m_botSide;
    const bool engineMoved = move && m_sideToMove == m_botSide;
    m_known = true;
    m_position = position;
    m_sideToMove = sideToMove;
    m_botSide = botSide;
    m_minutes = minutes;
    m_waiting = false;
    // A game asked for and not yet accepted counts as on: the engine reads what follows the request
    // in order, and drops it if it refuses the game.
    if (engineMoved && m_phase != Phase::kIdle) {
        m_engineMove.reset(); // the engine's own move, played on the table
        return;
    }
    m_engineMove.reset();
    if (opponentMoved && m_phase != Phase::kIdle) {
        Send(DxpMove{0, *move});
        return;
    }
    Restart();
}

void DxpBridge::Restart() {
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        return; // the connection, once up, starts from the position told last
    }
    if (m_phase != Phase::kIdle) {
        Send(DxpGameEnd{0, 0});
        ++m_endsToHear;
    }
    DxpPosition start{m_sideToMove, m_position};
    Send(DxpGameRequest{"tavlero-bot", m_botSide, std::clamp(m_minutes, 1, 999), 0, start});
    ++m_answersToHear;
    m_phase = Phase::kAsked;
}

std::optional<LegalMove> DxpBridge::TakeMove() {
    if (m_phase == Phase::kPlaying && m_engineMove) {
        const auto legal = MatchLegalMove(m_rules, m_position, m_sideToMove, *m_engineMove);
        if (legal) {
            return legal;
        }
        qCInfo(lcBot).noquote() << QStringLiteral("the DXP engine's move %1 is not legal here")
                                       .arg(QString::fromStdString(EncodeDxp(DxpMove{0, *m_engineMove})));
        m_phase = Phase::kIdle;
        return std::nullopt;
    }
    m_waiting = Active();
    return std::nullopt;
}

void DxpBridge::GameOver() {
    if (m_phase != Phase::kIdle) {
        Send(DxpGameEnd{0, 0});
        ++m_endsToHear;
    }
    m_phase = Phase::kIdle;
    m_known = false;
    m_engineMove.reset();
    m_waiting = false;
}

void DxpBridge::OnReadyRead() {
    const QByteArray bytes = m_socket.readAll();
    m_framer.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    while (auto next = m_framer.Next()) {
        if (!*next) {
            qCInfo(lcBot) << "the DXP engine does not speak DXP:" << DescribeDxpError(next->error());
            m_socket.disconnectFromHost();
            return;
        }
        const auto message = DecodeDxp(**next);
        if (!message) {
            qCInfo(lcBot) << "refused a DXP message:" << DescribeDxpError(message.error());
            continue;
        }
        OnMessage(*message);
    }
}

void DxpBridge::OnMessage(const DxpMessage& message) {
    // Until the last request is answered and every end of ours acknowledged, what comes belongs to
    // games the table has left behind.
    if (const auto* accept = std::get_if<DxpGameAccept>(&message)) {
        if (m_answersToHear == 0 || --m_answersToHear > 0 || m_phase != Phase::kAsked) {
            return;
        }
        m_phase = accept->code == 0 ? Phase::kPlaying : Phase::kIdle;
        if (accept->code != 0) {
            qCInfo(lcBot) << "the DXP engine refused the game, code" << accept->code;
            if (m_waiting && m_moveReady) {
                m_moveReady(); // the bot goes on with its own search
            }
        }
    } else if (const auto* move = std::get_if<DxpMove>(&message)) {
        if (m_phase != Phase::kPlaying || m_sideToMove != m_botSide) {
            return;
        }
        m_engineMove = move->move;
        if (m_waiting && m_moveReady) {
            m_waiting = false;
            m_moveReady();
        }
    } else if (std::holds_alternative<DxpGameEnd>(message)) {
        if (m_endsToHear > 0) {
            --m_endsToHear;
        } else if (m_phase == Phase::kPlaying) {
            // The engine thinks the game is over; the table decides, the bot plays on by itself.
            Send(DxpGameEnd{0, 0});
            m_phase = Phase::kIdle;
            if (m_waiting && m_moveReady) {
                m_waiting = false;
                m_moveReady();
            }
        }
    } else if (std::holds_alternative<DxpBackRequest>(message)) {
        Send(DxpBackAccept{1}); // the table's game goes back only by the table's own take-back
    }
}

} // namespace tavlero::bot
