// The person directory the magic-action and avatar managers share.
#include "players/person_directory.h"
#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

TEST(PersonDirectoryTest, KeepsThePeopleAndTheLocalPlayer) {
    test::ScriptedPrompter prompter;
    // The directory hands back the very pointers it was given, so both people are declared before
    // it and outlive it.
    PERSON a, b;
    a.id = 7;
    b.id = 9;
    PersonDirectory directory(prompter, QStringLiteral("table"));
    // Asking for the id before setMySelf returns 0 and raises one message box, titled with the
    // constructor's second argument. Once b is set, the same call returns 9 silently.
    EXPECT_EQ(directory.GetMySelfId(), 0u);
    ASSERT_EQ(prompter.texts(), QStringList{QString::fromUtf8("动作管理器没有调用setMySelf!")});
    EXPECT_EQ(prompter.prompts().front().title, QStringLiteral("table"));
    directory.AddToolPerson(&a);
    directory.setMySelf(&b);
    EXPECT_EQ(directory.FindPerson(7), &a);
    EXPECT_EQ(directory.FindPerson(8), nullptr);
    EXPECT_EQ(directory.GetMySelf(), &b);
    EXPECT_EQ(directory.GetMySelfId(), 9u);
    EXPECT_EQ(prompter.prompts().size(), 1u); // no second message
}

} // namespace
} // namespace tavlero
