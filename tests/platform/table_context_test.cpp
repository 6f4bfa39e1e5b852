#include "platform/prompter.h"
#include "platform/table_context.h"
#include "tests/support/test_table.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

TEST(TableContextTest, NothingLeaksFromOneScopeIntoTheNext) {
    TableContext* outer = &CurrentTable();
    {
        ScopedTableContext scope;
        EXPECT_NE(&CurrentTable(), outer);
        CurrentTable().TableState = TableState::kPlaying;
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

TEST(TableContextTest, AServiceNobodyInstalledIsRefusedClearly) {
    ScopedTableContext scope(PlatformServices{});
    EXPECT_THROW(CurrentTable().GetPrompter(), TableContextError);
    EXPECT_THROW(CurrentTable().GetTimers(), TableContextError);
}

TEST(TableContextTest, ATestTableInstallsItsFakesAndANestedScopeKeepsThem) {
    test::TestTable table;
    EXPECT_EQ(&CurrentTable(), &table.context());
    EXPECT_EQ(&CurrentTable().GetPrompter(), &table.prompter());
    EXPECT_EQ(&CurrentTable().GetTimers(), static_cast<platform::Timers*>(&table.clock()));
    EXPECT_EQ(&CurrentTable().GetClock(), static_cast<platform::Clock*>(&table.clock()));
    EXPECT_EQ(&CurrentTable().GetRegistry(), static_cast<platform::Registry*>(&table.registry()));
    ScopedTableContext inner;
    EXPECT_EQ(&CurrentTable().GetPrompter(), &table.prompter());
}

} // namespace
} // namespace tavlero
