/*
 * Puts a RecordError into words twice: a separate English phrase for each reason, meant for the
 * log, and a Chinese sentence for the user that several reasons may share. It also defines the
 * logging category for records. The two switches are independent, so a new reason needs a case in
 * both.
 */
#include "records/record_error.h"

// With this threshold, debug and info messages stay off unless a logging rule turns them on.
Q_LOGGING_CATEGORY(lcRecords, "tavlero.records", QtWarningMsg)

namespace tavlero {

// Hands out string literals, so the pointer stays valid and the caller frees nothing. "unknown" is
// reached only by a value that has no case.
const char* DescribeRecordError(RecordError error) {
    switch (error) {
    case RecordError::kCannotOpen:
        return "the file cannot be opened";
    case RecordError::kEndsEarly:
        return "the file ends inside a field";
    case RecordError::kLengthPastEnd:
        return "a text announces more bytes than the file holds";
    case RecordError::kSeatCount:
        return "the seat count is out of range";
    case RecordError::kMoveCount:
        return "the move count does not fit the file";
    case RecordError::kTrailingBytes:
        return "bytes follow the last move";
    case RecordError::kWrongVersion:
        return "the file is of another version";
    case RecordError::kIllegalMove:
        return "a move is not legal in its position";
    case RecordError::kNoRecordGame:
        return "the PDN file holds no game from the opening that reads";
    case RecordError::kTooLarge:
        return "more seats or moves than the layout can count";
    case RecordError::kWriteFailed:
        return "the bytes could not be written";
    }
    return "unknown";
}

// Coarser than the log text: kEndsEarly and kLengthPastEnd both read as an incomplete file, and
// only DescribeRecordError tells them apart. A value without a case gives an empty string.
QString RecordErrorText(RecordError error) {
    switch (error) {
    case RecordError::kCannotOpen:
        return QStringLiteral("文件不存在或无法打开。");
    case RecordError::kEndsEarly:
    case RecordError::kLengthPastEnd:
        return QStringLiteral("文件不完整。");
    case RecordError::kSeatCount:
    case RecordError::kMoveCount:
    case RecordError::kTrailingBytes:
        return QStringLiteral("文件已损坏。");
    case RecordError::kWrongVersion:
        return QStringLiteral("文件版本不符。");
    case RecordError::kIllegalMove:
        return QStringLiteral("棋谱中有不合规则的着法。");
    case RecordError::kNoRecordGame:
        return QStringLiteral("PDN 文件中没有从开局开始的可读棋局。");
    case RecordError::kTooLarge:
    case RecordError::kWriteFailed:
        return QStringLiteral("无法写入文件。");
    }
    return {};
}

} // namespace tavlero
