#pragma once
// The people list's panel: it creates the list control inside its owner, gives it the table's look and
// head pictures, and offers the table's calls of it by their names (the list's rows follow the people by
// themselves once it is made: companions/people/person_list_model.h). A call that fails, or comes while
// there is no control, is reported (logged with the control's result code) and otherwise changes nothing.

#include "companions/people/person_list_control.h"
#include "platform/widgets/vroom_imp.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tavlero {

class CHeadPictureSet;
class CSkinManager;
class PeopleFeed;
namespace platform {
class Prompter;
class Registry;
} // namespace platform

// What the panel needs from the table.
struct PersonListServices {
    const platform::Registry* registry; // where the head pictures' library is found
    platform::Prompter& prompter;
    const CSkinManager& skin;
    QString title; // the caption of the table's message boxes
};

class CVrxPersonListImp : public CVRoomImp {
public:
    explicit CVrxPersonListImp(const PersonListServices& services);
    ~CVrxPersonListImp() override;

    void ApplyAppearance() override;
    void ApplyColourSet() override {}
    // Creates the control; says "创建人员列表错误" when that fails and the table goes on without it.
    void Attach(QWidget* owner, QObject* target) override;
    void Layout(int x, int y, int width, int height) override;

    // Creates the control inside the parent and keeps it with SetControl; false when that fails.
    virtual bool CreateControl(QWidget* parent) = 0;
    virtual CHeadPictureSet& GetHeadPictureSet() = 0;

    ControlResult MarkLocalPerson(const PERSON& person);
    ControlResult AddPersonRow(const PERSON& person);
    ControlResult RemovePersonRow(std::uint32_t personId);
    ControlResult RefreshList();
    ControlResult AddColumn(const ColumnRecord& column);
    ControlResult ResetColumns();
    ControlResult ClearList();
    // The view's own calls of the control: its style after creation, and the avatar-show entries.
    ControlResult SetStyle(std::int32_t style);
    ControlResult HandAvatarEntry(const AvatarEntry& entry);

    // The control and its window; null while there is none.
    IGamePersonList* Control() const { return m_window ? m_control : nullptr; }
    QWidget* ControlWindow() const { return m_window; }
    // The person last marked as the local user (his id), if any.
    std::optional<std::uint32_t> LocalPerson() const { return m_local; }
    const CHeadImageList* HeadPictures() const { return m_normal.get(); }

protected:
    void SetControl(QWidget* window, IGamePersonList* control);

private:
    // Runs the call on the control and reports a failure; kControlNoObject without a control.
    ControlResult Call(const char* what, const std::function<ControlResult(IGamePersonList&)>& call);

    PersonListServices m_services;
    QPointer<QWidget> m_window;
    IGamePersonList* m_control = nullptr;
    std::optional<std::uint32_t> m_local;
    std::unique_ptr<CHeadImageList> m_normal;
    std::unique_ptr<CHeadImageList> m_state;
};

// The table's people list: the control is what the factory makes (ours is CGamePersonList; a factory may
// fail), the head pictures are the table's set.
class CTablePersonListImp final : public CVrxPersonListImp {
public:
    struct Created {
        QWidget* window = nullptr;
        IGamePersonList* control = nullptr;
    };
    // Makes the control as a child of the parent; an empty result when it cannot.
    using ControlFactory = std::function<Created(QWidget* parent)>;
    // Our list, its rows following the people feed.
    static Created MakeGamePersonList(QWidget* parent, const PeopleFeed& people);

    CTablePersonListImp(const PersonListServices& services, CHeadPictureSet& heads, ControlFactory factory);

    bool CreateControl(QWidget* parent) override;
    CHeadPictureSet& GetHeadPictureSet() override { return m_heads; }

private:
    CHeadPictureSet& m_heads;
    ControlFactory m_factory;
};

} // namespace tavlero
