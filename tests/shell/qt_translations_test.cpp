// Qt's own dialog texts come in Chinese once the catalogue is installed.

#include "shell/app/qt_translations.h"
#include "tests/support/qt_app.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

// Calls InstallQtTranslations first on an empty folder and then on its default place, looking up
// the same button text after each call to see it change from English to Chinese.
TEST(QtTranslations, QtsOwnButtonsSpeakTheProgramsLanguage) {
    test::EnsureQtApp();
    QTemporaryDir empty;
    EXPECT_FALSE(InstallQtTranslations(*QCoreApplication::instance(), empty.path()))
        << "no catalogue there";
    // Checked before the real installation, which would hide a failed one.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()))
        << "Qt's Chinese catalogue (qt6-translations-l10n) is installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    // Only the beginning is compared, as a shortcut mark may follow the word.
    EXPECT_TRUE(QCoreApplication::translate("QPlatformTheme", "&Yes").startsWith(QStringLiteral("是")));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}

} // namespace
} // namespace tavlero
