#pragma once
// The people-list control as the table drives it: the entries of the list control the table uses, as
// named operations. The number beside each is the entry's place in the control's interface; the table's
// code and its tests speak of the entries by these names only.
//
// Every entry answers with a result code: kControlOk, or a failure code that the wrapper reports. The
// control keeps its own copy of each person's record, taken when the row is added (or added again after
// an update), so a person the registry lets go never leaves a row pointing at nothing.

#include "protocol/person.h"
#include "protocol/action_records.h"
#include "skin/skin_types.h"

#include <QIcon>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavlero {

using ControlResult = std::int32_t;
inline constexpr ControlResult kControlOk = 0;
// The classic failure codes: a bad argument, a missing object, a call the control cannot serve.
inline constexpr ControlResult kControlInvalidArgument = static_cast<ControlResult>(0x80070057u);
inline constexpr ControlResult kControlNoObject = static_cast<ControlResult>(0x80004003u);
inline constexpr ControlResult kControlFailed = static_cast<ControlResult>(0x80004005u);

// A column of the list: its title and which of the person's values it shows.
struct ColumnRecord {
    QString title;
    std::int16_t index = 0;
};

// The values a column index shows, in the table's order.
enum class PersonColumn : std::int16_t {
    kUserName = 0,
    kNickName = 1,
    kSex = 2,
    kMember = 3,
    kScore = 4,
    kWins = 5,
    kLosses = 6,
    kDraws = 7,
};
inline constexpr std::int16_t kPersonColumnCount = 8;

// A list of 16 x 16 icons with masks, as the control takes head pictures: the icon at position i is
// head picture i.
class CHeadImageList {
public:
    static constexpr int kIconSide = 16;
    // growBy: how many places the list makes room for at a time (0: it holds only what it was made for).
    CHeadImageList(int initial, int growBy);

    // Adds the icon scaled to 16 x 16 (a null icon keeps its place, drawn as nothing); false when the
    // list cannot grow.
    bool Add(const QIcon& icon);
    int Count() const { return int(m_icons.size()); }
    // The icon at the position, a null icon outside the list.
    QIcon At(int index) const;

private:
    int m_capacity;
    int m_growBy;
    // The picture as given, and its 16 x 16 form once the list has been asked for it: a library holds
    // many pictures and the list shows a few.
    struct Entry {
        QIcon source;
        mutable std::optional<QIcon> small;
    };
    std::vector<Entry> m_icons;
};

// The control's events the table listens to.
class GamePersonListEvents {
public:
    // Event 4: the user double-clicked the person's row.
    virtual void OnPersonChosen(const PERSON& person) = 0;

protected:
    ~GamePersonListEvents() = default;
};

class IGamePersonList {
public:
    virtual ~IGamePersonList() = default;

    virtual ControlResult SetImageLists(const CHeadImageList& normal, const CHeadImageList& state) = 0; // 7
    virtual ControlResult AddPerson(const PERSON& person) = 0;                                          // 8
    virtual ControlResult SetBackColour(Colour colour) = 0;                                             // 9
    virtual ControlResult SetSelfBackColour(Colour colour) = 0;                                         // 10
    virtual ControlResult SetPlayerTextColour(Colour colour) = 0;                                       // 11
    virtual ControlResult SetMemberTextColour(Colour colour) = 0;                                       // 12
    virtual ControlResult SetSelectedBackColour(Colour colour) = 0;                                     // 13
    virtual ControlResult SetSelectedTextColour(Colour colour) = 0;                                     // 14
    virtual ControlResult SetTextColour(Colour colour) = 0;                                             // 15
    virtual ControlResult Redraw() = 0;                                                                 // 16
    virtual ControlResult SetLocalPerson(const PERSON& person) = 0;                                     // 21
    virtual ControlResult RemovePerson(std::uint32_t personId) = 0;                                     // 23
    virtual ControlResult AddColumn(const ColumnRecord& column) = 0;                                    // 24
    virtual ControlResult ResetColumns() = 0;                                                           // 25
    virtual ControlResult RemoveAll() = 0;                                                              // 26
    // 28: the table calls it with 0 before it gives its colours: back to the control's own look.
    virtual ControlResult ResetAppearance(std::int32_t flags) = 0;
    // 30: the table calls it once with 5 after creating the control: a report list with whole rows.
    virtual ControlResult SetStyle(std::int32_t style) = 0;
    // 35: an avatar-show entry of the person with that id, `size` its byte count on the wire (176).
    virtual ControlResult TakeAvatarEntry(const AvatarEntry& entry, std::int32_t size) = 0;

    virtual void SetEvents(GamePersonListEvents* events) = 0;
};

} // namespace tavlero
