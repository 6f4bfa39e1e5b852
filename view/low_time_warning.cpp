#include "view/low_time_warning.h"

#include "model/table_model.h"
#include "platform/sound.h"
#include "platform/table_context.h"
#include "skin/settings.h"

#include <algorithm>

namespace tavlero {

LowTimeWarning::LowTimeWarning(CTableModel& model, const TableSettings& settings)
    : m_model(model), m_settings(settings) {
    // Queued: the clock tells of a second before it counts it, and the warning goes by the time shown.
    // With the warning as the receiver, a call still queued when it goes is dropped with it.
    QObject::connect(
        &model, &CTableModel::clocksChanged, this, [this] { OnClocks(); }, Qt::QueuedConnection);
}

void LowTimeWarning::OnClocks() {
    const GameClock& clock = m_model.Clock();
    const ClockPanel& own = clock.Bottom();
    const bool running =
        m_model.State() == TableState::kPlaying && !m_model.IsWatcher() && clock.IsToMove(own);
    const int left = std::min(clock.RemainingTotal(own), clock.RemainingMoveTime(own));
    if (!running) {
        // The next move of one's own is warned afresh.
        m_warned = false;
    }
    if (!running || m_settings.lowtime <= 0 || left > m_settings.lowtime) {
        m_hidden = false;
        return;
    }
    if (!m_warned) {
        m_warned = true;
        if (m_settings.sound != 0) {
            m_model.Table().GetSound().play(kWarningSound);
        }
    }
    m_hidden = !m_hidden;
}

} // namespace tavlero
