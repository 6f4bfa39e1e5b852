/*
 * Checks how the current table context is found and nested: a scope object makes a new context the
 * current one, and its destruction puts the previous one back. Table state starts from the
 * defaults in a new scope, while installed services carry over unless the scope is given its own.
 * Compile-time checks pin down which fields outside code may assign.
 */
#include "platform/prompter.h"
#include "platform/table_context.h"
#include "tests/support/table_setup.h"
#include "tests/support/test_table.h"

#include <gtest/gtest.h>
#include <type_traits>
#include <utility>

namespace tavlero {
namespace {

TEST(TableContextTest, NothingLeaksFromOneScopeIntoTheNext) {
    // Kept by address, so the last check proves that the same context object is back, not merely
    // an equal one.
    TableContext* outer = &CurrentTable();
    {
        ScopedTableContext scope;
        EXPECT_NE(&CurrentTable(), outer);
        test::TableSetUp(CurrentTable()).State(TableState::kPlaying);
        CurrentTable().Lobby.seatCount = 2;
        {
            ScopedTableContext inner;
            EXPECT_EQ(CurrentTable().TableState, TableState::kWaiting);
            EXPECT_EQ(CurrentTable().Lobby.seatCount, LobbySettings{}.seatCount);
        }
        EXPECT_EQ(CurrentTable().TableState, TableState::kPlaying);
        EXPECT_EQ(CurrentTable().Lobby.seatCount, 2);
    }
    EXPECT_EQ(&CurrentTable(), outer);
}

// The values a game changes are the table model's to write: a window, the connection or the chat
// that tried to assign one would not compile.
template <class Value> constexpr bool kWritable = std::is_assignable_v<Value, std::remove_cvref_t<Value>>;
// The doubled parentheses make decltype see an lvalue expression, so the check asks what an
// assignment through a TableContext& would do.
static_assert(!kWritable<decltype((std::declval<TableContext&>().TableState))>);
static_assert(!kWritable<decltype((std::declval<TableContext&>().TakeBackCount))>);
static_assert(!kWritable<decltype((std::declval<TableContext&>().TakeBackLimit))>);
static_assert(!kWritable<decltype((std::declval<TableContext&>().OpponentDropped))>);
static_assert(!kWritable<decltype((std::declval<TableContext&>().BottomSide))>);
static_assert(!kWritable<decltype((std::declval<TableContext&>().RestorePhase))>);
// The one positive check: it shows that kWritable can be true, so the refusals above mean
// something.
static_assert(kWritable<decltype((std::declval<TableContext&>().ConnectionDown))>, "the connection's own");

TEST(TableContextTest, AServiceNobodyInstalledIsRefusedClearly) {
    // The empty services are passed explicitly, because a scope built without an argument takes
    // over those already in force.
    ScopedTableContext scope(PlatformServices{});
    EXPECT_THROW(CurrentTable().GetPrompter(), TableContextError);
    EXPECT_THROW(CurrentTable().GetTimers(), TableContextError);
}

TEST(TableContextTest, ATestTableInstallsItsFakesAndANestedScopeKeepsThem) {
    test::TestTable table;
    EXPECT_EQ(&CurrentTable(), &table.context());
    EXPECT_EQ(&CurrentTable().GetPrompter(), &table.prompter());
    // One fake clock is installed both as the timers and as the clock; the casts pick the base
    // whose address is compared.
    EXPECT_EQ(&CurrentTable().GetTimers(), static_cast<platform::Timers*>(&table.clock()));
    EXPECT_EQ(&CurrentTable().GetClock(), static_cast<platform::Clock*>(&table.clock()));
    EXPECT_EQ(&CurrentTable().GetRegistry(), static_cast<platform::Registry*>(&table.registry()));
    ScopedTableContext inner;
    EXPECT_EQ(&CurrentTable().GetPrompter(), &table.prompter());
}

} // namespace
} // namespace tavlero
