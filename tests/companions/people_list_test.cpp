// The people list: the calls the table makes of its control and in which order, what the server's
// people messages do to the rows (which follow the people feed) and to the player registry, the list's
// own behaviour (sorting, the double click, the local row's colour, the head pictures), and a control
// that cannot be made.
#include "companions/people/game_person_list.h"
#include "companions/people/gameinfo_view.h"
#include "companions/people/person_list_model.h"
#include "companions/people/vrx_person_list_imp.h"
#include "model/table_model.h"
#include "platform/gbk.h"
#include "players/people_feed.h"
#include "players/player_manager.h"
#include "players/player_time_control.h"
#include "protocol/connection/message_rev.h"
#include "protocol/connection/record_owners.h"
#include "protocol/connection_records.h"
#include "protocol/game_records.h"
#include "protocol/person_wire_record.h"
#include "protocol/record_lists.h"
#include "skin/bundle_head_pictures.h"
#include "skin/head_pictures.h"
#include "skin/lobby_folder.h"
#include "skin/skin_manager.h"
#include "tests/support/received_envelope.h"
#include "tests/support/test_mouse.h"
#include "tests/support/test_table.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

// The path is compiled in by the build, and the fixture stores it as the registry's AppPath before
// a list is made.
const QString kSampleLobby = QStringLiteral(TAVLERO_PROGRAM_DIR);

// A control that writes down every call by its entry number.
class RecordingControl final : public IGamePersonList {
public:
    QStringList calls;
    // Each logged call returns this value, so setting it to a failure makes the whole control fail
    // from then on.
    ControlResult answer = kControlOk;

    ControlResult Log(const QString& call) {
        calls << call;
        return answer;
    }
    static QString C(Colour c) {
        return QStringLiteral("%1,%2,%3").arg(ColourRed(c)).arg(ColourGreen(c)).arg(ColourBlue(c));
    }

    // Pictures are logged by their number only, so "7(32,0)" means 32 in the first list and none
    // in the second.
    ControlResult SetImageLists(const CHeadImageList& a, const CHeadImageList& b) override {
        return Log(QStringLiteral("7(%1,%2)").arg(a.Count()).arg(b.Count()));
    }
    ControlResult AddPerson(const PERSON& p) override { return Log(QStringLiteral("8(%1)").arg(p.id)); }
    ControlResult SetBackColour(Colour c) override { return Log("9(" + C(c) + ")"); }
    ControlResult SetSelfBackColour(Colour c) override { return Log("10(" + C(c) + ")"); }
    ControlResult SetPlayerTextColour(Colour c) override { return Log("11(" + C(c) + ")"); }
    ControlResult SetMemberTextColour(Colour c) override { return Log("12(" + C(c) + ")"); }
    ControlResult SetSelectedBackColour(Colour c) override { return Log("13(" + C(c) + ")"); }
    ControlResult SetSelectedTextColour(Colour c) override { return Log("14(" + C(c) + ")"); }
    ControlResult SetTextColour(Colour c) override { return Log("15(" + C(c) + ")"); }
    ControlResult Redraw() override { return Log("16"); }
    ControlResult SetLocalPerson(const PERSON& p) override { return Log(QStringLiteral("21(%1)").arg(p.id)); }
    ControlResult RemovePerson(std::uint32_t id) override { return Log(QStringLiteral("23(%1)").arg(id)); }
    ControlResult AddColumn(const ColumnRecord& c) override {
        return Log(QStringLiteral("24(%1,%2)").arg(c.title).arg(c.index));
    }
    ControlResult ResetColumns() override { return Log("25"); }
    ControlResult RemoveAll() override { return Log("26"); }
    ControlResult ResetAppearance(std::int32_t f) override { return Log(QStringLiteral("28(%1)").arg(f)); }
    ControlResult SetStyle(std::int32_t s) override { return Log(QStringLiteral("30(%1)").arg(s)); }
    ControlResult TakeAvatarEntry(const AvatarEntry& e, std::int32_t size) override {
        return Log(QStringLiteral("35(%1,%2)").arg(e.personId).arg(size));
    }
    // The events receiver is dropped, so clicks can be tested only with the real control.
    void SetEvents(GamePersonListEvents*) override {}
};

class Chat final : public ChatInputPort {
public:
    bool chatExists = true;
    QStringList inserted;
    // The answer tells the caller whether there was a chat to take the text; a refused text is not
    // recorded.
    bool InsertIntoChatInput(const QString& text) override {
        if (chatExists) {
            inserted << text;
        }
        return chatExists;
    }
};

// The username is taken byte for byte and should be plain ASCII, while the nickname is converted
// from UTF-8 to GBK. Fields that are not parameters keep the record's defaults.
PersonWireRecord Wire(std::uint32_t id, const char* user, const char* nick, std::int16_t status,
                      std::int16_t seat, std::int32_t score = 0, std::int16_t head = 0) {
    PersonWireRecord r;
    r.id = id;
    r.username = user;
    r.nickname = ToGbk(QString::fromUtf8(nick));
    r.status = status;
    r.seatno = seat;
    r.gamescore = score;
    r.headpicid = head;
    return r;
}

std::vector<std::uint8_t> Bytes(const auto& record) {
    const auto b = record.Encode();
    return {b.begin(), b.end()};
}

std::vector<std::uint8_t> AvatarBody(int entries) {
    // The braces still choose the constructor taking a count and a value, because a size is no
    // AvatarEntry. The list therefore has the requested number of entries, not two.
    std::vector<AvatarEntry> list{std::size_t(entries), AvatarEntry{}};
    for (int i = 0; i < entries; ++i) {
        list[std::size_t(i)].personId = std::uint32_t(100 + i);
    }
    std::vector<std::uint8_t> body;
    for (const AvatarEntry& e : list) {
        const auto b = e.Encode();
        // The entries follow one another with no count in front, so their number can be told only
        // from the length of the body.
        body.insert(body.end(), b.begin(), b.end());
    }
    return body;
}

class PeopleListTest : public ::testing::Test {
protected:
    // The table is prepared before a list exists: its seats, skin colours and registry path, and
    // the local player with id 1 in seat 0. A test can still add people before it calls RealList
    // or RecordedList, and they are then part of the creation.
    PeopleListTest() {
        m_table.context().Lobby.seatCount = 2;
        m_table.context().Lobby.subtype = 1;
        m_skin.listbackcolor = MakeColour(251, 246, 234);
        m_skin.listtextcolor = MakeColour(62, 46, 30);
        m_skin.listselfbackcolor = MakeColour(238, 226, 198);
        m_skin.listselectbkcolor = MakeColour(164, 112, 58);
        m_skin.listselectcolor = MakeColour(255, 255, 255);
        m_table.registry().setValue("SoftWare/Vessmark/AppPath", kSampleLobby);

        PERSON me;
        me.id = 1;
        me.username = "me";
        me.nickname = ToGbk(QStringLiteral("我"));
        me.status = 4;
        me.seatno = 0;
        me.gamescore = 1500;
        me.headpicid = 3;
        m_players.AddFromLobby(me);
        m_players.SetMyId(1);
        m_parent.resize(400, 200);
    }
    // The list's window with the real control, following the people feed.
    CTablePersonListImp& RealList() { return Start({}); }
    // The same with a control that records its calls.
    CTablePersonListImp& RecordedList() {
        // The window and the control are separate objects here. The window belongs to its parent
        // widget, but the control is the fixture's own member, so its record of calls survives
        // when the view is replaced.
        return Start([this](QWidget* parent) {
            auto* window = new QWidget(parent);
            return CTablePersonListImp::Created{window, &m_recording};
        });
    }
    CTablePersonListImp& Start(CTablePersonListImp::ControlFactory factory) {
        // The old view is destroyed before the new one is built. Assigning alone would build the
        // new one first, and for a moment two views would hang on the same parent and feed.
        m_view.reset();
        m_view = std::make_unique<CBaseGameinfoView>(
            &m_parent,
            CBaseGameinfoView::Ports{Services(), m_heads, m_model, m_feed, m_chat, std::move(factory)});
        m_view->setGeometry(0, 0, 400, 200);
        m_view->Create();
        // This pointer belongs to the view and is renewed with it, so a reference kept from an
        // earlier Start must not be used afterwards.
        m_list = &m_view->List();
        return *m_list;
    }
    PersonListServices Services() {
        return {&m_table.registry(), m_table.prompter(), m_skin, QStringLiteral("国际跳棋")};
    }
    // The cast is valid only after RealList. RecordedList puts a plain QWidget in this place, and
    // a list without a control has no such window.
    CGamePersonList& Control() { return *static_cast<CGamePersonList*>(m_list->ControlWindow()); }
    // As the connection hands a message to its owners: the people's to the feed, the game's to the model.
    void Message(MessageType type, const std::vector<std::uint8_t>& body) {
        if (const auto message = test::EnvelopeOf(type, body)) {
            // The two kinds are tested independently because a record may be of both. The feed
            // takes it first, so the model finds the people already up to date.
            const RecordKinds kinds = KindsOf(message->Record());
            if ((kinds & kPeopleRecords) != 0) {
                m_feed.Take(message->Record());
            }
            if ((kinds & kGameRecords) != 0) {
                m_model.OnGameMessage(*message);
            }
        }
    }
    std::vector<std::uint32_t> RowIds() {
        // The ids come in the order the control shows its rows, so this also tells how the list is
        // sorted.
        std::vector<std::uint32_t> ids;
        for (int row = 0; row < Control().model()->rowCount(); ++row) {
            ids.push_back(Control().PersonAtRow(row)->id);
        }
        return ids;
    }
    QString Cell(std::uint32_t id, int column) {
        // The row is looked up by person, so sorting does not matter here. Somebody who is not in
        // the list gives an empty string.
        const auto row = Control().Rows().RowOf(id);
        return row ? Control().Rows().data(Control().Rows().index(*row, column), Qt::DisplayRole).toString()
                   : QString();
    }

    // The order of these members matters: the registry needs the table's context, the feed needs
    // the registry, and the model needs the context, the feed and the clock settings.
    test::TestTable m_table;
    CSkinManager m_skin;
    CHeadPictureSet m_heads;
    CPlayerManager m_players{m_table.context()};
    PeopleFeed m_feed{m_players};
    CPlayerTimeControl m_clockSettings;
    CTableModel m_model{m_table.context(), m_feed, m_clockSettings};
    Chat m_chat;
    QWidget m_parent;
    RecordingControl m_recording;
    // The view is declared after its parent widget and the recording control, so it is destroyed
    // before them. If the parent went first it would delete its child, and this pointer would then
    // delete it a second time.
    std::unique_ptr<CBaseGameinfoView> m_view;
    CTablePersonListImp* m_list = nullptr;
    test::TestMouse m_mouse;
};

TEST_F(PeopleListTest, CreationCallsTheControlInTheTablesOrder) {
    PERSON opponent;
    opponent.id = 2;
    opponent.status = 4;
    opponent.seatno = 1;
    // The opponent is registered before the list is made, so creation itself must add two rows,
    // "8(1)" and "8(2)".
    m_players.AddFromLobby(opponent);
    RecordedList();
    // The number before each bracket is the control's entry number. Several colours are set twice,
    // and the later call counts: background 9 is first (70,71,50) and ends as (251,246,234).
    // Entries 11 and 12 get no skin colour and keep the defaults. The redraw comes last, once
    // everything is set.
    const QStringList expected = {
        "30(5)", "25", "24(用户名,0)", "24(昵称,1)", "24(性别,2)", "24(会员,3)", "24(积分,4)", "24(胜局数,5)",
        "24(负局数,6)", "24(平局数,7)", "8(1)", "8(2)", "21(1)",
        // the control's own look, the table's defaults, then the skin's five colours
        "28(0)", "9(70,71,50)", "10(255,100,0)", "11(255,100,0)", "14(0,0,0)", "12(0,100,255)",
        "13(68,192,238)", "15(0,0,0)", "9(251,246,234)", "10(238,226,198)", "13(164,112,58)", "15(62,46,30)",
        "14(255,255,255)", "7(32,0)", "16"};
    EXPECT_EQ(m_recording.calls, expected);
    EXPECT_TRUE(m_table.prompter().texts().isEmpty());
}

TEST_F(PeopleListTest, TheServersPeopleMessagesChangeTheRowsAndTheRegistry) {
    RealList();
    const std::vector<PersonWireRecord> two = {Wire(2, "opp", "对手", 4, 1), Wire(3, "w", "看客", 5, 0)};
    // A list damaged after its first record keeps that record (the rest is refused where it is read).
    std::vector<std::uint8_t> body300 = EncodePersonList(std::vector{Wire(5, "early", "早到", 5, 0)});
    // Two records make the 512 bytes of the next step, so one takes 256. Resizing to 300 therefore
    // leaves one whole record followed by 44 zero bytes.
    body300.resize(300);
    struct Step {
        const char* what;
        MessageType type;
        std::vector<std::uint8_t> body;
        std::vector<std::uint32_t> rows;
    };
    // The steps build on each other: rows is the complete list after the step, not what the step
    // added. Person 5 from the first step is still expected in the last.
    const Step steps[] = {
        {"300 bytes add the one whole record", MSG_PERSON_LIST, body300, {1, 5}},
        {"512 bytes add two rows", MSG_PERSON_LIST, EncodePersonList(two), {1, 5, 2, 3}},
        {"a late watcher", MSG_PERSON_INFO, Bytes(Wire(4, "late", "迟到", 5, 1)), {1, 5, 2, 3, 4}},
        {"a watcher leaves", MSG_LEAVE, Bytes(LeaveRecord{3, 0, 0, 0}), {1, 5, 2, 4}},
        {"a broken leave", MSG_LEAVE, std::vector<std::uint8_t>(5), {1, 5, 2, 4}},
    };
    for (const Step& step : steps) {
        Message(step.type, step.body);
        EXPECT_EQ(RowIds(), step.rows) << step.what;
        // The local person must stay the same through each step, also when others come and go.
        EXPECT_EQ(Control().Rows().LocalPerson(), 1u) << step.what;
    }
    EXPECT_TRUE(m_players.IsAtTable(2));
    EXPECT_FALSE(m_players.IsAtTable(3)); // left
    EXPECT_TRUE(m_players.IsAtTable(4));

    // The avatar shows are handed to the control, a list of more than 64 not at all.
    RecordedList();
    // Creating the list has already logged its own calls, so they are cleared to leave only those
    // made for the avatars.
    m_recording.calls.clear();
    // One entry over the limit refuses the whole list; the first 64 are not taken either.
    Message(MSG_AVATAR_LIST, AvatarBody(65));
    EXPECT_TRUE(m_recording.calls.isEmpty());
    Message(MSG_AVATAR_LIST, AvatarBody(64));
    ASSERT_EQ(m_recording.calls.size(), 64);
    // Each entry becomes one call, in the order of the body: ids 100 to 163, each with its size.
    EXPECT_EQ(m_recording.calls.front(), "35(100,176)");
    EXPECT_EQ(m_recording.calls.back(), "35(163,176)");
}

TEST_F(PeopleListTest, TheLocalUserLeavingEmptiesTheListAndEndsTheGame) {
    RealList();
    Message(MSG_PERSON_LIST,
            EncodePersonList(std::vector{Wire(2, "opp", "对手", 4, 1), Wire(3, "w", "看客", 5, 0)}));
    EXPECT_EQ(RowIds(), (std::vector<std::uint32_t>{1, 2, 3}));

    Message(MSG_LEAVE, Bytes(LeaveRecord{2, 1, -1, 0})); // the opponent: only his row goes
    EXPECT_EQ(RowIds(), (std::vector<std::uint32_t>{1, 3}));
    // The opponent's leaving removes his row but does not by itself move the table out of its
    // waiting state.
    EXPECT_EQ(m_table.context().TableState, TableState::kWaiting);

    Message(MSG_LEAVE, Bytes(LeaveRecord{1, 0, -1, 0}));
    EXPECT_TRUE(RowIds().empty());
    EXPECT_EQ(m_table.context().TableState, TableState::kGameOver);
    // Only the rows are emptied. The registry keeps the local user, so code that asks for him
    // after the game still gets a person.
    EXPECT_NE(m_players.GetMe(), nullptr);
}

TEST_F(PeopleListTest, AfterTheScoresTheRowsShowTheNewValues) {
    RealList();
    Message(MSG_PERSON_INFO, Bytes(Wire(2, "opp", "对手", 4, 1, 1480)));
    EXPECT_EQ(Cell(2, 4), "1480");
    ScoreBlock scores;
    // The score block is ordered by seat and carries no ids: the first value of each array belongs
    // to seat 0, person 1, and the second to seat 1, person 2.
    scores.gamescore = {1512, 1468};
    scores.winnum = {7, 2};
    scores.losenum = {1, 6};
    scores.equalnum = {3, 3};
    Message(MSG_GAME_SCORE, Bytes(scores));
    // Columns 4 to 7 are score, wins, losses and draws, in the order of the titles given at
    // creation.
    EXPECT_EQ((QStringList{Cell(1, 4), Cell(1, 5), Cell(1, 6), Cell(1, 7)}),
              (QStringList{"1512", "7", "1", "3"}));
    EXPECT_EQ((QStringList{Cell(2, 4), Cell(2, 5), Cell(2, 6), Cell(2, 7)}),
              (QStringList{"1468", "2", "6", "3"}));
    // The registry must hold the new score too, not just the cell on the screen.
    EXPECT_EQ(m_players.GetSeated(1)->gamescore, 1468);
    EXPECT_EQ(Control().model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("积分"));
}

TEST_F(PeopleListTest, ADoubleClickPutsTheNamesIntoTheChatInput) {
    RealList();
    Message(MSG_PERSON_INFO, Bytes(Wire(2, "opp", "对手", 4, 1)));
    CGamePersonList& list = Control();
    // Row 1 is the opponent, because the local player was there first. What goes into the chat is
    // the nickname, the username in square brackets and a comma.
    m_mouse.DoubleClick(*list.viewport(), list.CellRect(1, 1).center());
    EXPECT_EQ(m_chat.inserted, QStringList{QStringLiteral("对手[opp],")});

    // From here the fake chat refuses the text, so the list of insertions stays at one.
    m_chat.chatExists = false; // without a chat panel nothing happens
    m_mouse.DoubleClick(*list.viewport(), list.CellRect(0, 1).center());
    EXPECT_EQ(m_chat.inserted.size(), 1);
    m_mouse.DoubleClick(*list.viewport(), QPointF(5, 190)); // below the rows
    EXPECT_EQ(m_chat.inserted.size(), 1);
}

TEST_F(PeopleListTest, AColumnTitleSortsAndTheRowsComeInTheirOrderUntilThen) {
    RealList();
    Message(MSG_PERSON_LIST,
            EncodePersonList(std::vector{Wire(2, "b", "b", 4, 1, 900), Wire(3, "a", "a", 5, 0, 2000),
                                         Wire(4, "c", "c", 5, 0, 1499)}));
    EXPECT_EQ(RowIds(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    CGamePersonList& list = Control();
    QHeaderView& header = *list.header();
    // Five pixels inside the score column's title is clear of its left border, where a press could
    // start resizing the column instead of sorting.
    const QPointF score(header.sectionViewportPosition(4) + 5, 5);
    m_mouse.Press(*header.viewport(), score);
    m_mouse.Release(*header.viewport(), score);
    // The first click sorts upwards. Compared as text, 900 would come last, after 2000.
    EXPECT_EQ(RowIds(), (std::vector<std::uint32_t>{2, 4, 1, 3})); // 900, 1499, 1500, 2000: as numbers
    // A second click on the same title turns the order round.
    m_mouse.Press(*header.viewport(), score);
    m_mouse.Release(*header.viewport(), score);
    EXPECT_EQ(RowIds(), (std::vector<std::uint32_t>{3, 1, 4, 2}));
    Message(MSG_PERSON_INFO, Bytes(Wire(5, "d", "d", 5, 0, 1700))); // an arrival takes his sorted place
    // 1700 belongs between 2000 and 1500, so person 5 appears in the second row and not at the
    // end.
    EXPECT_EQ(RowIds(), (std::vector<std::uint32_t>{3, 5, 1, 4, 2}));
}

TEST_F(PeopleListTest, TheListShowsHeadPicturesAndTheLocalRowInItsColour) {
    RealList();
    // The opponent gets picture 17 and the local player has 3, so the two rows can be told apart
    // by their pictures.
    Message(MSG_PERSON_INFO, Bytes(Wire(2, "opp", "对手", 4, 1, 0, 17)));
    ASSERT_EQ(m_heads.Count(), 32u);
    CGamePersonList& list = Control();
    // A selected row is painted in the selection's colours, which would hide the row colours
    // checked below.
    list.clearSelection();
    const QImage shot = list.viewport()->grab().toImage();
    const QImage mine = m_list->HeadPictures()->At(3).pixmap(16, 16).toImage();
    const QImage theirs = m_list->HeadPictures()->At(17).pixmap(16, 16).toImage();
    ASSERT_FALSE(mine.isNull());
    // Somewhere at the cell's left the picture's opaque pixels are drawn as they are.
    const auto drawnAt = [&](const QRect& cell, const QImage& picture) {
        // A position is tried only if all 16 lines of the picture fit into the cell. bottom() is
        // the last line inside a QRect, hence the + 1: a cell 18 pixels high allows three starting
        // lines.
        for (int y = cell.top(); y + 16 <= cell.bottom() + 1; ++y) {
            for (int x = cell.left(); x <= cell.left() + 12; ++x) {
                bool same = true;
                for (int py = 0; py < 16 && same; ++py) {
                    for (int px = 0; px < 16 && same; ++px) {
                        const QColor c = picture.pixelColor(px, py);
                        // Transparent pixels let the row's background through and cannot be
                        // compared, so only fully opaque ones must match exactly.
                        same = c.alpha() < 255 || shot.pixelColor(x + px, y + py) == c;
                    }
                }
                if (same) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(drawnAt(list.CellRect(0, 0), mine));
    EXPECT_TRUE(drawnAt(list.CellRect(1, 0), theirs));
    // The local player's picture must not be found in the opponent's row, which shows that the
    // search does tell the pictures apart.
    EXPECT_FALSE(drawnAt(list.CellRect(1, 0), mine));
    // The local user's row in the skin's colour beside the text, the others in the list's.
    const QRect lastCell0 = list.CellRect(0, 7);
    const QRect lastCell1 = list.CellRect(1, 7);
    // One pixel in from the corner of the last column lies beside the text, so it shows the bare
    // row colour: the skin's own-row colour here and its list colour below.
    EXPECT_EQ(shot.pixelColor(lastCell0.left() + 1, lastCell0.top() + 1), QColor(238, 226, 198));
    EXPECT_EQ(shot.pixelColor(lastCell1.left() + 1, lastCell1.top() + 1), QColor(251, 246, 234));
}

TEST_F(PeopleListTest, EveryColumnIsInViewAtTheListsWidth) {
    RealList();
    CGamePersonList& list = Control();
    list.window()->show();
    for (int width : {240, 350, 600}) {
        list.resize(width, 150);
        // The new size reaches the header through events, so they are processed before anything is
        // measured.
        QApplication::processEvents();
        // The columns together must be exactly as wide as the viewport, with no gap at the right
        // and nothing to scroll to, whether the list is 240 or 600 wide.
        EXPECT_EQ(list.header()->length(), list.viewport()->width()) << width;
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0) << width;
    }
}

// Each person's sex and role as the list shows them: 女 for 0, 男 for 1; a seated player's text in the
// players' colour, a watcher's in the members' or the plain one.
TEST(PersonListModelText, SexAndRoleShowAsTheyAre) {
    PersonListModel model;
    ASSERT_TRUE(model.AddColumn(ColumnRecord{QStringLiteral("性别"), static_cast<std::int16_t>(PersonColumn::kSex)}));
    PersonListModel::Colours colours = PersonListModel::DefaultColours();
    // Three different colours are set, so the colour that comes back shows which rule chose it.
    colours.playerText = QColor(1, 1, 1);
    colours.memberText = QColor(2, 2, 2);
    colours.text = QColor(3, 3, 3);
    model.SetColours(colours);
    struct Case {
        std::int16_t sex;
        std::int16_t status;
        std::int16_t member;
        const char* shown;
        QColor text;
    };
    // Being seated goes before membership: the second person is a member and still gets the
    // players' colour. Membership decides only between the two watchers.
    const Case cases[] = {
        {0, kSeatedStatus, 0, "女", colours.playerText},
        {1, kSeatedStatus, 1, "男", colours.playerText},
        {1, kWatcherStatus, 1, "男", colours.memberText},
        {0, kWatcherStatus, 0, "女", colours.text},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        PERSON person;
        person.id = id++;
        person.sex = c.sex;
        person.status = c.status;
        person.ismember = c.member;
        model.AddPerson(person);
        // Nothing is sorted here, so the person just added is in the last row.
        const QModelIndex cell = model.index(model.rowCount() - 1, 0);
        EXPECT_EQ(model.data(cell, Qt::DisplayRole).toString(), QString::fromUtf8(c.shown)) << person.id;
        EXPECT_EQ(model.data(cell, Qt::ForegroundRole).value<QColor>(), c.text) << person.id;
    }
}

// A peer's avatar text is shown as he typed it: markup in it is text, never a picture or a link.
TEST(PersonListModelText, AnAvatarTextIsPlainTextInTheTooltip) {
    PersonListModel model;
    ASSERT_TRUE(model.AddColumn(ColumnRecord{QStringLiteral("用户名"), 0}));
    PERSON person;
    person.id = 7;
    // The avatar entry is matched to a person by id, so the person is added first.
    model.AddPerson(person);
    AvatarEntry entry;
    entry.personId = 7;
    const std::string typed = "<img src=\"file:///etc/passwd\"> <b>hi</b>\nsecond line";
    entry.text = typed;
    model.SetAvatarEntry(entry);
    const QString tip = model.data(model.index(0, 0), Qt::ToolTipRole).toString();
    // The tooltip is read back as rich text. If the markup were not escaped, the tags would vanish
    // and the plain text would differ from what was typed. The line break has to survive as well.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(tip).toPlainText(), QString::fromStdString(typed));
}

TEST_F(PeopleListTest, WithoutAControlTheTableGoesOnAndTheRegistryStillLearns) {
    // The factory returns neither a window nor a control, as when the control cannot be created.
    Start([](QWidget*) { return CTablePersonListImp::Created{}; });
    EXPECT_EQ(m_table.prompter().texts(), QStringList{QStringLiteral("创建人员列表错误")});
    // Calls on the list stay possible without a control and answer with a code of their own.
    EXPECT_EQ(m_list->AddPersonRow(*m_players.GetMe()), kControlNoObject);
    Message(MSG_PERSON_INFO, Bytes(Wire(2, "opp", "对手", 4, 1)));
    // The feed writes to the registry without going through the list, so the opponent is seated
    // although no row could be shown.
    EXPECT_NE(m_players.GetSeated(1), nullptr);
}

TEST_F(PeopleListTest, AFailedCallIsReportedWithTheControlsCode) {
    RecordedList();
    // The failure is set only after the list exists, so its creation still went through and just
    // the refresh fails.
    m_recording.answer = kControlFailed;
    EXPECT_EQ(m_list->RefreshList(), kControlFailed);
    // The real control refuses what it cannot show.
    RealList();
    // The columns are numbered 0 to 7, so 8 is the first that does not exist. Likewise 99 is
    // nobody's row, and style 4 is refused where the table itself asks for 5.
    EXPECT_EQ(m_list->AddColumn(ColumnRecord{QStringLiteral("x"), 8}), kControlInvalidArgument);
    EXPECT_EQ(m_list->RemovePersonRow(99), kControlInvalidArgument);
    EXPECT_EQ(m_list->SetStyle(4), kControlInvalidArgument);
}

TEST_F(PeopleListTest, TheViewFillsItsPlaceAndFollowsWhatTheFeedIsPosted) {
    m_parent.show();
    RealList();
    m_view->show();
    EXPECT_EQ(m_view->objectName(), "223");
    QWidget* list = m_list->ControlWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), "32777");
    EXPECT_EQ(list->geometry(), QRect(0, 0, 400, 200));
    // No further call is made after resizing the view; the list has to follow by itself.
    m_view->resize(200, 90);
    EXPECT_EQ(list->geometry(), QRect(0, 0, 200, 90));

    // Posted to the feed as the frame's connection posts it.
    const auto body = Bytes(Wire(9, "late", "迟到", 5, 1));
    // Delivery happens later, in the next line, so the message is copied into a shared object that
    // outlives this statement.
    PostEnvelope(&m_feed, std::make_shared<CMessageRev>(*test::EnvelopeOf(MSG_PERSON_INFO, body)));
    platform::drainMessages();
    EXPECT_TRUE(Control().Rows().RowOf(9).has_value());
    EXPECT_TRUE(m_players.IsAtTable(9));
}

// Whoever hears of a departure (the chat's "离开了" notice, the list) still finds the person who leaves;
// he is gone from the registry only afterwards.
TEST_F(PeopleListTest, APersonWhoLeavesIsInTheRegistryForEveryoneWhoHearsOfIt) {
    RealList();
    Message(MSG_PERSON_INFO, Bytes(Wire(3, "w", "看客", 5, 0)));
    bool knownWhenHeard = false;
    // The registry is asked from inside the signal, at the moment the others hear of it. The flag
    // starts as false, so the test also fails if the signal never comes.
    QObject::connect(&m_feed, &PeopleFeed::personLeaving, &m_parent,
                     [&](std::uint32_t id, bool) { knownWhenHeard = m_players.IsAtTable(id); });
    Message(MSG_LEAVE, Bytes(LeaveRecord{3, 0, 0, 0}));
    EXPECT_TRUE(knownWhenHeard);
    EXPECT_FALSE(m_players.IsAtTable(3));
    EXPECT_FALSE(Control().Rows().RowOf(3).has_value());
}

} // namespace
} // namespace tavlero
