/*
 * Incoming bytes pass through the framer, which yields whole messages to be decoded and handed to
 * the handler, while Send goes the other way from message to text.
 */
#include "tools/engine/dxp_link.h"

namespace tavlero::engine_program {

DxpLink::DxpLink(QTcpSocket* socket, bool traceMessages, Log log, QObject* parent)
    : QObject(parent), m_socket(socket), m_trace(traceMessages), m_log(std::move(log)) {
    connect(m_socket, &QTcpSocket::readyRead, this, &DxpLink::OnReadyRead);
}

void DxpLink::Send(const engine::DxpMessage& message) {
    const std::string text = engine::EncodeDxp(message);
    if (m_trace) {
        m_log("sent " + text);
    }
    m_socket->write(text.data(), static_cast<qint64>(text.size()));
    m_socket->write("", 1); // the zero byte after every message
    m_socket->flush();
}

void DxpLink::OnReadyRead() {
    const QByteArray bytes = m_socket->readAll();
    m_framer.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // One read may complete several messages or none, so the framer is drained each time and keeps
    // a partial message for the next read.
    while (auto next = m_framer.Next()) {
        if (!*next) {
            m_log(std::string("the peer does not speak DXP: ") + engine::DescribeDxpError(next->error()));
            m_socket->disconnectFromHost();
            return;
        }
        if (m_trace) {
            m_log("received " + **next);
        }
        const auto message = engine::DecodeDxp(**next);
        if (!message) {
            m_log(std::string("a message refused: ") + engine::DescribeDxpError(message.error()));
            // The framing still holds here, so only this message is dropped and the ones behind it
            // are still handled.
            continue;
        }
        if (m_handler) {
            m_handler(*message);
        }
    }
}

} // namespace tavlero::engine_program
