// A table where nothing happens sleeps: once it has settled, only the slow cycles (the advertisement
// feed) wake it, the board paints nothing, and the avatar pictures come to rest after their rounds.
#include "actions/avact_board.h"
#include "actions/avact_manager.h"
#include "view_fixture.h"

#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int count = 0;
};

TEST(TableAtRest, NoTimerWakesItBeyondTheFeedsCycle) {
    ViewTable t;
    // The magic-action button plays its opening passes first.
    t.Pass(10000);
    PaintCounter board(t.board());
    const std::int64_t fired = t.env.clock().firedCount();
    for (int second = 0; second < 60; ++second) {
        t.env.clock().advance(1000);
        QApplication::processEvents();
    }
    // Each avatar window's feed shows an item for seconds every 20 to 30 seconds: a few expiries a
    // minute, where a polling window has hundreds.
    EXPECT_LE(t.env.clock().firedCount() - fired, 20);
    EXPECT_EQ(board.count, 0);
}

TEST(TableAtRest, AnAvatarPlaysItsRoundsThenRestsUntilTheMouseComes) {
    ViewTable t;
    ASSERT_NE(t.view().AvatarManager(), nullptr);
    CAvactBoard* avatar = t.view().AvatarManager()->Window(1002);
    ASSERT_NE(avatar, nullptr);
    ASSERT_FALSE(avatar->PicturePath().isEmpty());
    EXPECT_TRUE(avatar->PictureRunning());
    // The sample pictures play a round in two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!avatar->PictureRunning(), 15000);
    PaintCounter paints(*avatar);
    QTest::qWait(600);
    EXPECT_EQ(paints.count, 0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(avatar, &enter);
    EXPECT_TRUE(avatar->PictureRunning());
    QTRY_VERIFY_WITH_TIMEOUT(paints.count > 0, 2000);
}

} // namespace
} // namespace tavlero::test
