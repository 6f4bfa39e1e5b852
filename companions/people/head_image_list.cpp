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
        m_capacity += m_growBy;
    }
    // One 16 x 16 picture with its transparency as the mask; a missing picture stays a null icon.
    const QPixmap small = icon.isNull() ? QPixmap() : icon.pixmap(QSize(kIconSide, kIconSide));
    m_icons.push_back(small.isNull() ? QIcon() : QIcon(small));
    return true;
}

QIcon CHeadImageList::At(int index) const {
    return index >= 0 && index < Count() ? m_icons[std::size_t(index)] : QIcon();
}

} // namespace tavlero
