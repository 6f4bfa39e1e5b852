#pragma once
// What the lobby's automation object asks of the table's window: whether it exists, opening it (with the
// frame's connection runtime), showing it, and handing lines to its chat. The main view supplies the real
// window; HeadlessTableWindow opens the runtime alone.

#include <array>
#include <cstdint>
#include <string>

namespace tavlero {

class CFrameConnection;
class CTableModel;

// A line the lobby wants shown in the table's chat: a red notice, or an advertisement line with the
// lobby's 44-byte chat format record and its link.
struct LobbyChatLine {
    enum class Kind { kNotice, kAdvert };
    static constexpr std::size_t kFormatSize = 44;

    Kind kind = Kind::kNotice;
    std::array<std::uint8_t, kFormatSize> format{};
    std::string link; // GBK bytes
    std::string text; // GBK bytes

    bool operator==(const LobbyChatLine&) const = default;
};

class TableWindowPort {
public:
    virtual ~TableWindowPort() = default;

    virtual bool TableExists() const = 0;
    // Creates the table's window and the frame's runtime; called while none exists.
    virtual CFrameConnection& OpenTable() = 0;
    // The open table's connection; nullptr while none is open.
    virtual CFrameConnection* Connection() = 0;
    virtual void ShowAndUpdate() = 0;
    // Queued for the chat of the open table, in order.
    virtual void QueueChat(LobbyChatLine line) = 0;
    // The open table's model; nullptr while none is open, and for a window without one.
    virtual CTableModel* Model() { return nullptr; }
};

} // namespace tavlero
