/*
 * Tests a prompter that plays the user: answers are queued beforehand, a prompt takes a scripted
 * answer or falls back to a default, and the prompts are recorded for inspection. Message boxes,
 * modal dialogs and file choosers share one record, in the order they were raised. A small dialog
 * that raises a message box from its own finishing step covers nesting.
 */
#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

using platform::Answer;
using platform::MessageButtons;
using platform::MessageIcon;

// A dialog that asks a question of its own when its agree button is pressed.
class AskingDialog : public platform::ModalDialog {
public:
    explicit AskingDialog(platform::Prompter& prompter) : m_prompter(prompter) {}
    QString promptName() const override { return "CDialogVerify"; }
    QString promptText() const override {
        return QString::fromUtf8("不能连接服务器，游戏结束，您要保存棋局么？");
    }
    // The tests expect 8001 or 8002 from runModal, so a prompter that ran this instead of
    // finishModal would fail them.
    int execModal() override { return 0; }
    // Receives the command the prompter chose, and its return value becomes the result of
    // runModal. Command 8001 raises a box through the same prompter before returning; any other
    // command gives 8002.
    int finishModal(int command) override {
        pressed = command;
        if (command == 8001) {
            m_prompter.messageBox(QString::fromUtf8("已保存"), "t");
            return 8001;
        }
        return 8002; // the close box and refuse
    }
    int pressed = 0;

private:
    // Held by reference, so the prompter must outlive the dialog.
    platform::Prompter& m_prompter;
};

TEST(ScriptedPrompter, RecordsEveryTextAndGivesScriptedAnswersInOrder) {
    ScriptedPrompter p;
    // One answer for three boxes: the first uses it up, the other two fall back to their first
    // button, and no answer is left at the end.
    p.answerBox(Answer::Cancel);
    EXPECT_EQ(p.messageBox(QString::fromUtf8("对方断线了，您确定不再等待一会了么？"), "title",
                           MessageIcon::Question, MessageButtons::OkCancel),
              Answer::Cancel);
    // Unscripted: the first button.
    EXPECT_EQ(p.messageBox("b", "t", MessageIcon::None, MessageButtons::OkCancel), Answer::Ok);
    EXPECT_EQ(p.messageBox("c", "t", MessageIcon::None, MessageButtons::YesNoCancel), Answer::Yes);

    ASSERT_EQ(p.prompts().size(), 3u);
    EXPECT_EQ(p.prompts()[0].title, "title");
    EXPECT_EQ(p.prompts()[0].icon, MessageIcon::Question);
    EXPECT_EQ(p.prompts()[0].result, static_cast<int>(Answer::Cancel));
    EXPECT_EQ(p.texts(), (QStringList{QString::fromUtf8("对方断线了，您确定不再等待一会了么？"), "b", "c"}));
    EXPECT_EQ(p.unusedAnswers(), 0u);
}

TEST(ScriptedPrompter, DialogsAreFinishedThroughTheDialogItself) {
    ScriptedPrompter p;
    AskingDialog d(p);
    // Serves the first runModal only. The box raised inside that dialog has no scripted answer and
    // takes its default.
    p.answerDialog(8001);
    EXPECT_EQ(p.runModal(d), 8001);
    EXPECT_EQ(d.pressed, 8001);
    // Unscripted: the close box.
    EXPECT_EQ(p.runModal(d), 8002);
    EXPECT_EQ(d.pressed, platform::kCloseBox);

    // The dialog is recorded before the box it raised.
    ASSERT_EQ(p.prompts().size(), 3u);
    EXPECT_EQ(p.prompts()[0].kind, Prompt::Kind::Dialog);
    EXPECT_EQ(p.prompts()[0].dialogName, "CDialogVerify");
    EXPECT_EQ(p.prompts()[0].result, 8001);
    EXPECT_EQ(p.prompts()[1].text, QString::fromUtf8("已保存"));
    // Index 2 is the second runModal; the record runs dialog, its box, dialog.
    EXPECT_EQ(p.prompts()[2].result, 8002);
}

TEST(ScriptedPrompter, ChoosersReturnScriptedPathsAndCancelByDefault) {
    ScriptedPrompter p;
    p.answerPath(QString("/tmp/a.dra"));
    EXPECT_EQ(p.saveFile({"save", "/data", "x.dra", "*.dra", nullptr}), QString("/tmp/a.dra"));
    EXPECT_EQ(p.openFile({"open", "/data", "", "*.dra", nullptr}), std::nullopt);
    EXPECT_EQ(p.browseFolder("folder", "/data"), std::nullopt);
    ASSERT_EQ(p.prompts().size(), 3u);
    EXPECT_EQ(p.prompts()[0].fileName, "x.dra");
    // A chooser that was given a path is recorded with result 1.
    EXPECT_EQ(p.prompts()[0].result, 1);
    EXPECT_EQ(p.prompts()[2].kind, Prompt::Kind::BrowseFolder);
    EXPECT_TRUE(p.texts().isEmpty()); // choosers show no text of the table's
}

} // namespace
} // namespace tavlero::test
