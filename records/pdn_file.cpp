/*
 * Loads a PDN file within a size limit and tries its games in order until one converts to a
 * record, logging a refusal only if none does.
 */
#include "records/pdn_file.h"

#include <QFile>
#include <optional>

namespace tavlero {

bool IsPdnPath(const QString& path) {
    return path.endsWith(QStringLiteral(".pdn"), Qt::CaseInsensitive);
}

PdnResult<PdnText> ReadPdnText(const QString& path, PdnEncoding encoding) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return PdnRefusal(PdnError::kCannotOpen);
    }
    // Asking for one byte past the limit lets a file of exactly 16777216 bytes pass, while a
    // longer one is noticed without being read whole.
    const QByteArray bytes = file.read(kMaxPdnFileBytes + 1);
    if (bytes.size() > kMaxPdnFileBytes) {
        return PdnRefusal(PdnError::kTooLarge);
    }
    return DecodePdnText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                         encoding);
}

RecordResult<GameRecord> ReadPdnFileRecord(const QString& path) {
    const auto refuse = [&path](const PdnRefusal& refusal) {
        qCWarning(lcRecords).noquote()
            << QStringLiteral("PDN file %1 refused: %2").arg(path, QString::fromStdString(Describe(refusal)));
        // Only the log keeps the PDN reason: kTooLarge, for one, comes back as kNoRecordGame.
        return refusal.reason == PdnError::kCannotOpen ? RecordError::kCannotOpen
                                                       : RecordError::kNoRecordGame;
    };
    const auto text = ReadPdnText(path);
    if (!text) {
        return refuse(text.error());
    }
    std::optional<PdnRefusal> first;
    for (const PdnEntry& entry : ReadPdnCollection(text->utf8)) {
        auto record = entry.game ? RecordFromPdnGame(*entry.game) : PdnResult<GameRecord>(entry.game.error());
        if (record) {
            return std::move(*record);
        }
        // If game 1 has a set-up position and game 2 converts, game 2 is returned and this refusal
        // is dropped.
        if (!first) {
            first = record.error();
        }
    }
    return refuse(first.value_or(PdnRefusal(PdnError::kNoGame)));
}

} // namespace tavlero
