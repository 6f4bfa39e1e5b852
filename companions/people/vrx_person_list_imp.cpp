/*
 * Puts the people list's control inside its owner and forwards the table's calls to it. Attach
 * asks the derived class for a control, which SetControl stores together with its window; the
 * named operations then all go through Call, which finds the control, runs the operation and logs
 * a failure. The window is held by a QPointer that Qt clears when the window is destroyed, and
 * Control() answers null from then on. Calls made too early or too late therefore end in
 * kControlNoObject and never reach a dead control.
 */
#include "companions/people/vrx_person_list_imp.h"

#include "companions/people/game_person_list.h"
#include "platform/prompter.h"
#include "skin/head_pictures.h"
#include "skin/skin_manager.h"

#include <QLoggingCategory>

namespace tavlero {
namespace {

// Warnings are shown by default, so failed calls appear in the log without any filter rule.
Q_LOGGING_CATEGORY(lcPeople, "tavlero.people", QtWarningMsg)

// The icons come in 8 at a time; the second list is handed over empty and never grows.
constexpr int kHeadListGrowth = 8;

} // namespace

CVrxPersonListImp::CVrxPersonListImp(const PersonListServices& services) : m_services(services) {}

CVrxPersonListImp::~CVrxPersonListImp() {
    // The control's window belongs to the owner window; it goes with this panel.
    delete m_window.data();
}

void CVrxPersonListImp::SetControl(QWidget* window, IGamePersonList* control) {
    m_window = window;
    m_control = control;
}

ControlResult CVrxPersonListImp::Call(const char* what,
                                      const std::function<ControlResult(IGamePersonList&)>& call) {
    IGamePersonList* control = Control();
    const ControlResult result = control != nullptr ? call(*control) : kControlNoObject;
    if (result != kControlOk) {
        // The code is printed unsigned, so kControlNoObject reads 0x80004003 and not as a negative
        // number.
        qCWarning(lcPeople).nospace()
            << "people list: " << what << " failed with 0x" << Qt::hex << std::uint32_t(result);
    }
    return result;
}

void CVrxPersonListImp::Attach(QWidget* owner, QObject* target) {
    m_owner = owner;
    m_target = target;
    // The second test catches a CreateControl that reports success without having stored a
    // control. Both pointers are cleared before the message box opens, so calls arriving while it
    // is up find no control.
    if (!CreateControl(owner) || Control() == nullptr) {
        SetControl(nullptr, nullptr);
        m_services.prompter.messageBox(QStringLiteral("创建人员列表错误"), m_services.title);
    }
}

void CVrxPersonListImp::Layout(int x, int y, int width, int height) {
    if (m_window) {
        m_window->setGeometry(x, y, width, height); // moving keeps the window's place among its siblings
    }
}

void CVrxPersonListImp::ApplyAppearance() {
    CHeadPictureSet& heads = GetHeadPictureSet();
    heads.Load(HeadPictureSources{m_services.registry, m_services.prompter, m_services.title});

    // The reset comes first because it would otherwise wipe the colours set below.
    Call("ResetAppearance", [](IGamePersonList& c) { return c.ResetAppearance(0); });
    Call("SetBackColour", [](IGamePersonList& c) { return c.SetBackColour(MakeColour(70, 71, 50)); });
    Call("SetSelfBackColour",
         [](IGamePersonList& c) { return c.SetSelfBackColour(MakeColour(255, 100, 0)); });
    Call("SetPlayerTextColour",
         [](IGamePersonList& c) { return c.SetPlayerTextColour(MakeColour(255, 100, 0)); });
    Call("SetSelectedTextColour",
         [](IGamePersonList& c) { return c.SetSelectedTextColour(MakeColour(0, 0, 0)); });
    Call("SetMemberTextColour",
         [](IGamePersonList& c) { return c.SetMemberTextColour(MakeColour(0, 100, 255)); });
    Call("SetSelectedBackColour",
         [](IGamePersonList& c) { return c.SetSelectedBackColour(MakeColour(68, 192, 238)); });
    Call("SetTextColour", [](IGamePersonList& c) { return c.SetTextColour(MakeColour(0, 0, 0)); });

    // The skin's values replace five of the fixed colours above, so this block must stay after
    // them. The player and member text colours have no skin value here and keep the fixed ones.
    const CSkinManager& skin = m_services.skin;
    Call("SetBackColour", [&](IGamePersonList& c) { return c.SetBackColour(skin.listbackcolor); });
    Call("SetSelfBackColour",
         [&](IGamePersonList& c) { return c.SetSelfBackColour(skin.listselfbackcolor); });
    Call("SetSelectedBackColour",
         [&](IGamePersonList& c) { return c.SetSelectedBackColour(skin.listselectbkcolor); });
    Call("SetTextColour", [&](IGamePersonList& c) { return c.SetTextColour(skin.listtextcolor); });
    Call("SetSelectedTextColour",
         [&](IGamePersonList& c) { return c.SetSelectedTextColour(skin.listselectcolor); });

    m_normal = std::make_unique<CHeadImageList>(0, kHeadListGrowth);
    m_state = std::make_unique<CHeadImageList>(0, 0);
    // Pictures are added in the set's order, so position i in the list is picture i. Growth in
    // steps of 8 means Add does not run out of room: 20 pictures take the capacity through 8 and
    // 16 to 24.
    for (std::size_t i = 0; i < heads.Count(); ++i) {
        m_normal->Add(heads.At(int(i)));
    }
    Call("SetImageLists", [this](IGamePersonList& c) { return c.SetImageLists(*m_normal, *m_state); });
}

ControlResult CVrxPersonListImp::MarkLocalPerson(const PERSON& person) {
    // The id is remembered before the call and stays even if the control refuses it or there is
    // none.
    m_local = person.id;
    return Call("SetLocalPerson", [&](IGamePersonList& c) { return c.SetLocalPerson(person); });
}

ControlResult CVrxPersonListImp::AddPersonRow(const PERSON& person) {
    return Call("AddPerson", [&](IGamePersonList& c) { return c.AddPerson(person); });
}

ControlResult CVrxPersonListImp::RemovePersonRow(std::uint32_t personId) {
    return Call("RemovePerson", [personId](IGamePersonList& c) { return c.RemovePerson(personId); });
}

ControlResult CVrxPersonListImp::RefreshList() {
    return Call("Redraw", [](IGamePersonList& c) { return c.Redraw(); });
}

ControlResult CVrxPersonListImp::AddColumn(const ColumnRecord& column) {
    return Call("AddColumn", [&](IGamePersonList& c) { return c.AddColumn(column); });
}

ControlResult CVrxPersonListImp::ResetColumns() {
    return Call("ResetColumns", [](IGamePersonList& c) { return c.ResetColumns(); });
}

ControlResult CVrxPersonListImp::ClearList() {
    return Call("RemoveAll", [](IGamePersonList& c) { return c.RemoveAll(); });
}

ControlResult CVrxPersonListImp::SetStyle(std::int32_t style) {
    return Call("SetStyle", [style](IGamePersonList& c) { return c.SetStyle(style); });
}

ControlResult CVrxPersonListImp::HandAvatarEntry(const AvatarEntry& entry) {
    return Call("TakeAvatarEntry", [&](IGamePersonList& c) {
        // The size passed is the entry's wire size, not the size of the C++ structure.
        return c.TakeAvatarEntry(entry, std::int32_t(AvatarEntry::kSize));
    });
}

// --- The table's list -----------------------------------------------------------------------------------

CTablePersonListImp::Created CTablePersonListImp::MakeGamePersonList(QWidget* parent, const PeopleFeed& people) {
    auto* list = new CGamePersonList(parent, people);
    list->setGeometry(QRect()); // placed by Layout
    list->show();
    // One object serves as both window and control, so destroying the window also ends the
    // control.
    return Created{list, list};
}

CTablePersonListImp::CTablePersonListImp(const PersonListServices& services, CHeadPictureSet& heads,
                                         ControlFactory factory)
    : CVrxPersonListImp(services), m_heads(heads), m_factory(std::move(factory)) {}

bool CTablePersonListImp::CreateControl(QWidget* parent) {
    // Calling an empty std::function would throw, so a missing factory counts as a failed
    // creation, which Attach reports to the user.
    if (!m_factory) {
        return false;
    }
    const Created created = m_factory(parent);
    // Half a result is refused: a window that came without a control is deleted here so that it
    // does not linger in the parent.
    if (created.window == nullptr || created.control == nullptr) {
        delete created.window;
        return false;
    }
    SetControl(created.window, created.control);
    return true;
}

} // namespace tavlero
