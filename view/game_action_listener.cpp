/*
 * Works out avatar rectangles from the skin, opens the action board through a callback and passes
 * actions to the outgoing port. An action that MaySend refuses is dropped without any report to
 * the caller.
 */
#include "view/game_action_listener.h"

#include "model/flow_ports.h"
#include "protocol/action_records.h"
#include "protocol/message_types.h"
#include "skin/skin_manager.h"
#include "view/main_view.h"

namespace tavlero {

QRect CGameActionListion::ShowRect(std::uint32_t personId) const {
    const CSkinManager& skin = m_view.Skin();
    return (personId == m_view.BottomPanel().userId ? skin.bottomshowrect : skin.topshowrect).ToQRect();
}

QRect CGameActionListion::AvactLargeRect(std::uint32_t personId) const {
    QRect r = ShowRect(personId);
    const QPoint centre = r.center();
    r.setSize(r.size().expandedTo(m_largeSize));
    r.moveCenter(centre);
    if (r.left() < 0) {
        r.moveLeft(0);
    }
    if (r.top() < 0) {
        r.moveTop(0);
    }
    // Pushes the rectangle up from the lower edge: in a height of 700, one 300 high at top 500
    // moves to 400. One taller than the skin stays at top 0.
    const int height = m_view.Skin().size.cy;
    if (height > 0 && r.top() + r.height() > height) {
        r.moveTop(std::max(0, height - r.height()));
    }
    return r;
}

void CGameActionListion::OpenActionBoard(std::uint32_t personId, QPoint screenPoint) {
    // Calling an empty std::function would throw, so without a callback nothing opens.
    if (!m_open) {
        return;
    }
    // Below the point for the opponent at the top, above it for anybody else.
    if (personId != 0 && personId == m_view.TopPanel().userId) {
        m_open(personId, screenPoint);
    } else {
        m_open(personId, QPoint(screenPoint.x(), screenPoint.y() - m_view.ActionBoardHeight()));
    }
}

bool CGameActionListion::MaySend() const {
    return m_view.OfflineReview() || m_view.HandshakeSeen();
}

void CGameActionListion::SendAction(const MagicActionRecord& record) {
    if (MaySend()) {
        m_outgoing.SendRecord(MSG_MAGIC_ACTION, record);
    }
}

} // namespace tavlero
