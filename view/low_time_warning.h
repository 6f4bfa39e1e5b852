#pragma once
// The low-time warning: when the local player's clock (the bottom one) is running and the time left on
// it, the move's or the game's whichever ends first, comes down to the settings' number of seconds, a
// sound is played once on that turn and the clock's digits blink (shown and hidden on alternate
// seconds) until the move is made. A watcher is not warned; 0 seconds turns the warning off.

#include <QObject>

namespace tavlero {

class CTableModel;
struct TableSettings;

class LowTimeWarning final : public QObject {
public:
    static constexpr int kWarningSound = 504;

    LowTimeWarning(CTableModel& model, const TableSettings& settings);

    // Whether the bottom clock's digits are hidden in this second of the blink.
    bool BottomHidden() const { return m_hidden; }
    bool Warned() const { return m_warned; }

private:
    void OnClocks();

    CTableModel& m_model;
    const TableSettings& m_settings;
    bool m_warned = false; // the sound was played on this move
    bool m_hidden = false;
};

} // namespace tavlero
