#pragma once
// How record files are named: a minute-resolution time stamp, the two players' nicknames, the
// save folder in front.

#include <QDateTime>
#include <QString>

namespace tavlero {

// "%y%m%d_%H%M" of the given local time: 240315_0905 for 15 March 2024, 09:05.
QString MakeTimeStamp(const QDateTime& localTime);
// The time a record's file name was stamped with (…_yyMMdd_HHmm.dra, as the table names the files it
// saves), or an invalid QDateTime when the name carries no stamp.
QDateTime TimeStampOfRecordName(const QString& fileName);
// The same for the table clock's local time now.
QString MakeTimeStamp();

// "%s_%s_" of the local player's and the next seat's nicknames.
QString GamePrefix(const QString& localNickname, const QString& nextNickname);

// The prefix as a piece of a file name: nicknames come from other people, so a separator or a
// control character in one is replaced by '_' and cannot lead the file out of the save folder.
QString FileNameSafe(const QString& text);

// The three names below pass the prefix through FileNameSafe.
// save folder + prefix + stamp + ".dra"; the folder already ends with its separator.
QString AutomaticRecordPath(const QString& saveFolder, const QString& prefix, const QString& stamp);
// prefix + stamp + ".dra": offered when a finished game asks where to go.
QString SuggestedRecordName(const QString& prefix, const QString& stamp);
// prefix + ".dra": offered by save-as.
QString SuggestedSaveAsName(const QString& prefix);

} // namespace tavlero
