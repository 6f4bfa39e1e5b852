// Saving from the live table in the three modes, the resume index, and loading with the id rules.

#include "byte_builder.h"
#include "platform/gbk.h"
#include "players/player_manager.h"
#include "players/player_time_control.h"
#include "records/dialog_input.h"
#include "records/record_file.h"
#include "records/resume_manager.h"
#include "rules/diagram.h"
#include "tests/support/table_setup.h"
#include "tests/support/test_table.h"

#include <QDir>
#include <QFile>
#include <deque>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

using platform::Answer;
using test::Bytes;
using test::Prompt;

// The scripted prompter with a keyboard: text queued here is typed into the next name dialogs.
class TypingPrompter final : public platform::Prompter {
public:
    // Holds a reference only, so the scripted prompter must outlive this object.
    explicit TypingPrompter(test::ScriptedPrompter& inner) : m_inner(inner) {}
    // Each name dialog takes one text from the front. Once the queue is empty, a dialog keeps the
    // text it opened with.
    std::deque<QString> typed;

    using Prompter::messageBox;
    Answer messageBox(const platform::MessageBoxRequest& r) override { return m_inner.messageBox(r); }
    std::optional<QString> openFile(const platform::FileRequest& r) override { return m_inner.openFile(r); }
    std::optional<QString> saveFile(const platform::FileRequest& r) override { return m_inner.saveFile(r); }
    std::optional<QString> browseFolder(const QString& t, const QString& f, QObject* o) override {
        return m_inner.browseFolder(t, f, o);
    }
    // The text is put in before the dialog is passed on, so that the scripted command acts on it
    // as if the user had typed first. Dialogs of other types pass through and leave the queue
    // untouched.
    int runModal(platform::ModalDialog& dialog) override {
        if (auto* input = dynamic_cast<CDialogInput*>(&dialog); input != nullptr && !typed.empty()) {
            input->SetEditText(typed.front());
            typed.pop_front();
        }
        return m_inner.runModal(dialog);
    }

private:
    test::ScriptedPrompter& m_inner;
};

PERSON Person(std::uint32_t id, const char* nickname, std::int16_t seat) {
    PERSON p;
    p.id = id;
    p.nickname = nickname;
    p.seatno = seat;
    p.status = kSeatedStatus;
    return p;
}

class ResumeManagerTest : public ::testing::Test {
protected:
    ResumeManagerTest() {
        // The table's prompter is replaced by the typing one, which forwards to the scripted one,
        // so script() still sees the prompts and gives the answers.
        ctx().Services().prompter = &typing;
        ctx().Lobby.seatCount = 2;
        ctx().Lobby.subtype = 1;
        test::TableSetUp(ctx()).State(TableState::kPlaying);
        test::TableSetUp(ctx()).BottomSide(1);
        test::TableSetUp(ctx()).TakeBackCount(3);
        // The tick count and the local time are separate: 123456 ends up in the record's
        // tickStamp, while 9:05 on 15 March 2024 gives the file stamp 240315_0905.
        table.clock().advance(123456);
        table.clock().setLocalTime(QDateTime(QDate(2024, 3, 15), QTime(9, 5, 42)));

        // Ann sits in seat 0 and Bob in seat 1. Bob is the local player and so the saver, which is
        // why names start with Bob_Ann_ although his seat comes second.
        players.AddFromLobby(Person(11, "Ann", 0));
        players.AddFromLobby(Person(22, "Bob", 1));
        players.SetMyId(22);
        players.SetFirstMoveSeat(0);
        players.SetSeatToMove(1);
        // Comes after both players are seated: seat 0, Ann, gets side 0 and Bob side 1.
        players.AssignSides(0);
        times.SetTimes(1200, 60, 10);

        diagram.ResetGame();
        diagram.SetupPosition(-1);
        // Each move is added at the current position, so the second continues the first and the
        // game reads 32-28 19-23.
        diagram.AddMove(
            MoveRecord{.from = 32, .to = 28, .side = 0, .pieceKind = 6, .moveNumber = 1, .clock = 4},
            diagram.Current());
        diagram.AddMove(
            MoveRecord{.from = 19, .to = 23, .side = 1, .pieceKind = 6, .moveNumber = 1, .clock = 9},
            diagram.Current());

        folder = table.folders().dataHome() + "/saves/";
        // A save folder passed in by name is not created by the manager, so it has to exist before
        // a test saves.
        QDir().mkpath(folder);
    }

    TableContext& ctx() { return table.context(); }
    test::ScriptedPrompter& script() { return table.prompter(); }
    // For a finished game, savetype 1 saves without asking, 2 asks first, and 0 or 3 does nothing.
    // Each call gives a new manager, so what one manager saved reaches the next only through the
    // files.
    CResumeManager Manager(std::int16_t savetype = 1) { return Manager(savetype, folder); }
    CResumeManager Manager(std::int16_t savetype, const QString& saveFolder) {
        return CResumeManager({savetype, saveFolder}, ctx(), players, times, ResumeParts{&diagram, {}, {}});
    }
    // Hidden files count too, so a leftover temporary file would break the comparisons.
    QStringList Files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }
    GameRecord ReadBack(const QString& path) {
        RecordResult<GameRecord> r = ReadRecordFile(path);
        EXPECT_TRUE(r) << path.toStdString();
        // An unreadable file is reported above, and the blank record lets the test go on to its
        // own comparison instead of using a missing value.
        return r ? std::move(r).value() : GameRecord{};
    }
    // A missing index gives no bytes at all, which differs from the two-byte index of an empty
    // list.
    QByteArray IndexBytes() {
        QFile f(folder + kIndexFileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Must stay the first member: players and typing are built from it and have to be destroyed
    // before it.
    test::TestTable table;
    CPlayerManager players{table.context()};
    CPlayerTimeControl times;
    CDraughtsDiagram diagram{Dimension10x10()};
    TypingPrompter typing{table.prompter()};
    QString folder;
    // The name of a save at the fixture's local time, saver first. The 42 seconds do not appear in
    // it.
    const QString automatic = QStringLiteral("Bob_Ann_240315_0905.dra");
};

TEST_F(ResumeManagerTest, RecordComesFromTheLiveTableWithTheSaverFirst) {
    const auto record = Manager().BuildRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->version, kRecordVersion);
    EXPECT_EQ(record->subtype, 1);
    EXPECT_EQ(record->saverSeat, 1);
    EXPECT_EQ(record->tickStamp, 123456u);
    EXPECT_EQ(record->seatCount, 2);
    // Names, ids and sides are stored with the saver first, not in seat order: Bob, id 22, side 1,
    // then Ann, id 11, side 0.
    EXPECT_EQ(record->names, (std::array<std::string, 2>{"Bob", "Ann"}));
    EXPECT_EQ(record->userIds, (std::array<std::uint32_t, 2>{22, 11}));
    EXPECT_EQ(record->sides, (std::array<std::int16_t, 2>{1, 0}));
    EXPECT_EQ(record->bottomSide, 1);
    EXPECT_EQ(record->firstMoveSide, 0);
    EXPECT_EQ(record->turnSide, 1);
    // Unlike the names, these go by seat: Bob's three take-backs stand at index 1, his seat,
    // although he is entry 0 above.
    EXPECT_EQ(record->takeBackCounts, (std::array<std::int16_t, 2>{0, 3}))
        << "the local count in his seat's field";
    EXPECT_EQ(record->totalTime, 1200);
    EXPECT_EQ(record->moveTime, 60);
    EXPECT_EQ(record->moveAllowance, 10);
    EXPECT_EQ(record->moves, diagram.Moves());
}

TEST_F(ResumeManagerTest, NothingIsSavedOutsidePlayingAndGameOver) {
    for (std::int16_t state : {0, 1, 4}) {
        test::TableSetUp(ctx()).State(static_cast<TableState>(state));
        for (SaveMode mode : {SaveAdjourned, SaveFinished, SaveAs}) {
            Manager().SaveGame(mode);
        }
    }
    EXPECT_TRUE(Files().isEmpty());
    // The refusal is silent: neither a question nor a failure message appears.
    EXPECT_TRUE(script().prompts().empty());
}

TEST_F(ResumeManagerTest, AutomaticSavesInOneMinuteShareAPathAndTheLastOneStays) {
    test::TableSetUp(ctx()).State(TableState::kGameOver);
    Manager(1).SaveGame(SaveFinished);
    // The third move marks the second save, so the move count read below tells which of the two
    // the file holds.
    diagram.AddMove(MoveRecord{.from = 28, .to = 19, .side = 0, .pieceKind = 6, .moveNumber = 2},
                    diagram.Current());
    // Seventeen seconds after the first save but in the same minute, so both saves get the same
    // path.
    table.clock().setLocalTime(QDateTime(QDate(2024, 3, 15), QTime(9, 5, 59)));
    Manager(1).SaveGame(SaveFinished);
    EXPECT_EQ(Files(), QStringList{automatic});
    EXPECT_EQ(ReadBack(folder + automatic).moves.size(), 3u);
    EXPECT_TRUE(script().prompts().empty()) << "an automatic save asks nothing";
}

TEST_F(ResumeManagerTest, FinishedGameAsksWhenTheSettingSaysSo) {
    // Refused at the question: nothing more is asked.
    script().answerBox(Answer::No);
    Manager(2).SaveGame(SaveFinished);
    ASSERT_EQ(script().prompts().size(), 1u);
    EXPECT_EQ(script().prompts()[0].text, "本局游戏结束，您要保存棋局么？");

    // Saved: the dialog suggests prefix + stamp in the save folder; a name without extension gets ".dra".
    script().clear();
    script().answerBox(Answer::Yes);
    script().answerPath(folder + "mine");
    Manager(2).SaveGame(SaveFinished);
    ASSERT_EQ(script().prompts().size(), 2u);
    const Prompt& chooser = script().prompts()[1];
    EXPECT_EQ(chooser.kind, Prompt::Kind::SaveFile);
    EXPECT_EQ(chooser.fileName, automatic);
    EXPECT_EQ(chooser.folder, folder);
    EXPECT_EQ(ReadBack(folder + "mine.dra").names[0], "Bob");

    // Cancelled or empty: nothing; savetype 3 or another value: not even the question.
    script().clear();
    script().answerBox(Answer::Yes);
    // The file dialog can end without a path in two ways, by being cancelled or by returning an
    // empty name. Both come after a Yes and must write nothing.
    script().answerPath(std::nullopt);
    Manager(2).SaveGame(SaveFinished);
    script().answerBox(Answer::Yes);
    script().answerPath(QString());
    Manager(2).SaveGame(SaveFinished);
    // The prompts so far are counted here, so any prompt from the next two saves would change the
    // number.
    const auto asked = script().prompts().size();
    Manager(3).SaveGame(SaveFinished);
    Manager(0).SaveGame(SaveFinished);
    EXPECT_EQ(script().prompts().size(), asked);
    // Only the file from the one completed save is there, although the question was answered Yes
    // three times.
    EXPECT_EQ(Files(), QStringList{"mine.dra"});
}

TEST_F(ResumeManagerTest, SaveAsSuggestsThePrefixOnly) {
    script().answerPath(folder + "kept.dra");
    // Savetype 3, which keeps a finished game from being saved, has no say here: the user asked
    // for this save, and only the path is requested.
    Manager(3).SaveGame(SaveAs);
    ASSERT_EQ(script().prompts().size(), 1u);
    // Without a stamp the suggestion stays the same from one save to the next, unlike the one for
    // a finished game.
    EXPECT_EQ(script().prompts()[0].fileName, "Bob_Ann_.dra");
    EXPECT_EQ(ReadBack(folder + "kept.dra"), *Manager().BuildRecord());
}

TEST_F(ResumeManagerTest, AnEmptySeatMetWhileCollectingFailsTheSave) {
    ctx().Lobby.seatCount = 3; // the third seat is empty; two seats are all a record holds anyway
    for (SaveMode mode : {SaveAdjourned, SaveFinished, SaveAs}) {
        Manager().SaveGame(mode);
    }
    // One message for each mode. The adjournment fails before its name dialog, whose text would
    // otherwise be in the list.
    EXPECT_EQ(script().texts(), (QStringList{"保存失败", "保存失败", "保存失败"}));
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(ResumeManagerTest, AdjournmentAsksTheNameAndWritesIndexAndRecord) {
    // An empty name is refused and asked again; "确定" takes the field's text.
    typing.typed = {"", "evening game"};
    script().answerDialog(CDialogInput::kCommandOk);
    script().answerDialog(CDialogInput::kCommandOk);
    Manager().SaveGame(SaveAdjourned);
    ASSERT_EQ(script().texts(), (QStringList{"封盘名：", "棋局名称不合法！", "封盘名："}));
    EXPECT_EQ(script().prompts()[0].dialogName, "CDialogInput");

    const QString path = folder + automatic;
    EXPECT_EQ(ReadBack(path), *Manager().BuildRecord());
    // One entry in the index: a count of 1, then kind 1, two seats, the full path, the typed name
    // and the version. The typed name appears here only; the file itself is named after the
    // players and the time.
    EXPECT_EQ(IndexBytes().toHex(' '), (Bytes()
                                            .i16(1)
                                            .i16(1)
                                            .i16(2)
                                            .str(path.toStdString())
                                            .str("evening game")
                                            .version11()
                                            .data()
                                            .toHex(' ')));

    // Closed another way, the dialog keeps the prefix; the new entry goes at the end.
    table.clock().setLocalTime(QDateTime(QDate(2024, 3, 15), QTime(21, 0)));
    // Nothing is typed or scripted this time, so the dialog does not end with OK. The manager is a
    // new one, so the first entry can survive only if the index is read before it is written
    // again.
    Manager().SaveGame(SaveAdjourned);
    auto manager = Manager();
    manager.LoadIndex();
    ASSERT_EQ(manager.Entries().size(), 2u);
    EXPECT_EQ(manager.Entries()[1].displayName, "Bob_Ann_");
    EXPECT_EQ(manager.Entries()[1].recordPath, folder + "Bob_Ann_240315_2100.dra");
}

TEST_F(ResumeManagerTest, WithoutTheLocalPlayersSeatThePrefixIsEmptyAndNoNameIsAsked) {
    // A table whose seat count the lobby never gave collects no players, so nothing fails on the way.
    ctx().Lobby.seatCount = 0;
    // No seated player has id 999, so there is no saver whose name could start the prefix.
    players.SetMyId(999);

    EXPECT_EQ(Manager().MakeGameName(true), QString());
    Manager().SaveGame(SaveAdjourned);
    // With an empty prefix the adjournment skips the name dialog and goes straight to saving.
    EXPECT_TRUE(script().prompts().empty());
    // The prefix drops out completely, leaving the bare stamp with no underscore in front.
    EXPECT_TRUE(QFile::exists(folder + "240315_0905.dra"));
    auto manager = Manager();
    manager.LoadIndex();
    ASSERT_EQ(manager.Entries().size(), 1u);
    EXPECT_EQ(manager.Entries()[0].displayName, "");
}

TEST_F(ResumeManagerTest, AnIndexThatCannotBeWrittenStopsTheAdjournment) {
    const QString missing = table.folders().root() + "/no/such/folder/";
    CResumeManager manager = Manager(1, missing);
    manager.SaveGame(SaveAdjourned);
    // The failed save must not create the missing folders on its way.
    EXPECT_FALSE(QDir(table.folders().root() + "/no").exists());
    EXPECT_EQ(script().texts(), (QStringList{"封盘名：", "保存失败"})) << "the name dialog, then the failure";
}

TEST_F(ResumeManagerTest, AFolderGbkCannotHoldKeepsTheAdjournedGame) {
    const QString german = folder + QString::fromUtf8("jörg/Spiele/");
    ASSERT_TRUE(QDir().mkpath(german));
    CResumeManager({1, german}, ctx(), players, times, ResumeParts{&diagram, {}, {}}).SaveGame(SaveAdjourned);
    EXPECT_EQ(script().texts(), QStringList{"封盘名："}) << "no failure";
    // A second manager on the same folder, so the path below comes from the index file and not
    // from the memory of the one that saved.
    CResumeManager reader({1, german}, ctx(), players, times, ResumeParts{&diagram, {}, {}});
    reader.LoadIndex();
    ASSERT_EQ(reader.Entries().size(), 1u);
    EXPECT_EQ(reader.Entries()[0].recordPath, german + automatic);
    const RecordResult<GameRecord> loaded = reader.LoadRecord(reader.Entries()[0].recordPath);
    ASSERT_TRUE(loaded);
    // The table has not changed since the save, so a record built now must equal the one loaded.
    EXPECT_EQ(*loaded, *Manager().BuildRecord());
}

TEST_F(ResumeManagerTest, EntriesOfAnotherVersionVanishAtTheNextRewriteAndTheLastDeletionLeavesCountZero) {
    {
        QFile f(folder + kIndexFileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two entries written by hand: the first carries version 1.0, the second the current 1.1.
        f.write(Bytes()
                    .i16(2)
                    .i16(1)
                    .i16(2)
                    .str("/old.dra")
                    .str("old")
                    .raw({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})
                    .i16(1)
                    .i16(2)
                    .str("/cur.dra")
                    .str("cur")
                    .version11());
    }
    auto manager = Manager();
    manager.LoadIndex();
    ASSERT_EQ(manager.Entries().size(), 1u);
    ResumeEntry unknown;
    unknown.recordPath = "/nothing.dra";
    manager.RemoveEntry(unknown); // matches nothing, rewrites all the same
    // The count is down to 1 and the old entry's bytes are gone: reading had dropped it, and the
    // rewrite stores only what was read.
    EXPECT_EQ(IndexBytes(),
              Bytes().i16(1).data() + Bytes().i16(1).i16(2).str("/cur.dra").str("cur").version11().data());
    manager.RemoveEntry(manager.Entries()[0]);
    // Removing the last entry does not delete the file; a count of zero stays behind.
    EXPECT_EQ(IndexBytes(), Bytes().i16(0).data());
    EXPECT_TRUE(manager.Entries().empty());
}

TEST_F(ResumeManagerTest, MissingIndexLeavesTheListAlone) {
    auto manager = Manager();
    manager.LoadIndex();
    EXPECT_TRUE(manager.Entries().empty());
    EXPECT_EQ(manager.IndexPath(), folder + "resumesChnManager.dat");
}

TEST_F(ResumeManagerTest, SaveFolderWithoutSeparatorStillHoldsTheFiles) {
    // The last character cut off is the slash; the manager puts it back, so file names can simply
    // be appended to the folder.
    CResumeManager manager = Manager(1, folder.chopped(1));
    EXPECT_EQ(manager.SaveFolder(), folder);
    CResumeManager byDefault = Manager(1, QString());
    EXPECT_EQ(byDefault.SaveFolder(), table.folders().dataHome() + "/tavlero/");
    // The default folder is created when missing, unlike a folder given by name.
    EXPECT_TRUE(QDir(byDefault.SaveFolder()).exists());
}

TEST_F(ResumeManagerTest, NicknamesCannotLeadTheFileOutOfTheSaveFolder) {
    players.GetSeated(0)->nickname = "../../x";
    Manager(1).SaveGame(SaveFinished);
    // The slashes in ../../x become underscores and the dots stay, so the nickname is only part of
    // one file name and not a path.
    EXPECT_EQ(Files(), QStringList{"Bob_.._.._x_240315_0905.dra"});
}

class LoadRecordTest : public ResumeManagerTest {
protected:
    // Every call writes to the same path and replaces the record stored before, so a test loads
    // each one before storing the next.
    QString Stored(const GameRecord& r) {
        const QString path = folder + "stored.dra";
        EXPECT_TRUE(WriteRecordFile(path, r));
        return path;
    }
};

TEST_F(LoadRecordTest, RefusalsAndTheirMessages) {
    auto manager = Manager();
    EXPECT_EQ(manager.LoadRecord(folder + "absent.dra").error(), RecordError::kCannotOpen);

    QFile broken(folder + "broken.dra");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The first name claims 40 bytes and only five follow, so the length is refused.
    broken.write(Bytes().version11().i16(1).u8(40).text("short"));
    broken.close();
    EXPECT_EQ(manager.LoadRecord(folder + "broken.dra").error(), RecordError::kLengthPastEnd);
    // Neither a missing nor a damaged file brings up a message; the caller learns of it only
    // through the error.
    EXPECT_TRUE(script().prompts().empty());

    GameRecord newer = *Manager().BuildRecord();
    // The next double above 1.1. Any other version gets the same message about a version too low,
    // even one that is higher.
    newer.version = 1.1000000000000003;
    EXPECT_EQ(manager.LoadRecord(Stored(newer)).error(), RecordError::kWrongVersion);
    EXPECT_EQ(script().texts(), QStringList{"文件版本太低,无法进行续盘!"});
}

TEST_F(LoadRecordTest, MovesTheRulesDoNotAllowMakeTheRecordUnreadable) {
    const GameRecord played = *Manager().BuildRecord();
    auto manager = Manager();
    // The untouched game has to load first, so the refusals below can be put down to the one
    // changed move.
    ASSERT_TRUE(manager.LoadRecord(Stored(played))) << "32-28 19-23 is a game";

    struct Case {
        const char* what;
        std::size_t move;
        MoveRecord changed;
    };
    const MoveRecord first = played.moves[0];
    // The values are from, to, side, piece kind, route index, move number and clock. A man on 32
    // cannot reach 22 in one step. A plain move has one route, so index 1 is past the end. 31-27
    // would be side 0's second move in a row. In the last case 28 holds the man side 0 has just
    // played there, not a piece of side 1.
    const Case cases[] = {
        {"a square the man cannot reach", 0, MoveRecord{first.from, 22, 0, 6, 0, 1, 4}},
        {"a route index past the routes", 0, MoveRecord{first.from, first.to, 0, 6, 1, 1, 4}},
        {"the same side twice", 1, MoveRecord{31, 27, 0, 6, 0, 1, 9}},
        {"the other side's piece", 1, MoveRecord{28, 23, 1, 6, 0, 1, 9}},
    };
    for (const Case& c : cases) {
        GameRecord damaged = played;
        damaged.moves[c.move] = c.changed;
        EXPECT_EQ(manager.LoadRecord(Stored(damaged)).error(), RecordError::kIllegalMove) << c.what;
    }
    EXPECT_TRUE(script().prompts().empty());
}

TEST_F(LoadRecordTest, OnlineTheIdsFitThePlayersSeatedNow) {
    struct Case {
        std::uint32_t stored0, stored1, loaded0, loaded1;
    };
    // Ann (11) sits in seat 0, Bob (22) in seat 1.
    const Case cases[] = {
        {22, 99, 22, 11}, // entry 0 is here: entry 1 is the other one
        {11, 11, 11, 22},
        {99, 11, 22, 11}, // only entry 1 is here
        {98, 99, 11, 22}, // neither: seat order
    };
    for (const Case& c : cases) {
        GameRecord stored = *Manager().BuildRecord();
        stored.userIds = {c.stored0, c.stored1};
        const RecordResult<GameRecord> out = Manager().LoadRecord(Stored(stored));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->userIds, (std::array<std::uint32_t, 2>{c.loaded0, c.loaded1}))
            << c.stored0 << "," << c.stored1;
    }
}

TEST_F(LoadRecordTest, InReviewThePlaceholdersTakeTheNamesOfTheirSides) {
    GameRecord stored = *Manager().BuildRecord(); // Bob (side 1) in entry 0, Ann (side 0) in entry 1
    // The character 白 takes two bytes in GBK, so a cut by bytes alone could leave half of it.
    const std::string longName = std::string(32, 'a') + "\xB0\xD7"; // 34 bytes; cut before 白
    stored.names[1] = longName;

    // The review's placeholders take the two seats.
    ctx().OfflineReview = true;
    players.AddFromLobby(Person(1000, "白方", 0));
    players.AddFromLobby(Person(1001, "黑方", 1));
    players.SetMyId(1000);
    players.SetFirstMoveSeat(0);
    // Sides are given out again for the new players: seat 0, id 1000, gets side 0 and id 1001 side
    // 1.
    players.AssignSides(0);

    const RecordResult<GameRecord> out = Manager().LoadRecord(Stored(stored));
    ASSERT_TRUE(out);
    // Matching goes by side, not by seat or entry: Bob's entry 0 played side 1, so it gets id 1001
    // and that placeholder takes his name.
    EXPECT_EQ(out->userIds, (std::array<std::uint32_t, 2>{1001, 1000}));
    EXPECT_EQ(players.FindById(1001)->nickname, "Bob");
    EXPECT_EQ(players.FindById(1000)->nickname, std::string(32, 'a'));
}

} // namespace
} // namespace tavlero
