#pragma once
// What every bitmap button of one table shares: the settings whose sound switch gates the buttons'
// sounds, and one tick count for the animated buttons, so that they turn their frames together.

namespace tavlero {

struct TableSettings;

class CBitmapButtonShared {
public:
    // The settings outlive this object and every button.
    explicit CBitmapButtonShared(const TableSettings& settings) : m_settings(settings) {}
    CBitmapButtonShared(const CBitmapButtonShared&) = delete;
    CBitmapButtonShared& operator=(const CBitmapButtonShared&) = delete;

    const TableSettings& Settings() const { return m_settings; }

    // Ticks of every button's animation timer together, counted modulo 3; true when the count comes
    // round to 0, the tick on which an animated button shows its next frame.
    bool Tick() {
        m_ticks = (m_ticks + 1) % 3;
        return m_ticks == 0;
    }
    int Ticks() const { return m_ticks; }

private:
    const TableSettings& m_settings;
    int m_ticks = 0;
};

} // namespace tavlero
