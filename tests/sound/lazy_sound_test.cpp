// The program's sound loads the sound module on its first sound and not before; without the module the
// table is silent and goes on.

#include "platform/media/lazy_sound.h"
#include "tests/support/qt_app.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

bool ModuleMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("tavlero-sound.so");
}

TEST(LazySound, TheModuleComesWithTheFirstSound) {
    EnsureQtApp();
    platform::LazySound sound(QStringLiteral(TAVLERO_SOUND_MODULE));
    EXPECT_FALSE(sound.loaded());
    EXPECT_FALSE(ModuleMapped());
    sound.play(505); // no such wave: silent, but the module comes for it in the next turn
    EXPECT_FALSE(sound.loaded());
    QCoreApplication::processEvents();
    EXPECT_TRUE(sound.loaded());
    EXPECT_TRUE(ModuleMapped());
    sound.play(505);
}

TEST(LazySound, WithoutTheModuleTheTableIsSilent) {
    EnsureQtApp();
    platform::LazySound sound(QStringLiteral("/nonexistent/tavlero-sound.so"));
    sound.play(501);
    QCoreApplication::processEvents();
    sound.play(502);
    EXPECT_FALSE(sound.loaded());
}

} // namespace
} // namespace tavlero::test
