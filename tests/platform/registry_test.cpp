/*
 * Checks a registry store kept in an INI file, together with two test helpers: one swaps the XDG
 * folders for temporary ones while it lives, the other is a device that fails after a set number
 * of bytes. The environment helper is constructed before the store, so that the default path falls
 * inside the temporary config folder.
 */
#include "platform/ini_registry.h"
#include "tests/support/failing_device.h"
#include "tests/support/temp_xdg.h"

#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

TEST(IniRegistry, LivesInTheUsersConfigFolderAndKeepsValuesAcrossInstances) {
    test::TempXdg xdg;
    EXPECT_EQ(platform::IniRegistry::defaultPath(), xdg.configHome() + "/tavlero/registry.ini");
    {
        // The inner scope destroys this store before the next one opens, so the values read below
        // come from the file and not from a live object.
        platform::IniRegistry store;
        store.setValue("SoftWare/Vessmark/GamePath", QString::fromUtf8("/opt/国际跳棋"));
        store.setValue("SoftWare/Vessmark/MajorVersion", 1);
        EXPECT_TRUE(store.sync());
    }
    ASSERT_TRUE(QFile::exists(xdg.configHome() + "/tavlero/registry.ini"));
    platform::IniRegistry again;
    EXPECT_EQ(again.value("SoftWare/Vessmark/GamePath").toString(), QString::fromUtf8("/opt/国际跳棋"));
    EXPECT_EQ(again.value("SoftWare/Vessmark/MajorVersion").toInt(), 1);
    EXPECT_FALSE(again.contains("softWare/vessmark/gamepath")); // keys are case-sensitive here
    again.remove("SoftWare/Vessmark/GamePath");
    EXPECT_EQ(again.value("SoftWare/Vessmark/GamePath", "none").toString(), "none");
}

TEST(TempXdg, RestoresTheEnvironmentItReplaced) {
    // The value and the set flag are saved separately, because an unset variable and one set to
    // nothing compare equal as byte arrays.
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    QString root;
    {
        test::TempXdg xdg;
        root = xdg.root();
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), xdg.dataHome());
    }
    EXPECT_EQ(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), wasSet);
    EXPECT_EQ(qgetenv("XDG_CONFIG_HOME"), before);
    EXPECT_FALSE(QFile::exists(root));
}

TEST(FailingDevice, ReadsAndWritesBreakAfterTheirBytes) {
    // The limit of 3 counts for reads and writes separately: the read takes abc and then fails,
    // and the writes still have 3 bytes of their own, xy whole and then only the z of zw.
    test::FailingDevice device(QByteArray("abcdefgh"), 3);
    ASSERT_TRUE(device.open(QIODevice::ReadWrite));
    char buffer[8];
    EXPECT_EQ(device.read(buffer, 8), 3);
    EXPECT_EQ(device.read(buffer, 8), -1);
    EXPECT_EQ(device.write("xy", 2), 2);
    EXPECT_EQ(device.write("zw", 2), 1);
    EXPECT_EQ(device.write("q", 1), -1);
    EXPECT_EQ(device.written(), QByteArray("xyz"));
}

} // namespace
} // namespace tavlero
