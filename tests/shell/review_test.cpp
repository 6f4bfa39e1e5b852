// Opening a record without the lobby: the placeholder players, the path as the command line gives it,
// the record's board size, the replay of every move, and the failures.

#include "companions/base_chat_view.h"
#include "companions/bitmap_viewer.h"
#include "companions/chat_control_widget.h"
#include "companions/people/gameinfo_view.h"
#include "platform/gbk.h"
#include "players/player_manager.h"
#include "protocol/connection/communication_layer.h"
#include "records/record_file.h"
#include "rules/geometry.h"
#include "rules/move_applier.h"
#include "shell/program/start_review.h"
#include "shell/program/table_window.h"
#include "shell/automation/start_game.h"
#include "shell/automation/table_window_port.h"
#include "skin/head_pictures.h"
#include "skin/skin_manager.h"
#include "study/dialog_manual.h"
#include "table/board/board_imp.h"
#include "table/board/draughts_board.h"
#include "table/button_board.h"
#include "table/button_board_imp.h"
#include "table/button_ids.h"
#include "table/ports/table_outgoing.h"
#include "table/ports/table_ports.h"
#include "tests/support/qt_app.h"
#include "tests/support/table_fakes.h"
#include "tests/support/test_mouse.h"
#include "tests/support/test_table.h"
#include "view/main_frame.h"
#include "view/main_view.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// These tests follow a saved game from the command line's text to the table on the screen. The
// path helpers are tested alone; the rest goes through the fixture, where RecordWith builds a
// record from legal moves, Write saves it and Review opens it and moves the test clock on so that
// the replay can run. Results are read from the main frame, the players and the texts the prompter
// collected. Clock, context and prompter belong to one table per test, so a test that opens
// several files clears the prompter in between.
TEST(ReviewPath, CleanedAsTheDesktopHandsItOver) {
    struct Case {
        const char* line;
        const char* path;
    };
    const Case cases[] = {
        {"\"/home/u/games/a.dra\"", "/home/u/games/a.dra"}, // quotes go
        {"/home/u/games/a.dra", "/home/u/games/a.dra"},     // an unquoted full path stays
        {"C:/games/a.dra", "C:/games/a.dra"},
        {"'x.dra'", "x.dra"},
        {"\"\"", ""},
        {"", ""},
        {"/home/u/a.dra ", "/home/u/a.dra"},    // a last byte outside the letters goes
        {"  a.dra", " a.dra"},                  // only one byte at each end
        {"/tmp/\xe6\xa3\x8b", "/tmp/\xe6\xa3"}, // a byte of 128 or more counts as below "A"
    };
    for (const Case& c : cases) {
        // Compared as bytes, because the last case ends in the middle of a UTF-8 character, which
        // a QString would not keep unchanged.
        EXPECT_EQ(CleanRecordPath(QByteArray(c.line)), QByteArray(c.path)) << c.line;
    }
}

TEST(ReviewPath, ARelativePathIsTheWorkingFoldersFile) {
    QTemporaryDir root;
    // Makes "work" as well, the folder that stands for the working folder below.
    ASSERT_TRUE(QDir(root.path()).mkpath("work/sub"));
    const QString work = root.path() + "/work";
    for (const char* name : {"/work/game.dra", "/other.dra"}) {
        QFile f(root.path() + name);
        // The files stay empty, since only their paths matter here.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString line;
        QString path;
    };
    const Case cases[] = {
        {"./game.dra", work + "/game.dra"},
        {"game.dra", work + "/game.dra"},
        {"sub/../game.dra", work + "/game.dra"},
        {"../other.dra", root.path() + "/other.dra"},
        {"'game.dra'", work + "/game.dra"},                // quoted, relative
        {"\"" + work + "/game.dra\"", work + "/game.dra"}, // quoted, full
        {"", ""},
    };
    for (const Case& c : cases) {
        // An empty line has to come back empty and not as the working folder's own path.
        EXPECT_EQ(RecordPathOfCommandLine(c.line, work), c.path) << c.line.toStdString();
    }
}

// A record of the first `moves` moves the generator lists, played from the start.
GameRecord RecordWith(std::int16_t subtype, int moves) {
    const Dimension& dim = GetDimension(subtype);
    CDraughtsDiagram diagram(dim);
    CDraughtsRules rules(dim);
    MoveApplier applier(diagram, rules);
    applier.StartGame();
    GameRecord record;
    record.subtype = subtype;
    // The record holds names as GBK bytes, so the tests turn them back with FromGbk before
    // comparing.
    record.names = {ToGbk(QStringLiteral("张三")), ToGbk(QStringLiteral("李四"))};
    record.saverSeat = 0;
    record.userIds = {501, 502};
    record.sides = {0, 1};
    record.totalTime = 1200;
    record.moveTime = 60;
    record.moveAllowance = 10;
    for (int i = 0; i < moves; ++i) {
        std::vector<int> movable, targets;
        rules.GetMovablePieces(movable);
        // at(0) throws when no piece can move, so asking for more moves than the game has ends in
        // an exception and not in a short record.
        rules.GetTargets(movable.at(0), targets);
        MoveRecord m;
        m.from = movable[0];
        m.to = targets.at(0);
        // Side 0 moves first and the sides alternate.
        m.side = static_cast<std::int16_t>(i % 2);
        m.pieceKind = kPieceKindMan;
        // Two half-moves share a number: i = 0 and 1 give 1, i = 2 and 3 give 2.
        m.moveNumber = static_cast<std::int16_t>(i / 2 + 1);
        m.clock = 5;
        // Must happen before the next round, which asks the rules for moves from the position
        // reached here.
        if (!applier.ApplyMove(m, SeatView{})) {
            // An ASSERT cannot be used in a function that returns a value; gtest reports the
            // exception as a failure of the test.
            throw std::runtime_error("the generated move does not apply");
        }
        record.moves.push_back(m);
    }
    return record;
}

class ReviewTest : public ::testing::Test {
protected:
    ReviewTest() {
        // Qt needs its application object before the first widget is made.
        EnsureQtApp();
        lobbyPorts =
            std::make_unique<CTablePortSet>(table.context(), lobbyDiagram, lobbySeats, table.objects());
        window = MakeTableWindow(table.context(), table.set(), [] {});
        game = std::make_unique<StartGame>(table.context(), table.players(), *window, lobbyPorts->Host());
    }
    // Reverse order of creation: the game was given the window and the port set's host, so it goes
    // before both.
    ~ReviewTest() override {
        game.reset();
        window.reset();
        lobbyPorts.reset();
    }
    QString Write(const GameRecord& record, const QString& name) {
        const QString path = table.folders().root() + "/" + name;
        // EXPECT and not ASSERT, because the method returns a value. A failed write is reported
        // and the path is still returned.
        EXPECT_TRUE(WriteRecordFile(path, record));
        return path;
    }
    ReviewOutcome Review(const QString& commandLine) {
        // Lives until this method returns, so it is still there while the clock steps below run
        // the replay.
        CTableOutgoing outgoing(table.outgoingPath());
        const ReviewOutcome outcome =
            StartReview(table.context(), table.objects(), *game, *window, outgoing, commandLine);
        // 200 steps of 50 ms make 10 seconds of test time. Events are handled after each step, so
        // that what one step posts is done before the next.
        for (int i = 0; i < 200; ++i) { // the replay runs on the board's timer
            table.clock().advance(50);
            QApplication::processEvents();
        }
        return outcome;
    }
    // The fixture holds the window only through its port, so the frame is looked up among the
    // top-level widgets. Null when no table is open.
    CMainFrame* Frame() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* frame = dynamic_cast<CMainFrame*>(w)) {
                return frame;
            }
        }
        return nullptr;
    }
    QStringList Texts() { return table.prompter().texts(); }

    // The order of these members matters: the table comes first because the others are built from
    // it, and the lobby's diagram and seats come before the port set that uses them. Destruction
    // runs the other way round.
    ObjectsTable table;
    CDraughtsDiagram lobbyDiagram{GetDimension(1)};
    CTableSeats lobbySeats{table.players()};
    std::unique_ptr<CTablePortSet> lobbyPorts;
    std::unique_ptr<TableWindowPort> window;
    std::unique_ptr<StartGame> game;
};

TEST_F(ReviewTest, AQuotedPathOpensTheTableWithTheRecordsNamesAndReplaysEveryMove) {
    const QString path = Write(RecordWith(1, 5), "game.dra");
    EXPECT_EQ(Review("\"" + path + "\""), ReviewOutcome::Replayed);
    ASSERT_TRUE(window->TableExists());
    TableContext& t = table.context();
    EXPECT_TRUE(t.OfflineReview);
    EXPECT_EQ(t.Lobby.gametype, 107);
    EXPECT_EQ(t.TakeBackLimit, 5);
    const CPlayerManager& players = table.players();
    EXPECT_EQ(players.GetMyId(), kReviewPlayerId);
    ASSERT_NE(players.GetSeated(0), nullptr);
    ASSERT_NE(players.GetSeated(1), nullptr);
    // Names go to the seats by index: names[0] to seat 0, names[1] to seat 1.
    EXPECT_EQ(FromGbk(players.GetSeated(0)->nickname), QStringLiteral("张三"));
    EXPECT_EQ(FromGbk(players.GetSeated(1)->nickname), QStringLiteral("李四"));
    EXPECT_EQ(Frame()->Model().Diagram().GetMoveCount(), 5);
    EXPECT_FALSE(Texts().contains(QString::fromUtf8(kReadFailedText)));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->isVisible());
}

TEST_F(ReviewTest, TheLobbysLinesGoIntoTheOpenTablesChat) {
    ASSERT_EQ(Review(Write(RecordWith(1, 1), "game.dra")), ReviewOutcome::Replayed);
    CBaseChatView* chat = Frame()->View()->ChatView();
    ASSERT_NE(chat, nullptr);
    const BIG_GAMESTR message = BIG_GAMESTR::From(ToGbk(QStringLiteral("大厅通知")));
    // The length is in bytes: four Chinese characters at two GBK bytes each make 8.
    game->ShowInstantMessage(1, 2, &message, 8);
    ChatFormat format = ChatFormat::Default();
    format.colour = 0x0000FF; // red in the lobby's layout
    BIG_GAMESTR formatText;
    const auto bytes = format.Encode();
    // The format travels as encoded bytes inside a game string, so the colour checked below has
    // been through both encoding and decoding.
    std::copy(bytes.begin(), bytes.end(), formatText.str.begin());
    const GAMESTR link = GAMESTR::From("https://127.0.0.1/shop");
    const BIG_GAMESTR text = BIG_GAMESTR::From(ToGbk(QStringLiteral("今日特价")));
    game->SetAdvMessage(&formatText, 44, &link, &text);
    auto& control = *static_cast<CChatControlWidget*>(chat->Chat().ControlWindow());
    // The whole list is compared, so the replay itself may not add lines to the chat.
    EXPECT_EQ(control.Lines(), (QStringList{QStringLiteral("大厅通知"), QStringLiteral("今日特价")}));
    // The advert came last, so its format is that of the first fragment in the last block.
    const QTextCharFormat advert = control.Display()->document()->lastBlock().begin().fragment().charFormat();
    // The lobby's value keeps red in its low byte: 0x0000FF becomes 255, 0, 0.
    EXPECT_EQ(advert.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(advert.anchorHref(), QStringLiteral("https://127.0.0.1/shop"));
}

TEST_F(ReviewTest, TheReviewedRecordCanBeReadMoveByMoveInAStudy) {
    const QString path = Write(RecordWith(1, 5), "game.dra");
    ASSERT_EQ(Review(path), ReviewOutcome::Replayed);
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    CButtonBoard& buttons = *frame->View()->ButtonPanel()->Board();
    ASSERT_TRUE(buttons.IsButtonEnabled(button::kRecord));
    auto* press = static_cast<QWidget*>(buttons.ButtonWindow(button::kRecord));
    TestMouse mouse;
    mouse.Click(*press, press->rect().center());
    // No time passes; this lets work that is due at once run before the study is looked for.
    table.clock().advance(0);
    const auto studies = frame->View()->findChildren<CDialogManual*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(studies.size(), 1);
    CDialogManual& study = *studies.front();
    const CDraughtsDiagram& game = frame->Model().Diagram();
    // Opened at the record's last position; from the first line every move can be stepped through.
    ASSERT_EQ(study.List()->topLevelItemCount(), 6);
    EXPECT_EQ(study.Board()->GetPosition().Current(), game.Current());
    study.OnFirst();
    // Entry k of the history is the position after k moves, so 0 is the start and 5 the end. Side
    // 0 is to move at each even k.
    for (int k = 0; k <= 5; ++k) {
        EXPECT_EQ(study.Board()->GetPosition().Current(), game.History()[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(study.Board()->SideToMove(), k % 2) << k;
        study.OnNext();
    }
    EXPECT_EQ(study.SelectedValue(), 5);
}

TEST_F(ReviewTest, TheRecordsBoardSizeIsTheTablesBoard) {
    const QString path = Write(RecordWith(2, 3), "small.dra");
    EXPECT_EQ(Review(path), ReviewOutcome::Replayed);
    EXPECT_EQ(table.context().Lobby.subtype, 2);
    // Read from the diagram in force and not from the lobby's subtype, so it shows that the board
    // itself has the size.
    EXPECT_EQ(Frame()->Model().Diagram().GetDimensionInForce().GetSquareCount(), 32);
    EXPECT_EQ(Frame()->Model().Diagram().GetMoveCount(), 3);
}

TEST_F(ReviewTest, ARecordWithoutMovesOpensTheTableAndSaysSo) {
    const QString path = Write(RecordWith(1, 0), "empty.dra");
    // Unlike a file that cannot be read, a record without moves still gets its table.
    EXPECT_EQ(Review(path), ReviewOutcome::NoMoves);
    EXPECT_TRUE(window->TableExists());
    EXPECT_EQ(Texts().last(), QStringLiteral("不存在走子纪录，不能续盘！"));
    EXPECT_EQ(Frame()->Model().Diagram().GetMoveCount(), 0);
}

TEST_F(ReviewTest, AnUnreadableRecordOpensNothingAndSaysWhy) {
    EXPECT_EQ(Review(table.folders().root() + "/missing.dra"), ReviewOutcome::LoadFailed);
    EXPECT_FALSE(window->TableExists());
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("读取文件失败！")});
    // The text is the same for each unreadable file; the detail tells the reasons apart.
    EXPECT_EQ(table.prompter().prompts().back().detail, QStringLiteral("文件不存在或无法打开。"));

    QByteArray cut;
    {
        // The block ends the life of this QFile, and so closes it, once its bytes are taken.
        QFile whole(Write(RecordWith(1, 2), "whole.dra"));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        cut = whole.readAll();
    }
    // Three bytes short, the file still exists and opens, so the failure has to be found while
    // reading its content.
    cut.chop(3);
    QFile damaged(table.folders().root() + "/cut.dra");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(cut);
    // Closing writes out the buffered bytes before Review opens the file by its name.
    damaged.close();
    // Drops the first attempt's prompts, as the comparison below is with the full list.
    table.prompter().clear();
    EXPECT_EQ(Review(damaged.fileName()), ReviewOutcome::LoadFailed);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("读取文件失败！")});
    EXPECT_EQ(table.prompter().prompts().back().detail, QStringLiteral("文件已损坏。"));

    GameRecord old = RecordWith(1, 2);
    // The old version number is written as it stands; the refusal comes on loading, with its own
    // text before the general one.
    old.version = 1.0;
    table.prompter().clear();
    EXPECT_EQ(Review(Write(old, "old.dra")), ReviewOutcome::LoadFailed);
    EXPECT_EQ(Texts(),
              (QStringList{QStringLiteral("文件版本太低,无法进行续盘!"), QStringLiteral("读取文件失败！")}));
    EXPECT_FALSE(window->TableExists());
}

// The program's own window finds the lobby's folder through the registry, as a lobby's installation
// leaves it: the build's sample folder is the program folder. Its head pictures are drawn in the panels
// (the reviewer has picture 11, the other player 0) and listed in the people list.
TEST_F(ReviewTest, TheProgramDrawsTheLobbysHeadPictures) {
    const QString lobby = QCoreApplication::applicationDirPath();
    // Set before the review opens the table; with it, the text about a missing lobby installation
    // must not appear.
    table.registry().setValue(QStringLiteral("SoftWare/Vessmark/AppPath"), lobby);
    EXPECT_EQ(Review(Write(RecordWith(1, 2), "heads.dra")), ReviewOutcome::Replayed);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_FALSE(Texts().contains(QStringLiteral("没有游戏安装大厅，不能单独运行该程序")));
    QApplication::processEvents();
    // Both images are brought to the same format, so that their pixels can be compared for
    // equality.
    const QImage shot = Frame()->grab().toImage().convertToFormat(QImage::Format_ARGB32);

    // The pictures as this test reads them from the same folder.
    CHeadPictureSet expected;
    expected.Load(HeadPictureSources{&table.registry(), table.prompter(), QString()});
    ASSERT_EQ(expected.Count(), 32u);
    // Tells whether a head picture is on the screen at a place. Only fully opaque pixels are
    // compared, since the others mix with the panel behind them.
    const auto drawn = [&](const QRect& where, int head) {
        const QImage picture =
            expected.At(head).pixmap(where.size()).toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.alpha() == 255) {
                    ++opaque;
                    // The shot covers the whole frame, so pixel (x, y) of the picture lies at the
                    // rectangle's corner plus (x, y).
                    if (shot.pixelColor(where.topLeft() + QPoint(x, y)) != c) {
                        return false;
                    }
                }
            }
        }
        // A picture with no opaque pixel has matched nothing and does not count as drawn.
        return opaque > 0;
    };
    const CSkinManager& skin = table.skin();
    EXPECT_TRUE(drawn(skin.bottomheadpicrect.ToQRect(), 11));
    EXPECT_TRUE(drawn(skin.topheadpicrect.ToQRect(), 0));
    // The counter-check: the comparison must be able to tell picture 11 from picture 0.
    EXPECT_FALSE(drawn(skin.topheadpicrect.ToQRect(), 11));
    ASSERT_NE(Frame()->View()->PeopleList(), nullptr);
    EXPECT_TRUE(Frame()->View()->PeopleList()->isVisible());
    EXPECT_EQ(Frame()->View()->PeopleList()->geometry(), skin.userlistrect.ToQRect());
}

TEST_F(ReviewTest, AnEmptyCommandLineSetsNothingUp) {
    // An empty line has an outcome of its own and, unlike a failed load, shows no prompt.
    EXPECT_EQ(Review(""), ReviewOutcome::NoCommandLine);
    EXPECT_FALSE(window->TableExists());
    EXPECT_EQ(table.context().Lobby.subtype, 2);
    EXPECT_TRUE(table.players().Seated().empty());
    EXPECT_TRUE(Texts().isEmpty());
}

// A PDN file from the desktop: its first game that starts from the opening replays like a record
// (the study before it cannot), with the players' names of its tags, on the board its game type names,
// and the table's study lists the file's games.
TEST_F(ReviewTest, APdnFileReplaysItsFirstGameFromTheOpening) {
    const QString path = table.folders().root() + "/club.pdn";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The names are UTF-8 bytes. The first game starts from a FEN position, the second has no FEN
    // tag and so starts from the opening.
    file.write(
        "[White \"Study\"]\n[FEN \"W:W31,29,K15:B14,13,12,9\"]\n1. 15x4 *\n\n"
        "[White \"J\xC3\xB6rg\"]\n[Black \"\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\"]\n[GameType \"26\"]\n"
        "1. c3-d4 f6-e5 2. d4xf6 g7xe5 2-0\n");
    file.close();
    EXPECT_EQ(Review(path), ReviewOutcome::Replayed);
    ASSERT_NE(Frame(), nullptr);
    // Game type 26 in the tags becomes subtype 2, the board of 32 squares.
    EXPECT_EQ(table.context().Lobby.subtype, 2);
    // Two numbered moves with both sides playing make four half-moves.
    EXPECT_EQ(Frame()->Model().Diagram().GetMoveCount(), 4);
    // The seat keeps its name in GBK and shows a plain o; the study's list below still has the ö.
    EXPECT_EQ(FromGbk(table.players().GetSeated(0)->nickname), QStringLiteral("Jorg"));
    EXPECT_EQ(FromGbk(table.players().GetSeated(1)->nickname),
              QString::fromUtf8("\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E"));

    // The study lists the file's games of this board and shows the one replayed, move by move.
    CButtonBoard& buttons = *Frame()->View()->ButtonPanel()->Board();
    auto* press = static_cast<QWidget*>(buttons.ButtonWindow(button::kRecord));
    TestMouse mouse;
    mouse.Click(*press, press->rect().center());
    table.clock().advance(0);
    const auto studies = Frame()->View()->findChildren<CDialogManual*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(studies.size(), 1);
    CDialogManual& study = *studies.front();
    ASSERT_NE(study.Games(), nullptr);
    ASSERT_EQ(study.Games()->count(), 1) << "the 10x10 study is not of this board";
    // The number is the game's place in the file and not in the list: the only item shown is
    // number 2.
    EXPECT_EQ(study.Games()->currentText(),
              QString::fromUtf8("2. J\xC3\xB6rg - \xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E"));
    const CDraughtsDiagram& game = Frame()->Model().Diagram();
    ASSERT_EQ(study.List()->topLevelItemCount(), 5);
    // No OnFirst here: this study opens at the starting position, so k = 0 is checked before any
    // step. Five lines stand for the start and four moves.
    for (int k = 0; k <= 4; ++k) {
        EXPECT_EQ(study.Board()->GetPosition().Current(), game.History()[static_cast<std::size_t>(k)]) << k;
        study.OnNext();
    }

    // Nothing in it a record can hold: refused as an unreadable record is.
    table.prompter().clear();
    QFile bad(table.folders().root() + "/study.pdn");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("[FEN \"W:W31,29,K15:B14,13,12,9\"]\n1. 15x4 *\n");
    bad.close();
    // A file whose only game starts from a set position gives no replay, and the outcome is a
    // failed load and not NoMoves.
    EXPECT_EQ(Review(bad.fileName()), ReviewOutcome::LoadFailed);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("读取文件失败！")});
}

} // namespace
} // namespace tavlero::test
