/*
 * Drives the action board and the message dialog as a user would, with mouse events, page turns
 * and typed text, and checks the records they hand to their callbacks. The fixture supplies two
 * people, the local player 1001 and the opponent 1002, and collects the board's choices in one
 * list. Catalogues come from the sample lobby folder or are written by the test, so item counts
 * and grid sizes can be worked out by hand.
 */
#include "actions/action_skin.h"
#include "actions/dialog_action_board.h"
#include "actions/dialog_action_word.h"
#include "players/person_directory.h"
#include "tests/actions/action_fixture.h"
#include "tests/support/qt_app.h"
#include "tests/support/test_table.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

using test::LobbyFolder;
using test::Person;

// Keeps a picture of the widget for looking at; no check depends on it.
void SaveShot(QWidget& w, const QString& name) {
    QDir().mkpath(TAVLERO_ACTION_SHOTS);
    w.grab().toImage().save(QStringLiteral(TAVLERO_ACTION_SHOTS "/") + name + ".png");
}

class ActionDialogs : public ::testing::Test {
protected:
    ActionDialogs() {
        test::EnsureQtApp();
        skin.Load(TAVLERO_TEST_PROGRAM_DIR);
        me = Person(1001, QStringLiteral("白方小艾"), 0);
        other = Person(1002, QStringLiteral("黑方小波"), 1);
        people.AddToolPerson(&other);
        people.setMySelf(&me);
    }
    // Opens a board with 1001 as the sender. Receiver 0 stands for everybody. Events are processed
    // before returning so that the board has been shown when the test measures or clicks it.
    std::unique_ptr<CDialogActionBoard> Board(const ActionCatalogue& c, std::uint32_t receiver) {
        auto board = std::make_unique<CDialogActionBoard>(
            nullptr, c, skin, receiver, 1001,
            [this](const ActionItem& item, const MagicActionRecord& r) { chosen.emplace_back(&item, r); });
        board->show();
        QApplication::processEvents();
        return board;
    }

    test::TestTable env;
    CActionSkin skin;
    // Declared before the directory, which is given their addresses, so they outlive it.
    PERSON me, other;
    PersonDirectory people{env.prompter(), QStringLiteral("国际跳棋")};
    std::vector<std::pair<const ActionItem*, MagicActionRecord>> chosen;
};

TEST_F(ActionDialogs, TheSampleBoardShowsItsTypesItemsAndTheItemUnderTheMouse) {
    const ActionCatalogue c = ReadActionCatalogue(TAVLERO_TEST_LOBBY_DIR);
    ASSERT_EQ(c.types.size(), 2u);
    auto board = Board(c, 0);
    EXPECT_EQ(board->size(), QSize(400, 300));
    EXPECT_EQ(board->Offered().size(), 5u);
    EXPECT_EQ(board->PageText(), "1/1");

    const QRect cell = board->Grid().Cell(2);
    // QRect's right() is the last column inside the cell, hence the extra 1: what is left is the
    // 15 free pixels between two cells.
    EXPECT_EQ(cell.left() - board->Grid().Cell(1).right() - 1, 15);
    QTest::mouseMove(board.get(), cell.center());
    QApplication::processEvents();
    EXPECT_EQ(board->Hovered(), 2);
    const QImage shot = board->grab().toImage();
    // The hovered cell's frame is drawn just outside the cell, so the pixel left of it is sampled;
    // the same spot beside cell 0 must stay unframed.
    EXPECT_EQ(shot.pixelColor(cell.left() - 1, cell.center().y()), QColor(0, 75, 151));
    EXPECT_NE(shot.pixelColor(board->Grid().Cell(0).left() - 1, cell.center().y()), QColor(0, 75, 151));
    SaveShot(*board, "action_board");

    QTest::mouseClick(board.get(), Qt::LeftButton, Qt::NoModifier, board->TypeButtonRect(1).center());
    EXPECT_EQ(board->CurrentType(), 1);
    EXPECT_EQ(board->Offered().size(), 4u);
    QTest::mouseClick(board.get(), Qt::LeftButton, Qt::NoModifier, board->Grid().Cell(0).center());
    ASSERT_EQ(chosen.size(), 1u);
    const MagicActionRecord& r = chosen[0].second;
    // Compares addresses: the choice must be the catalogue's own item, not an equal copy.
    EXPECT_EQ(chosen[0].first, board->Offered()[0]);
    EXPECT_EQ(r.typeIndex, 1);
    EXPECT_EQ(r.actionId, board->Offered()[0]->id);
    EXPECT_EQ(r.senderId, 1001u);
    EXPECT_EQ(r.receiverId, 0u);
    EXPECT_TRUE(r.text.empty());
    EXPECT_GE(r.randomNumber, 0);
    // A press between the cells chooses nothing.
    QTest::mouseClick(board.get(), Qt::LeftButton, Qt::NoModifier, board->Grid().Cell(0).topRight() + QPoint(5, 0));
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(ActionDialogs, ABoardForAPersonOffersWhatFitsAndPagesThroughTheRest) {
    LobbyFolder lobby;
    QString ini = "[PUBLIC]\nboardsize=300,200\ntypecount=1\n[TYPE0]\nname=t\nitemcount=20\n";
    for (int i = 0; i < 20; ++i) {
        // Ids run from 1 to 20. Every fourth item, i = 0, 4, 8, 12 and 16, gets showtype 1, which
        // makes 5 of that type and 15 of the other.
        ini += QStringLiteral("item%1ID=%2\nitem%1showtype=%3\n").arg(i).arg(i + 1).arg(i % 4 == 0 ? 1 : 0);
    }
    lobby.WriteCatalogue(ini);
    const ActionCatalogue c = ReadActionCatalogue(lobby.path());
    EXPECT_EQ(Board(c, 1002)->Offered().size(), 5u);  // for another person: the showtype-1 items
    EXPECT_EQ(Board(c, 1001)->Offered().size(), 15u); // for oneself: the others
    // With receiver 0 the showtype does not filter, so all 20 items are offered.
    auto all = Board(c, 0);
    ASSERT_EQ(all->Offered().size(), 20u);
    // 40-pixel cells with 15 across and 14 down in 298 x (200 - top - 60): 5 columns, 2 rows.
    EXPECT_EQ(all->Grid().columns, 5);
    EXPECT_EQ(all->Grid().rows, 2);
    EXPECT_EQ(all->PageText(), "1/2");
    // Paging stops at both ends: going back from the first page and forward from the last change
    // nothing.
    all->PreviousPage();
    EXPECT_EQ(all->Page(), 0);
    all->NextPage();
    all->NextPage();
    EXPECT_EQ(all->PageText(), "2/2");
    all->PressItem(0);
    ASSERT_EQ(chosen.size(), 1u);
    // Cell 0 of the second page is item index 10, whose id is 11.
    EXPECT_EQ(chosen[0].second.actionId, 11);
    // A page's cells are numbered 0 to 9, so 10 is the first index beyond them.
    all->PressItem(10); // past the page
    EXPECT_EQ(chosen.size(), 1u);

    lobby.WriteCatalogue("[PUBLIC]\ntypecount=0\n");
    const ActionCatalogue empty = ReadActionCatalogue(lobby.path());
    auto none = Board(empty, 0);
    EXPECT_EQ(none->TypeCount(), 0);
    EXPECT_TRUE(none->Offered().empty());
    // With no types there is nothing to press, and the call must simply be ignored.
    none->PressItem(0);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(ActionDialogs, TheMessageDialogsShapeIsItsPictureLessTheMasksBlackCorners) {
    ActionItem item;
    // An empty item and record are enough, since only the window's shape is looked at.
    CDialogActionWord word(nullptr, item, skin, people, MagicActionRecord{}, me.nickname, env.prompter());
    ASSERT_EQ(word.size(), QSize(360, 240));
    const QRegion shape = word.mask();
    // Apart from the centre these points lie on or near the edges, so a mask that cut away more
    // than the corners would fail here.
    for (const QPoint inside : {QPoint(180, 120), QPoint(12, 0), QPoint(0, 120), QPoint(359, 229)}) {
        EXPECT_TRUE(shape.contains(inside)) << inside.x() << "," << inside.y();
    }
    for (const QPoint corner : {QPoint(0, 0), QPoint(359, 0), QPoint(0, 239), QPoint(359, 239)}) {
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    }
}

TEST_F(ActionDialogs, TheMessageDialogHoldsTheLongestMessageAndRefusesABar) {
    ActionItem item;
    item.typeIndex = 0;
    item.id = 101;
    item.name = ToGbk(QStringLiteral("送鲜花"));
    item.tipMaxLen = 30;
    // The %s is filled with the sender's nickname passed to the dialog.
    item.defaultTip = ToGbk(QStringLiteral("%s送你一束花！"));
    MagicActionRecord record;
    record.randomNumber = 9;
    record.actionId = 101;
    record.senderId = 1001;
    record.receiverId = 1002;
    std::vector<MagicActionRecord> played, sent;
    CDialogActionWord word(nullptr, item, skin, people, record, me.nickname, env.prompter());
    word.SetActions([&](const MagicActionRecord& r) { played.push_back(r); },
                    [&](const MagicActionRecord& r) { sent.push_back(r); });
    word.show();
    QApplication::processEvents();
    EXPECT_EQ(word.Edit().toPlainText(), QStringLiteral("白方小艾送你一束花！"));
    EXPECT_TRUE(word.Edit().isEnabled());
    // 15 is half of the 30-byte limit, not the length of the greeting, whose ten characters take
    // 20 bytes in GBK.
    EXPECT_EQ(word.LengthText(), "15");
    EXPECT_EQ(word.ReceiverName(), QStringLiteral("黑方小波"));
    // An empty entry separates everybody from the people, and the local player comes first
    // although the other one was added earlier.
    EXPECT_EQ(word.ReceiverMenu(), (QStringList{QStringLiteral("大家"), QString(), QStringLiteral("白方小艾"),
                                                QStringLiteral("黑方小波")}));
    SaveShot(word, "action_word");

    // Thirty bytes go whole; more are cut to thirty without halving a character.
    word.Edit().setPlainText(QString(30, u'a'));
    EXPECT_EQ(word.Record().text, std::string(30, 'a'));
    word.Edit().setPlainText(QStringLiteral("a") + QString(15, u'花'));
    // One byte and 15 two-byte characters make 31. Cutting at 30 would split the last character,
    // so 14 of them stay: 1 + 28 = 29.
    EXPECT_EQ(word.Record().text.size(), 29u);

    for (const QString& bad : {QStringLiteral("|"), QStringLiteral("好|"), QStringLiteral("a|b")}) {
        word.Edit().setPlainText(bad);
        EXPECT_FALSE(word.OnPreview());
        EXPECT_FALSE(word.OnSend());
    }
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(sent.empty());
    // Three texts, each refused once for the preview and once for sending, give six prompts.
    EXPECT_EQ(env.prompter().texts().size(), 6);
    EXPECT_EQ(env.prompter().texts().front(), QStringLiteral("注意：输入的内容不能有字符“|”，请用其他字符代替！"));

    word.Edit().setPlainText(QStringLiteral("加油"));
    EXPECT_TRUE(word.OnPreview());
    // The receiver changes between preview and sending, so the two records show that each is made
    // from the dialog's state at that moment: 1002 for the preview, 0 for the one sent.
    word.SetReceiver(0);
    EXPECT_EQ(word.ReceiverName(), QStringLiteral("大家"));
    // Ending the dialog with kSend is what sends; the code comes back because the message was
    // accepted.
    EXPECT_EQ(word.finishModal(CDialogActionWord::kSend), CDialogActionWord::kSend);
    ASSERT_EQ(played.size(), 1u);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(played[0].receiverId, 1002u);
    EXPECT_EQ(sent[0].receiverId, 0u);
    EXPECT_EQ(FromGbk(sent[0].text), QStringLiteral("加油"));
    // The random number of the record passed in is carried through to the one sent.
    EXPECT_EQ(sent[0].randomNumber, 9);
}

TEST_F(ActionDialogs, AReceiverFromNowhereBecomesEverybodyAndNoMessageMeansNoEditing) {
    ActionItem item;
    item.tipMaxLen = 0;
    MagicActionRecord record;
    // No person in the directory has this id, so the dialog falls back to 0.
    record.receiverId = 4242;
    CDialogActionWord word(nullptr, item, skin, people, record, me.nickname, env.prompter());
    EXPECT_EQ(word.Receiver(), 0u);
    EXPECT_EQ(word.ReceiverName(), QStringLiteral("大家"));
    EXPECT_FALSE(word.Edit().isEnabled());
    // Qt still lets code set the text of a disabled edit, so this checks that the zero limit also
    // holds for the record.
    word.Edit().setPlainText("abc");
    EXPECT_TRUE(word.Record().text.empty());
}

} // namespace
} // namespace tavlero
