#include "platform/prompter.h"
#include "platform/table_context.h"
#include "tests/support/test_table.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavlero {
namespace {

std::vector<std::string> g_log;

struct Diagram {
    Diagram() { g_log.push_back("+diagram"); }
    ~Diagram() { g_log.push_back("-diagram"); }
    int moves = 0;
};

// Made from the context, and uses another single object while it is made.
struct Registry {
    explicit Registry(TableContext& table) : diagram(table.Single<Diagram>()) {
        g_log.push_back("+registry");
    }
    ~Registry() { g_log.push_back("-registry"); }
    Diagram& diagram;
};

struct Selfish {
    explicit Selfish(TableContext& table) { table.Single<Selfish>(); }
};

struct Late {
    ~Late() { g_log.push_back("-late"); }
};

// Asks for an object that was not made yet while it is destroyed.
struct Departing {
    ~Departing() {
        CurrentTable().Single<Late>();
        g_log.push_back("-departing");
    }
};

class TableContextTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
};

TEST_F(TableContextTest, SingleObjectsAreMadeOnceAndReleasedLastFirst) {
    ScopedTableContext scope;
    Registry& r = CurrentTable().Single<Registry>();
    EXPECT_EQ(&CurrentTable().Single<Registry>(), &r);
    EXPECT_EQ(&CurrentTable().Single<Diagram>(), &r.diagram);
    EXPECT_EQ(CurrentTable().SingleCount(), 2u);
    // The diagram was finished first, so it goes last.
    CurrentTable().Release();
    EXPECT_EQ(g_log, (std::vector<std::string>{"+diagram", "+registry", "-registry", "-diagram"}));
    EXPECT_EQ(CurrentTable().FindSingle<Diagram>(), nullptr);
}

TEST_F(TableContextTest, NothingLeaksFromOneScopeIntoTheNext) {
    TableContext* outer = &CurrentTable();
    {
        ScopedTableContext scope;
        EXPECT_NE(&CurrentTable(), outer);
        CurrentTable().TableState = TableState::kPlaying;
        CurrentTable().Lobby.seatCount = 2;
        CurrentTable().Single<Diagram>().moves = 9;
        {
            ScopedTableContext inner;
            EXPECT_EQ(CurrentTable().TableState, TableState::kWaiting);
            EXPECT_EQ(CurrentTable().FindSingle<Diagram>(), nullptr);
        }
        EXPECT_EQ(CurrentTable().Single<Diagram>().moves, 9);
    }
    EXPECT_EQ(&CurrentTable(), outer);
    EXPECT_EQ(CurrentTable().FindSingle<Diagram>(), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"+diagram", "-diagram"}));
}

TEST_F(TableContextTest, AnObjectAskedForWhileReleasingIsReleasedToo) {
    {
        ScopedTableContext scope;
        CurrentTable().Single<Departing>();
    }
    EXPECT_EQ(g_log, (std::vector<std::string>{"-departing", "-late"}));
}

TEST_F(TableContextTest, MisuseIsRefusedClearly) {
    ScopedTableContext scope(PlatformServices{});
    EXPECT_THROW(CurrentTable().Single<Selfish>(), TableContextError);
    EXPECT_EQ(CurrentTable().SingleCount(), 0u);
    EXPECT_THROW(CurrentTable().GetPrompter(), TableContextError);
    CurrentTable().EmplaceSingle<Diagram>();
    EXPECT_THROW(CurrentTable().EmplaceSingle<Diagram>(), TableContextError);
}

TEST_F(TableContextTest, ATestTableInstallsItsFakesAndANestedScopeKeepsThem) {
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
