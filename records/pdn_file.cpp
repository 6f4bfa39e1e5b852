#include "records/pdn_file.h"

#include <QFile>

namespace tavlero {

Q_LOGGING_CATEGORY(lcRecords, "tavlero.records", QtWarningMsg)

bool IsPdnPath(const QString& path) {
    return path.endsWith(QStringLiteral(".pdn"), Qt::CaseInsensitive);
}

PdnResult<PdnText> ReadPdnText(const QString& path, PdnEncoding encoding) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return PdnRefusal(PdnError::kCannotOpen);
    }
    const QByteArray bytes = file.read(kMaxPdnFileBytes + 1);
    if (bytes.size() > kMaxPdnFileBytes) {
        return PdnRefusal(PdnError::kTooLarge);
    }
    return DecodePdnText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                         encoding);
}

PdnResult<GameRecord> ReadPdnFileRecord(const QString& path) {
    const auto text = ReadPdnText(path);
    if (!text) {
        qCInfo(lcRecords).noquote()
            << QStringLiteral("refused %1: %2").arg(path, QString::fromStdString(Describe(text.error())));
        return text.error();
    }
    std::optional<PdnRefusal> first;
    for (const PdnEntry& entry : ReadPdnCollection(text->utf8)) {
        auto record = entry.game ? RecordFromPdnGame(*entry.game) : PdnResult<GameRecord>(entry.game.error());
        if (record) {
            return record;
        }
        if (!first) {
            first = record.error();
        }
    }
    const PdnRefusal refusal = first.value_or(PdnRefusal(PdnError::kNoGame));
    qCInfo(lcRecords).noquote()
        << QStringLiteral("refused %1: %2").arg(path, QString::fromStdString(Describe(refusal)));
    return refusal;
}

} // namespace tavlero
