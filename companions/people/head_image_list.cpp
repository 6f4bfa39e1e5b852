/*
 * Keeps head pictures by position under a capacity that may grow in steps, and scales each one to
 * 16 x 16 only when it is first read.
 */
#include "companions/people/person_list_control.h"

#include <QPixmap>

namespace tavlero {

CHeadImageList::CHeadImageList(int initial, int growBy)
    : m_capacity(initial > 0 ? initial : 0), m_growBy(growBy > 0 ? growBy : 0) {
    m_icons.reserve(std::size_t(m_capacity));
}

bool CHeadImageList::Add(const QIcon& icon) {
    if (int(m_icons.size()) == m_capacity) {
        if (m_growBy == 0) {
            return false;
        }
        // With 0 initial places and a growth of 8, the first Add raises the capacity to 8 and the
        // ninth raises it to 16.
        m_capacity += m_growBy;
    }
    m_icons.push_back(Entry{icon, std::nullopt});
    return true;
}

QIcon CHeadImageList::At(int index) const {
    if (index < 0 || index >= Count()) {
        return QIcon();
    }
    const Entry& entry = m_icons[std::size_t(index)];
    if (!entry.small) {
        // One 16 x 16 picture with its transparency as the mask; a missing picture stays a null icon.
        const QPixmap small =
            entry.source.isNull() ? QPixmap() : entry.source.pixmap(QSize(kIconSide, kIconSide));
        entry.small = small.isNull() ? QIcon() : QIcon(small);
    }
    return *entry.small;
}

} // namespace tavlero
