/*
 * Checks how per-table settings are read from an ini file: built-in values apply first, [default]
 * replaces them for all tables, and a [table_N] section replaces them for table N alone. Each test
 * writes its text through one helper into a temporary directory and loads it from there.
 */
#include "server/table_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavlero::server {
namespace {

// Truncation lets successive cases reuse one path, and the local QFile closes on return, so the
// text is flushed before the caller loads it.
QString Write(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.path() + QStringLiteral("/tables.ini");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    return path;
}

TEST(TableSettings, DefaultsAreTheClientsAndATableMayOverrideThem) {
    EXPECT_EQ(TableSettingsBook().For(3), (TableSettings{1800, 60, 10, 5, 0, 0, {60, 25, 200}}));
    QTemporaryDir dir;
    QString error;
    const auto book = TableSettingsBook::Load(
        Write(dir, "[default]\ntotal_time=900\ntakeback_limit=1\n[table_7]\nmove_time=45\nfirst_move_seat=1\n"
                   "no_capture_moves=30\n"),
        &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->For(1), (TableSettings{900, 60, 10, 1, 0, 0, {60, 25, 200}}));
    // Table 7 keeps 900 and 1 from [default], takes 45, seat 1 and 30 from its own section, and
    // the rest stays built in.
    EXPECT_EQ(book->For(7), (TableSettings{900, 45, 10, 1, 0, 1, {30, 25, 200}}));
}

TEST(TableSettings, AFileWithAnythingWrongIsRefusedWhole) {
    QTemporaryDir dir;
    const std::pair<QByteArray, const char*> cases[] = {
        {"[default]\ntotal_tme=900\n", "unknown key total_tme"},
        {"[default]\nmove_time=30\n", "move_time must be a number from 31"},
        {"[default]\nfirst_move_seat=2\n", "first_move_seat"},
        {"[default]\nmove_time=abc\n", "move_time"},
        {"[table_x]\nmove_time=40\n", "unknown section [table_x]"},
        {"[default]\nmove_time=40\nmove_allowance=50\n", "move_allowance is above move_time"},
        {"total_time=900\n", "outside a section"},
    };
    for (const auto& [text, message] : cases) {
        QString error;
        EXPECT_FALSE(TableSettingsBook::Load(Write(dir, text), &error)) << text.toStdString();
        // Only a fragment of the message is matched, so its remaining wording may change freely.
        EXPECT_TRUE(error.contains(QLatin1String(message))) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(TableSettingsBook::Load(dir.path() + QStringLiteral("/none.ini"), &error));
}

} // namespace
} // namespace tavlero::server
