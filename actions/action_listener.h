#pragma once
// What the action and avatar managers ask of the table view that hosts them.

#include <QPoint>
#include <QRect>
#include <cstdint>

namespace tavlero {

struct MagicActionRecord;

class CActionListion {
public:
    virtual ~CActionListion() = default;
    // The large avatar rectangle of a person, in the table view's client coordinates.
    virtual QRect AvactLargeRect(std::uint32_t personId) const = 0;
    // The person's plain show rectangle, in the same coordinates.
    virtual QRect ShowRect(std::uint32_t personId) const = 0;
    // Opens the action board for a person (0: everybody) at a point on the screen.
    virtual void OpenActionBoard(std::uint32_t personId, QPoint screenPoint) = 0;
    // Sends the record as 3040 when the table may send it now; otherwise it is dropped.
    virtual void SendAction(const MagicActionRecord& record) = 0;
};

} // namespace tavlero
