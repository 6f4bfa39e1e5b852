// The settings file and the settings dialog.
#include "skin/settings.h"
#include "skin/dialog/settings_dialog.h"
#include "tests/support/test_table.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace tavlero {
namespace {

// Checks that the table's settings survive the way to their file and back, and that the dialog
// changes them at the right moment. The fixture places the settings and save folders under the
// test table's root, where the tests write and read the file raw. m_table also records the prompts
// and sounds, which the tested functions reach without being handed them, so it must exist while
// they run. The dialog tests click controls and end with finishModal: IDOK carries the choices
// into m_settings and the file, IDCANCEL drops them, and the folder button stores its folder at
// once.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        const std::string root = m_table.folders().root().toStdString();
        // Each folder ends in a slash because file names are appended directly. /Game/Table/ is
        // the program folder and need not exist: the tests compare text built from it, such as the
        // default /Game/style/picture1.dll.
        m_places = {root + "/config/tavlero/", "/Game/Table/", root + "/data/tavlero/"};
    }
    std::string FilePath() const { return m_places.settingsFolder + "ZUVuzuviraDaru.ini"; }
    void WriteFile(const std::string& text) {
        // A file stream does not create missing folders, so the folder is made first; mkpath also
        // succeeds when it is already there.
        QDir().mkpath(QString::fromStdString(m_places.settingsFolder));
        std::ofstream(FilePath(), std::ios::binary) << text;
    }
    std::string ReadFile() const {
        std::ifstream in(FilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    test::TestTable m_table;
    SettingsPlaces m_places;
    TableSettings m_settings; // the table's, as the dialog and the sounds read them
};

TEST_F(SettingsTest, WithoutAFileEveryValueKeepsItsStartValue) {
    TableSettings s;
    // With no file even the two paths stay empty. Their defaults come in when a file is read that
    // leaves them empty or out, as the next test shows.
    LoadSettings(s, m_places);
    EXPECT_EQ(s.sound, 1);
    EXPECT_EQ(s.showontop, 0);
    EXPECT_EQ(s.shownumber, 0);
    EXPECT_EQ(s.savetype, 1);
    EXPECT_EQ(s.manualpath, "");
    EXPECT_EQ(s.dllfilename, "");
    EXPECT_EQ(s.tableback, 1);
}

TEST_F(SettingsTest, ReadsTheFileAndFillsEmptyPathsWithTheDefaults) {
    const struct {
        const char* name;
        const char* file;
        const char* manualpath;
        const char* dllfilename;
    } cases[] = {
        {"empty values", "[ZUVuzuviraDaru]\r\nmanualpath=\r\ndllfilename=\r\n", "data",
         "/Game/style/picture1.dll"},
        {"missing keys", "[ZUVuzuviraDaru]\r\n", "data", "/Game/style/picture1.dll"},
        {"taken unchanged", "[ZUVuzuviraDaru]\r\nmanualpath=/games\r\ndllfilename=/x.dll\r\n", "/games",
         "/x.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.file);
        TableSettings s;
        LoadSettings(s, m_places);
        // "data" marks the rows that expect the save folder, whose path is known only at run time.
        EXPECT_EQ(s.manualpath, std::string(c.manualpath) == "data" ? m_places.saveFolder : c.manualpath);
        EXPECT_EQ(s.dllfilename, c.dllfilename);
    }
}

TEST_F(SettingsTest, AFolderGbkCannotHoldIsStoredSoThatItReadsBackAsItself) {
    const QString german = QString::fromUtf8("/home/jörg/Spiele/");
    const QString chinese = QString::fromUtf8("/home/u/棋谱/");
    EXPECT_EQ(SettingsBytes(chinese), "/home/u/\xC6\xE5\xC6\xD7/") << "GBK whenever GBK holds it";
    // GBK has no ö, so this path is stored in another form, and SettingsText has to recognise that
    // form from the bytes alone.
    EXPECT_EQ(SettingsText(SettingsBytes(german)), german);

    TableSettings s;
    s.manualpath = SettingsBytes(german);
    ASSERT_TRUE(SaveSettings(s, m_places, QStringLiteral("国际跳棋")));
    TableSettings back;
    LoadSettings(back, m_places);
    EXPECT_EQ(SettingsText(back.manualpath), german);

    // The default folder of a user whose home GBK cannot hold.
    WriteFile("[ZUVuzuviraDaru]\r\nmanualpath=\r\n");
    // The empty manualpath just written makes LoadSettings fall back to saveFolder. That folder is
    // given in UTF-8, where C3 B6 is ö, and must still read as itself through SettingsText.
    SettingsPlaces places = m_places;
    places.saveFolder = "/home/j\xC3\xB6rg/.local/share/tavlero/";
    TableSettings fresh;
    LoadSettings(fresh, places);
    EXPECT_EQ(SettingsText(fresh.manualpath), QString::fromUtf8("/home/jörg/.local/share/tavlero/"));
}

TEST_F(SettingsTest, ReadsEveryValue) {
    WriteFile("[ZUVuzuviraDaru]\nsound=0\nshowontop=1\nshownumber=1\nsavetype=70000\ntableback=-2\n");
    TableSettings s;
    LoadSettings(s, m_places);
    EXPECT_EQ(s.sound, 0);
    EXPECT_EQ(s.showontop, 1);
    EXPECT_EQ(s.shownumber, 1);
    // 70000 - 65536 leaves 4464; loading does not limit savetype to the dialog's choices.
    EXPECT_EQ(s.savetype, static_cast<std::int16_t>(70000)); // kept in 16 bits
    EXPECT_EQ(s.tableback, -2);
}

TEST_F(SettingsTest, TheLowTimeWarningIsReadWithinZeroToAnHour) {
    // Values out of range move to the nearer end, so -5 gives 0 and 99999 gives 3600; they do not
    // fall back to the start value of 10.
    for (const auto& [text, expected] : {std::pair{"25", 25}, std::pair{"0", 0}, std::pair{"-5", 0},
                                         std::pair{"99999", 3600}}) {
        WriteFile(std::string("[ZUVuzuviraDaru]\nlowtime=") + text + "\n");
        TableSettings s;
        LoadSettings(s, m_places);
        EXPECT_EQ(s.lowtime, expected) << text;
    }
}

TEST_F(SettingsTest, WritesTheWholeFileWithCrLf) {
    // Only the paths are set here, so the other values in the expected text are start values. A
    // new key, another order or a changed start value alters that text.
    TableSettings s;
    s.manualpath = "/home/u/records/";
    s.dllfilename = "/Game/style/picture1.dll";
    ASSERT_TRUE(SaveSettings(s, m_places, QStringLiteral("国际跳棋")));
    EXPECT_EQ(ReadFile(),
              "[ZUVuzuviraDaru]\r\nsound=1\r\nshowontop=0\r\nshownumber=0\r\nsavetype=1\r\n"
              "manualpath=/home/u/records/\r\ndllfilename=/Game/style/picture1.dll\r\ntableback=1\r\nlowtime=10\r\n");
    TableSettings back;
    LoadSettings(back, m_places);
    EXPECT_EQ(back.manualpath, s.manualpath);
    EXPECT_TRUE(m_table.prompter().prompts().empty());
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenIsReported) {
    // A plain file where the settings folder should be.
    std::ofstream(m_table.folders().root().toStdString() + "/blocker") << "x";
    // A path that runs through a plain file can be neither created nor opened, even by a user
    // whose rights override file permissions.
    m_places.settingsFolder = m_table.folders().root().toStdString() + "/blocker/";
    TableSettings s;
    EXPECT_FALSE(SaveSettings(s, m_places, QStringLiteral("皮肤标题")));
    ASSERT_EQ(m_table.prompter().prompts().size(), 1u);
    EXPECT_EQ(m_table.prompter().prompts()[0].title, QStringLiteral("皮肤标题"));
    EXPECT_EQ(m_table.prompter().prompts()[0].text,
              QString::fromUtf8(" 文件(%1)无法保存 ！").arg(QString::fromStdString(m_places.settingsFolder)));
}

TEST_F(SettingsTest, TableSoundsFollowTheSoundSetting) {
    PlayTableSound(m_settings, 504);
    m_settings.sound = 0;
    // Sound 504 went out under the start value 1; 501 is asked for with the setting at 0 and must
    // leave no trace.
    PlayTableSound(m_settings, 501);
    EXPECT_EQ(m_table.sound().played(), std::vector<int>{504});
}

class SettingsDialogTest : public SettingsTest {
protected:
    bool Checked(CDialogSet& d, int id) { return d.Control(id)->isChecked(); }
};

TEST_F(SettingsDialogTest, OpensWithTheValuesAndStoresThemOnConfirm) {
    // Both values differ from their start values, 1 and 0, so the checked controls can only come
    // from m_settings. A savetype of 2 selects kAsk.
    m_settings.savetype = 2;
    m_settings.shownumber = 1;
    QWidget window;
    CDialogSet dialog(m_settings, QStringLiteral("国际跳棋"), &window, nullptr, m_places);
    EXPECT_TRUE(Checked(dialog, CDialogSet::kSound));
    EXPECT_FALSE(Checked(dialog, CDialogSet::kOnTop));
    EXPECT_TRUE(Checked(dialog, CDialogSet::kNumbers));
    EXPECT_TRUE(Checked(dialog, CDialogSet::kAsk));

    EXPECT_EQ(dialog.LowTimeBox()->value(), 10);
    dialog.LowTimeBox()->setValue(30);
    // These clicks change the controls alone. The close box leaves m_settings as it was, and the
    // later IDOK on the same dialog stores the choices still held there, with kNever as 3.
    dialog.Control(CDialogSet::kNever)->click();
    dialog.Control(CDialogSet::kSound)->click();
    dialog.Control(CDialogSet::kNumbers)->click();
    EXPECT_EQ(m_table.prompter().runModal(dialog),
              CDialogSet::IDCANCEL);      // the script's default: the close box
    EXPECT_EQ(m_settings.savetype, 2);    // closed: nothing changed

    EXPECT_EQ(dialog.finishModal(CDialogSet::IDOK), CDialogSet::IDOK);
    EXPECT_EQ(m_settings.savetype, 3);
    EXPECT_EQ(m_settings.sound, 0);
    EXPECT_EQ(m_settings.shownumber, 0);
    EXPECT_NE(ReadFile().find("savetype=3\r\n"), std::string::npos);
    EXPECT_EQ(m_settings.lowtime, 30);
    EXPECT_NE(ReadFile().find("lowtime=30\r\n"), std::string::npos);
    // The on-top choice did not change, so the window was left alone.
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // The window was never shown. Switching on-top leaves it visible, as a later test checks, so a
    // hidden window means that step was skipped.
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SettingsDialogTest, EveryTextFitsAndNothingOverlapsAtTheFontsInUse) {
    QWidget window;
    CDialogSet dialog(m_settings, QStringLiteral("国际跳棋"), &window, nullptr, m_places);
    dialog.show();
    QDir().mkpath(TAVLERO_SKIN_SHOTS);
    dialog.grab().save(QStringLiteral(TAVLERO_SKIN_SHOTS "/settings-dialog.png"));
    EXPECT_TRUE(dialog.windowTitle().trimmed().isEmpty()) << "no caption text";
    EXPECT_FALSE(dialog.windowTitle().isEmpty()) << "an empty title shows the program's name";

    const QRect inside = dialog.rect();
    std::vector<QWidget*> controls;
    // Direct children only: the line edit inside the spin box lies over its parent and would count
    // as an overlap. Group boxes are left out of the pair check for the same reason, as they
    // surround their options.
    for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(inside.contains(w->geometry())) << w->metaObject()->className();
        if (qobject_cast<QGroupBox*>(w) == nullptr) {
            controls.push_back(w);
        }
    }
    for (QWidget* w : controls) {
        // QPushButton is tried before its base class QAbstractButton; otherwise push buttons would
        // be measured against the style's size hint.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            // A push button's text with room for its frame; the style's minimum width does not matter.
            const QFontMetrics metrics = push->fontMetrics();
            EXPECT_GE(push->width(), metrics.horizontalAdvance(push->text()) + 8)
                << push->text().toStdString();
            EXPECT_GE(push->height(), metrics.height() + 4) << push->text().toStdString();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Check boxes and radio buttons: the indicator and the whole text.
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            EXPECT_GE(button->height(), button->sizeHint().height()) << button->text().toStdString();
        }
        for (QWidget* other : controls) {
            EXPECT_TRUE(other == w || !w->geometry().intersects(other->geometry()))
                << w->metaObject()->className() << " over " << other->metaObject()->className();
        }
    }
    // The options sit inside their groups' contents, below the titles.
    const auto groups = dialog.findChildren<QGroupBox*>();
    // A wrong count must stop the test, as both groups are indexed below. Which one is groups[0]
    // depends on the order of the dialog's children.
    ASSERT_EQ(groups.size(), 2);
    // contentsRect is in the group's own coordinates, while the options' geometry is in the
    // dialog's. A group at (10, 20) with contents from (1, 15) therefore gives a rectangle from
    // (11, 35).
    const auto contents = [](QGroupBox* g) { return g->contentsRect().translated(g->pos()); };
    for (int id : {CDialogSet::kSound, CDialogSet::kOnTop, CDialogSet::kNumbers}) {
        EXPECT_TRUE(contents(groups[0]).contains(dialog.Control(id)->geometry())) << id;
    }
    for (int id : {CDialogSet::kAuto, CDialogSet::kAsk, CDialogSet::kNever, CDialogSet::kSaveFolder}) {
        EXPECT_TRUE(contents(groups[1]).contains(dialog.Control(id)->geometry())) << id;
    }
}

TEST_F(SettingsDialogTest, ASaveTypeOutsideOneToThreeSelectsNothingAndIsKept) {
    for (const std::int16_t value : {0, 4}) {
        m_settings.savetype = value;
        CDialogSet dialog(m_settings, QStringLiteral("国际跳棋"), nullptr, nullptr, m_places);
        for (int id : {CDialogSet::kAuto, CDialogSet::kAsk, CDialogSet::kNever}) {
            EXPECT_FALSE(Checked(dialog, id));
        }
        // Confirming with no radio button selected must leave the stored value alone and not turn
        // it into one of the three choices.
        dialog.finishModal(CDialogSet::IDOK);
        EXPECT_EQ(m_settings.savetype, value);
    }
}

TEST_F(SettingsDialogTest, SwitchingOnTopMovesTheWindowAndCancelChangesNothing) {
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    {
        CDialogSet dialog(m_settings, QStringLiteral("国际跳棋"), &window, nullptr, m_places);
        dialog.Control(CDialogSet::kOnTop)->click();
        dialog.Control(CDialogSet::kSound)->click();
        dialog.finishModal(CDialogSet::IDCANCEL);
        EXPECT_EQ(m_settings.showontop, 0);
        EXPECT_EQ(m_settings.sound, 1);
        EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    }
    // A new dialog starts from m_settings, where showontop is still 0 after the cancel, so a
    // single click switches it on.
    CDialogSet dialog(m_settings, QStringLiteral("国际跳棋"), &window, nullptr, m_places);
    dialog.Control(CDialogSet::kOnTop)->click();
    dialog.finishModal(CDialogSet::IDOK);
    EXPECT_EQ(m_settings.showontop, 1);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a widget when its window flags change, so it has to be shown again, and its size
    // must survive that.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry().size(), QSize(300, 200));
}

TEST_F(SettingsDialogTest, TheFolderBrowserStoresTheChosenFolderAtOnce) {
    CDialogSet dialog(m_settings, QStringLiteral("国际跳棋"), nullptr, nullptr, m_places);
    // The answer is set before the click, because the click opens the folder prompt and uses the
    // answer at once.
    m_table.prompter().answerPath(std::nullopt); // cancelled: nothing changes
    dialog.Control(CDialogSet::kSaveFolder)->click();
    EXPECT_EQ(m_settings.manualpath, "");
    EXPECT_EQ(ReadFile(), "");

    m_table.prompter().answerPath(QString::fromUtf8("/home/u/棋谱"));
    dialog.Control(CDialogSet::kSaveFolder)->click();
    // The chosen folder came without a final slash; one is added before it is stored, as in the
    // other folder settings.
    EXPECT_EQ(m_settings.manualpath, SettingsBytes(QString::fromUtf8("/home/u/棋谱/")));
    EXPECT_NE(ReadFile().find("manualpath=" + SettingsBytes(QString::fromUtf8("/home/u/棋谱/")) + "\r\n"),
              std::string::npos);
    m_table.prompter().answerPath(std::nullopt);
    dialog.Control(CDialogSet::kSaveFolder)->click();
    dialog.finishModal(CDialogSet::IDCANCEL); // the chosen folder stays chosen
    EXPECT_EQ(SettingsText(m_settings.manualpath), QString::fromUtf8("/home/u/棋谱/"));

    const auto& prompts = m_table.prompter().prompts();
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].kind, test::Prompt::Kind::BrowseFolder);
    EXPECT_EQ(prompts[0].title, QString::fromUtf8("棋谱保存位置"));
    EXPECT_EQ(prompts[0].folder, "/Game/Table/"); // empty manualpath: the program folder
    // The third prompt starts from the folder chosen in the second. Cancelled prompts are recorded
    // too, hence three.
    EXPECT_EQ(prompts[2].folder, QString::fromUtf8("/home/u/棋谱/"));
}

} // namespace
} // namespace tavlero
