#pragma once
// Names for the records of an imported collection, made as the table names what it saves: the two
// players' prefix ("White_Black_"), then the time stamp of when the game was played, so that
// exporting the record gives its date back. Games of the same players on the same day take the
// following minutes, so no record of the collection replaces another.

#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>
#include <string>

namespace tavlero {

// The time a game was played, from its Date tag ("2003.05.17", "2003-05-17", "17-05-2003",
// "17.05.2003") and its Time tag ("14:30:00") when it has one. nullopt for an unknown or partial
// date, and for one whose year a two-digit stamp does not hold (a century before this one).
std::optional<QDateTime> PdnPlayedAt(const std::string& date, const std::string& time);

class PdnRecordNamer {
public:
    // "Ann_Bob_030517_0000.dra"; without a date, "Ann_Bob_game7.dra" by the game's number, since
    // an invented date would come back as the game's. Unknown players ("?") give no prefix.
    QString Next(const QString& white, const QString& black, const std::optional<QDateTime>& playedAt,
                 int gameNumber);

private:
    QSet<QString> m_used;
};

} // namespace tavlero
