#pragma once
// Why a record or an index file was refused: one reason per check, for the log and for the user.

#include "errors/result.h"

#include <QLoggingCategory>
#include <QString>
#include <cstdint>

Q_DECLARE_LOGGING_CATEGORY(lcRecords)

namespace tavlero {

enum class RecordError : std::uint8_t {
    kCannotOpen,     // missing, or not readable by this user
    kEndsEarly,      // the file ends inside a field
    kLengthPastEnd,  // a text announces more bytes than the file holds
    kSeatCount,      // a seat count outside 0..the seats a record holds
    kMoveCount,      // a negative move count, or more moves than the bytes left can hold
    kTrailingBytes,  // bytes after the last move: a changed count or an appended file
    kWrongVersion,   // a version other than exactly the one this table writes
    kIllegalMove,    // a move the rules do not allow from the position it is played in
    kNoRecordGame,   // a PDN file opened as a record holds no game from the opening that reads
    kTooLarge,       // writing: more seats or moves than the layout can count
    kWriteFailed,    // writing: the device refused the bytes
};

template <class T> using RecordResult = errors::Result<T, RecordError>;

// A short English description for the log; never contains data from the file.
const char* DescribeRecordError(RecordError error);
// The same for the user, in the table's language, shown under the Part's own refusal text.
QString RecordErrorText(RecordError error);

} // namespace tavlero
