#include "records/pdn_record_name.h"

#include "records/record_names.h"

#include <QRegularExpression>

namespace tavlero {

std::optional<QDateTime> PdnPlayedAt(const std::string& date, const std::string& time) {
    static const QRegularExpression kYearFirst(
        QStringLiteral("^(\\d{4})[.\\-/](\\d{1,2})[.\\-/](\\d{1,2})$"));
    static const QRegularExpression kDayFirst(QStringLiteral("^(\\d{1,2})[.\\-/](\\d{1,2})[.\\-/](\\d{4})$"));
    static const QRegularExpression kTime(QStringLiteral("^(\\d{1,2}):(\\d{2})(:\\d{2})?$"));
    const QString text = QString::fromStdString(date).trimmed();
    QDate day;
    if (const auto m = kYearFirst.match(text); m.hasMatch()) {
        day = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if (const auto d = kDayFirst.match(text); d.hasMatch()) {
        day = QDate(d.captured(3).toInt(), d.captured(2).toInt(), d.captured(1).toInt());
    }
    if (!day.isValid()) {
        return std::nullopt;
    }
    // The stamp keeps two digits of the year, and a reader takes them for the last hundred years.
    const int thisYear = QDate::currentDate().year();
    if (day.year() > thisYear || day.year() <= thisYear - 100) {
        return std::nullopt;
    }
    QTime at(0, 0);
    if (const auto t = kTime.match(QString::fromStdString(time).trimmed()); t.hasMatch()) {
        const QTime given(t.captured(1).toInt(), t.captured(2).toInt());
        at = given.isValid() ? given : at;
    }
    return QDateTime(day, at);
}

QString PdnRecordNamer::Next(const QString& white, const QString& black,
                             const std::optional<QDateTime>& playedAt, int gameNumber) {
    // As the table does when a seat is empty, a game without both players' names has no prefix.
    const auto known = [](const QString& name) { return !name.isEmpty() && name != u"?"; };
    const QString prefix = known(white) && known(black) ? GamePrefix(white, black) : QString();
    QString name;
    if (!playedAt) {
        name = SuggestedSaveAsName(prefix + QStringLiteral("game") + QString::number(gameNumber));
    } else {
        // The minutes of one day run out only after 1440 games of the same two players.
        QDateTime at = *playedAt;
        do {
            name = SuggestedRecordName(prefix, MakeTimeStamp(at));
            at = at.addSecs(60);
        } while (m_used.contains(name) && at.date() == playedAt->date());
    }
    m_used.insert(name);
    return name;
}

} // namespace tavlero
