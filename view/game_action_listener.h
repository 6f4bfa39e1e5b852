#pragma once
// The table view's side of the magic actions and the avatar show: where a person's avatar window goes,
// where the action board opens, and sending an action when the connection may carry it.

#include "actions/action_listener.h"

#include <QSize>
#include <functional>

namespace tavlero {

class CMainView;
class OutgoingPort;

class CGameActionListion final : public CActionListion {
public:
    using OpenBoard = std::function<void(std::uint32_t personId, QPoint topLeft)>;

    CGameActionListion(CMainView& view, OutgoingPort& outgoing, OpenBoard open)
        : m_view(view), m_outgoing(outgoing), m_open(std::move(open)) {}

    // The least size of an avatar window's large placement.
    void SetLargeSize(QSize size) { m_largeSize = size; }

    QRect AvactLargeRect(std::uint32_t personId) const override;
    QRect ShowRect(std::uint32_t personId) const override;
    void OpenActionBoard(std::uint32_t personId, QPoint screenPoint) override;
    void SendAction(const MagicActionRecord& record) override;

    // Every magic action this table may send now: in offline review, or after the handshake.
    bool MaySend() const;

private:
    CMainView& m_view;
    OutgoingPort& m_outgoing;
    OpenBoard m_open;
    QSize m_largeSize;
};

} // namespace tavlero
