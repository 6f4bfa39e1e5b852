#pragma once
// Assembles little-endian byte vectors by hand, so the tests state the file layouts independently
// of the code that writes them.

#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace tavlero::test {

class Bytes {
public:
    Bytes& u8(std::uint8_t v) {
        m_data.append(static_cast<char>(v));
        return *this;
    }
    Bytes& raw(std::initializer_list<std::uint8_t> list) {
        for (auto v : list) {
            u8(v);
        }
        return *this;
    }
    Bytes& i16(std::int16_t v) {
        const auto u = static_cast<std::uint16_t>(v);
        return u8(static_cast<std::uint8_t>(u)).u8(static_cast<std::uint8_t>(u >> 8));
    }
    Bytes& i32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            u8(static_cast<std::uint8_t>(u >> (8 * i)));
        }
        return *this;
    }
    Bytes& version11() { return raw({0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xF1, 0x3F}); }
    // A string with the short one-byte prefix.
    Bytes& str(const std::string& s) {
        u8(static_cast<std::uint8_t>(s.size()));
        m_data.append(s.data(), static_cast<qsizetype>(s.size()));
        return *this;
    }
    Bytes& text(const std::string& s) {
        m_data.append(s.data(), static_cast<qsizetype>(s.size()));
        return *this;
    }
    const QByteArray& data() const { return m_data; }
    operator QByteArray() const { return m_data; }

private:
    QByteArray m_data;
};

} // namespace tavlero::test
