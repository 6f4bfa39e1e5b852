#pragma once
// Every wire record with its layout as the protocol describes it, written here independently of the
// library's own layout functions, and one sample with every field set to a distinct value.

#include "protocol/action_records.h"
#include "protocol/chat_body.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"
#include "protocol/person_wire_record.h"
#include "protocol/result.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace tavlero::test {

// Encodes any record to a byte vector.
template <class R> std::vector<std::uint8_t> EncodeBytes(const R& record) {
    const auto encoded = record.Encode();
    return std::vector<std::uint8_t>(encoded.begin(), encoded.end());
}

template <class R> struct FieldSpec {
    std::string name;
    std::size_t offset = 0;
    std::size_t width = 0; // 2, 4, or a text field's width with its zero byte
    bool text = false;
    bool derived = false;              // written from another field (a text's length), not kept on decode
    std::function<void(R&)> setMarker; // numbers
    std::function<bool(const R&)> hasMarker;      // numbers
    std::function<void(R&, std::string)> setText; // texts
    std::function<std::string(const R&)> getText; // texts
};

inline constexpr std::uint32_t kMarker32 = 0x8A5C3E71u;
inline constexpr std::uint16_t kMarker16 = 0x8A5C;

template <class R, class Get> FieldSpec<R> NumberField(std::string name, std::size_t offset, Get get) {
    using T = std::remove_cvref_t<decltype(get(std::declval<R&>()))>;
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);
    T marker = sizeof(T) == 2 ? static_cast<T>(kMarker16) : static_cast<T>(kMarker32);
    FieldSpec<R> f;
    f.name = std::move(name);
    f.offset = offset;
    f.width = sizeof(T);
    f.setMarker = [get, marker](R& r) { get(r) = marker; };
    f.hasMarker = [get, marker](const R& r) { return get(r) == marker; };
    return f;
}

template <class R, class Get>
FieldSpec<R> TextField(std::string name, std::size_t offset, std::size_t width, Get get) {
    FieldSpec<R> f;
    f.name = std::move(name);
    f.offset = offset;
    f.width = width;
    f.text = true;
    f.setText = [get](R& r, std::string value) { get(r) = std::move(value); };
    f.getText = [get](const R& r) { return std::string(get(r)); };
    return f;
}

// Bytes that encoding fills from another field (a text's length or zero byte); no member of their own.
template <class R> FieldSpec<R> DerivedField(std::string name, std::size_t offset, std::size_t width = 2) {
    FieldSpec<R> f;
    f.name = std::move(name);
    f.offset = offset;
    f.width = width;
    f.derived = true;
    return f;
}

#define TAVLERO_NUM(R, member, offset)                                                                       \
    NumberField<R>(                                                                                          \
        #member, offset, [](auto& r) -> auto& { return r.member; })
#define TAVLERO_TEXT(R, member, offset, width)                                                               \
    TextField<R>(                                                                                            \
        #member, offset, width, [](auto& r) -> auto& { return r.member; })

class RecordSpecBase {
public:
    virtual ~RecordSpecBase() = default;
    virtual std::string Name() const = 0;
    virtual void CheckSize() const = 0;
    virtual void CheckFieldOffsets() const = 0;
    virtual void CheckRoundTrip() const = 0;
    virtual void CheckUncoveredBytesIgnored() const = 0;
    virtual void CheckWrongSizesRefused() const = 0;
};

std::vector<std::shared_ptr<const RecordSpecBase>> AllRecordSpecs();

inline void PrintTo(const std::shared_ptr<const RecordSpecBase>& spec, std::ostream* os) {
    *os << spec->Name();
}

} // namespace tavlero::test
