// The program's prompter shows real Qt dialogs; here a queued call plays the user and presses a button of
// whatever modal box is open.
#include "platform/widgets/widget_prompter.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace tavlero::platform {
namespace {

struct Seen {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Presses `button` of the next modal box (or rejects it like Escape when button is NoButton).
void PressLater(QMessageBox::StandardButton button, Seen& seen) {
    QTimer::singleShot(0, [button, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->text(), box->windowTitle(), box->icon()};
        if (button == QMessageBox::NoButton) {
            box->reject();
        } else {
            box->button(button)->click();
        }
    });
}

TEST(WidgetPrompter, ShowsTheBoxAsAskedAndMapsTheAnswer) {
    test::EnsureQtApp();
    WidgetPrompter prompter;
    Seen seen;
    PressLater(QMessageBox::Cancel, seen);
    EXPECT_EQ(prompter.messageBox(QString::fromUtf8("对方断线了，您确定不再等待一会了么？"), "skin title",
                                  MessageIcon::Question, MessageButtons::OkCancel),
              Answer::Cancel);
    EXPECT_EQ(seen.text, QString::fromUtf8("对方断线了，您确定不再等待一会了么？"));
    EXPECT_EQ(seen.title, "skin title");
    EXPECT_EQ(seen.icon, QMessageBox::Question);

    PressLater(QMessageBox::Yes, seen);
    EXPECT_EQ(prompter.messageBox("q", "t", MessageIcon::None, MessageButtons::YesNo), Answer::Yes);
}

TEST(WidgetPrompter, ABoxClosedWithoutAButtonAnswersItsSafeChoice) {
    test::EnsureQtApp();
    WidgetPrompter prompter;
    Seen seen;
    PressLater(QMessageBox::NoButton, seen);
    EXPECT_EQ(prompter.messageBox("a", "t", MessageIcon::Information, MessageButtons::OkCancel),
              Answer::Cancel);
    PressLater(QMessageBox::NoButton, seen);
    EXPECT_EQ(prompter.messageBox("b", "t", MessageIcon::Information, MessageButtons::Ok), Answer::Ok);
}

} // namespace
} // namespace tavlero::platform
