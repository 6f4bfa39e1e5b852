// Real PDN files, every game of them: each is read, imported where a record can hold it, exported
// and read back to the same moves, or refused for a reason that is the file's own fault. The folder
// comes from TAVLERO_PDN_CORPUS (tests/records/pdn_corpus/SOURCES.md says which collections and why
// they are not kept in the repository); tests/records/pdn_corpus/refusals.txt lists the refusals
// expected of them, one "file<TAB>game number<TAB>reason" per line.

#include "records/pdn_reader.h"
#include "records/pdn_text.h"
#include "records/pdn_writer.h"

#include <QDirIterator>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>

namespace tavlero {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "file\tgame" → reason, from the list of expected refusals.
std::map<std::string, std::string> ExpectedRefusals(const QString& listPath) {
    std::map<std::string, std::string> expected;
    const QString text = QString::fromUtf8(ReadAll(listPath));
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u'\t');
        if (parts.size() == 3 && !line.startsWith(u'#')) {
            expected[(parts[0] + u'\t' + parts[1]).toStdString()] = parts[2].trimmed().toStdString();
        }
    }
    return expected;
}

TEST(PdnCorpus, EveryGameImportsAndComesBackMoveForMove) {
    const QString folder = qEnvironmentVariable("TAVLERO_PDN_CORPUS");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TAVLERO_PDN_CORPUS names no folder of PDN files";
    }
    const std::map<std::string, std::string> expected =
        ExpectedRefusals(QStringLiteral(TAVLERO_PDN_CORPUS_DIR "/refusals.txt"));
    int files = 0;
    int read = 0;
    int imported = 0;
    int setUp = 0;
    std::size_t moves = 0;
    std::map<std::string, int> refusedBy;
    QDirIterator it(folder, {QStringLiteral("*.pdn")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const std::string name = QDir(folder).relativeFilePath(path).toStdString();
        const QByteArray bytes = ReadAll(path);
        const PdnText text =
            DecodePdnText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        ++files;
        for (const PdnEntry& entry : ReadPdnCollection(text.utf8)) {
            ++read;
            const std::string key = name + "\t" + std::to_string(entry.number);
            const auto wanted = expected.find(key);
            PdnResult<GameRecord> record =
                entry.game ? RecordFromPdnGame(*entry.game) : PdnResult<GameRecord>(entry.game.error());
            if (!record && record.error().reason == PdnError::kSetUpPosition) {
                // A study or a problem: not a record, but written and read back all the same.
                ++setUp;
                const auto written = WritePdn(*entry.game);
                ASSERT_TRUE(written) << key;
                const auto back = ReadPdn(*written);
                ASSERT_TRUE(back) << key << ": " << Describe(back.error());
                EXPECT_EQ(back->moves, entry.game->moves) << key;
                EXPECT_EQ(back->start, entry.game->start) << key;
                continue;
            }
            if (!record) {
                const std::string reason = Describe(record.error());
                ++refusedBy[DescribePdnError(record.error().reason)];
                EXPECT_TRUE(wanted != expected.end() && wanted->second == reason)
                    << key << " (" << entry.Title() << ") refused: " << reason;
                continue;
            }
            EXPECT_TRUE(wanted == expected.end()) << key << " imports, but is expected to be refused";
            std::string error;
            const auto exported = ExportRecordToPdn(*record, &error);
            ASSERT_TRUE(exported) << key << ": " << error;
            const auto back = ImportPdnToRecord(*exported);
            ASSERT_TRUE(back) << key << ": " << Describe(back.error()) << "\n" << *exported;
            EXPECT_EQ(back->moves, record->moves) << key;
            EXPECT_EQ(back->names, record->names) << key;
            ++imported;
            moves += record->moves.size();
        }
    }
    std::string summary = std::to_string(files) + " files, " + std::to_string(read) + " games read, " +
                          std::to_string(imported) + " imported (" + std::to_string(moves) + " moves), " +
                          std::to_string(setUp) + " from a set-up position";
    for (const auto& [reason, count] : refusedBy) {
        summary += ", " + std::to_string(count) + " refused: " + reason;
    }
    std::printf("%s\n", summary.c_str());
    EXPECT_GT(read, 0) << "no game in " << folder.toStdString();
}

} // namespace
} // namespace tavlero
