#pragma once
// The base of the table's panels (board, buttons, study board, chat, people list): it remembers the
// window it lives in and the window it reports to, and each panel fills in how it looks, how it builds
// its content inside the owner and how it places it.

#include <QPointer>
#include <QWidget>

namespace tavlero {

class CVRoomImp {
public:
    CVRoomImp() = default;
    CVRoomImp(const CVRoomImp&) = delete;
    CVRoomImp& operator=(const CVRoomImp&) = delete;
    virtual ~CVRoomImp() = default;

    virtual void ApplyAppearance() = 0;
    // A second appearance operation that nothing calls; panels leave it empty.
    virtual void ApplyColourSet() = 0;
    // Remember both windows and create the panel's content inside the owner.
    virtual void Attach(QWidget* owner, QObject* target) = 0;
    // Place the content; each panel decides what it makes of the four values.
    virtual void Layout(int x, int y, int width, int height) = 0;

    QWidget* Owner() const { return m_owner; }
    QObject* Target() const { return m_target; }

protected:
    QPointer<QWidget> m_owner;
    QPointer<QObject> m_target;
};

} // namespace tavlero
