#pragma once
// A socket control in front of another one that keeps a copy of every message the table sends, in order.
// Everything else goes through unchanged, both ways.

#include "protocol/socket_control.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavlero::test {

class WireRecorder final : public CSocketControl, private CSocketControlListener {
public:
    explicit WireRecorder(CSocketControl& inner) : m_inner(inner) { m_inner.SetListener(this); }
    ~WireRecorder() override { m_inner.SetListener(nullptr); }

    void Disconnect() override { m_inner.Disconnect(); }
    bool Connect(const QString& address, std::int32_t port) override { return m_inner.Connect(address, port); }
    std::int16_t SendData(std::span<const std::uint8_t> bytes) override {
        m_sent.emplace_back(bytes.begin(), bytes.end());
        return m_inner.SendData(bytes);
    }
    void UseProxy(std::int16_t kind, const QString& address, std::int32_t port) override {
        m_inner.UseProxy(kind, address, port);
    }
    void UseProxyLogin(std::int16_t kind, const QString& address, std::int32_t port, const QString& user,
                       const QString& password) override {
        m_inner.UseProxyLogin(kind, address, port, user, password);
    }
    bool SetReceiveSize(std::int32_t count) override { return m_inner.SetReceiveSize(count); }

    const std::vector<std::vector<std::uint8_t>>& Sent() const { return m_sent; }
    // One message a line, in hexadecimal, with what the server's random handshake numbers decide taken
    // out: the header's sequence (bytes 8-11) is written as its step from the message before ("new" where
    // the server's handshake set a new starting number), and the
    // header's digest (12-27) and the trailer behind the payload (the last 17 bytes), which follow from
    // the sequence numbers, are left out. Everything the table chose to send stays.
    std::string Hex() const {
        static const char digits[] = "0123456789abcdef";
        constexpr std::size_t kHeader = 32;
        constexpr std::size_t kTrailer = 17;
        std::string out;
        auto put = [&](std::span<const std::uint8_t> bytes) {
            for (std::uint8_t b : bytes) {
                out += digits[b >> 4];
                out += digits[b & 15];
            }
        };
        std::uint32_t previous = 0;
        for (const auto& message : m_sent) {
            if (message.size() < kHeader + kTrailer) {
                put(message);
                out += '\n';
                continue;
            }
            const std::span<const std::uint8_t> all(message);
            const std::uint32_t sequence = static_cast<std::uint32_t>(message[8]) << 24 |
                                           static_cast<std::uint32_t>(message[9]) << 16 |
                                           static_cast<std::uint32_t>(message[10]) << 8 | message[11];
            put(all.subspan(0, 8));
            out += ' ';
            // A step out of all proportion is the handshake's new starting number.
            const auto step = static_cast<std::int32_t>(sequence - previous);
            out += step >= -1000 && step <= 1000 ? std::to_string(step) : std::string("new");
            out += ' ';
            previous = sequence;
            put(all.subspan(28, 4));
            out += ' ';
            put(all.subspan(kHeader, message.size() - kHeader - kTrailer));
            out += '\n';
        }
        return out;
    }

private:
    void OnConnected(std::int16_t result) override { NotifyConnected(result); }
    void OnReceive(std::span<const std::uint8_t> data) override { NotifyReceive(data); }

    CSocketControl& m_inner;
    std::vector<std::vector<std::uint8_t>> m_sent;
};

} // namespace tavlero::test
