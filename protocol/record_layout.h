/*
 * Encodes and decodes fixed-size records by running a record's layout function against one of two
 * visitors. EncodeFixed passes an Encoder, which writes each named field into a zeroed array;
 * DecodeFixed checks the size and passes a Decoder, which fills a new record. Both visitors offer
 * the same calls, so one generic lambda fits either, and a field's type selects the overload and
 * with it the width.
 */
#pragma once
// Internal to the record files: each record's layout is written once, as a function that names every
// field with its offset, and that one function drives both encoding and decoding.

#include "protocol/result.h"
#include "protocol/wire_io.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavlero::layout {

class Encoder {
public:
    explicit Encoder(std::span<std::uint8_t> out) : m_out(out) {}
    // Fields must have one of these three types. A uint16_t would be promoted to int and take the
    // four-byte overload, so a new type needs its own overload here and in Decoder.
    void operator()(std::size_t offset, std::int16_t value) { m_out.PutI16(offset, value); }
    void operator()(std::size_t offset, std::int32_t value) { m_out.PutI32(offset, value); }
    void operator()(std::size_t offset, std::uint32_t value) { m_out.PutU32(offset, value); }
    void Text(std::size_t offset, std::size_t width, const std::string& text) {
        m_out.PutText(offset, width, text);
    }

private:
    WireWriter m_out;
};

class Decoder {
public:
    explicit Decoder(std::span<const std::uint8_t> in) : m_in(in) {}
    // The non-const references bind only to a field of exactly that type.
    void operator()(std::size_t offset, std::int16_t& value) { value = m_in.I16(offset); }
    void operator()(std::size_t offset, std::int32_t& value) { value = m_in.I32(offset); }
    void operator()(std::size_t offset, std::uint32_t& value) { value = m_in.U32(offset); }
    void Text(std::size_t offset, std::size_t width, std::string& text) {
        auto read = m_in.Text(offset, width);
        if (read) {
            text = std::move(*read);
        } else {
            // A layout function returns nothing, so the failure is remembered here and the
            // remaining fields are still read; DecodeFixed asks for it afterwards.
            m_textOk = false;
        }
    }
    bool TextOk() const { return m_textOk; }

private:
    WireReader m_in;
    bool m_textOk = true;
};

template <class Record, class Layout>
std::array<std::uint8_t, Record::kSize> EncodeFixed(const Record& record, Layout layout) {
    // Zeroed first, so bytes that the layout does not name go out as 0.
    std::array<std::uint8_t, Record::kSize> out{};
    Encoder encoder(out);
    // The record is const here and not in DecodeFixed; the lambda's auto& parameter accepts both.
    layout(record, encoder);
    return out;
}

template <class Record, class Layout>
Result<Record> DecodeFixed(std::span<const std::uint8_t> in, Layout layout) {
    // The match must be exact: for a 20-byte record, 21 bytes are refused just as 19 are.
    if (in.size() != Record::kSize) {
        return ProtocolError::kWrongSize;
    }
    Record record{};
    Decoder decoder(in);
    layout(record, decoder);
    if (!decoder.TextOk()) {
        return ProtocolError::kMissingTerminator;
    }
    return record;
}

} // namespace tavlero::layout

// Defines Encode and Decode of a fixed-size record from its layout function.
#define TAVLERO_FIXED_RECORD(Type, Layout)                                                                   \
    std::array<std::uint8_t, Type::kSize> Type::Encode() const {                                             \
        return layout::EncodeFixed(*this, Layout);                                                           \
    }                                                                                                        \
    Result<Type> Type::Decode(std::span<const std::uint8_t> body) {                                          \
        return layout::DecodeFixed<Type>(body, Layout);                                                      \
    }
