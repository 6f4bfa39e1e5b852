/*
 * Builds the names of record files and reads the time back out of them. MakeTimeStamp and
 * TimeStampOfRecordName use the same yyMMdd_HHmm pattern, so a change to it must be made in both.
 * The path and name builders clean only the prefix; folder and stamp go in as given.
 */
#include "records/record_names.h"

#include "platform/clock.h"
#include "platform/table_context.h"

#include <QRegularExpression>

namespace tavlero {

QString MakeTimeStamp(const QDateTime& localTime) {
    return localTime.toString(QStringLiteral("yyMMdd_HHmm"));
}

QDateTime TimeStampOfRecordName(const QString& fileName) {
    // Anchored at the end of the name, so digits and underscores in a nickname do not disturb the
    // match.
    static const QRegularExpression kStamped(QStringLiteral("_(\\d{6}_\\d{4})\\.dra$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = kStamped.match(fileName);
    if (!match.hasMatch()) {
        return {};
    }
    // Two-digit years are of the last hundred years: a stamp is never later than now, and games
    // imported from other files reach back into the last century.
    QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyMMdd_HHmm"));
    // Qt reads yy as 19yy: 24 gives 1924, and since 2024 is not ahead of today it becomes 2024,
    // while 99 stays 1999.
    if (stamp.isValid() && stamp.date().year() + 100 <= QDate::currentDate().year()) {
        stamp = stamp.addYears(100);
    }
    return stamp;
}

QString MakeTimeStamp() {
    return MakeTimeStamp(CurrentTable().GetClock().localTime());
}

QString GamePrefix(const QString& localNickname, const QString& nextNickname) {
    return localNickname + u'_' + nextNickname + u'_';
}

QString FileNameSafe(const QString& text) {
    QString out = text;
    // Replaces one for one, so the length stays: a/b becomes a_b.
    for (QChar& c : out) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = u'_';
        }
    }
    return out;
}

QString AutomaticRecordPath(const QString& saveFolder, const QString& prefix, const QString& stamp) {
    return saveFolder + FileNameSafe(prefix) + stamp + QStringLiteral(".dra");
}

QString SuggestedRecordName(const QString& prefix, const QString& stamp) {
    return FileNameSafe(prefix) + stamp + QStringLiteral(".dra");
}

QString SuggestedSaveAsName(const QString& prefix) {
    return FileNameSafe(prefix) + QStringLiteral(".dra");
}

} // namespace tavlero
