#pragma once
// Opened on a record file without the lobby, the program plays the lobby's part: two placeholder
// players, the table's settings, the record read from the command line's path, the table window opened
// through the automation object, and the whole game replayed by a looped-back resume answer.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tavlero {

class OutgoingPort;
class StartGame;
class TableContext;
class TableWindowPort;
struct TableObjects;

inline constexpr const char* kReadFailedText = "读取文件失败！";
inline constexpr std::uint32_t kReviewPlayerId = 1000; // player 1, the local user
inline constexpr std::uint32_t kReviewOpponentId = 1001;
inline constexpr const char* kReviewPlayerName = "name1";
inline constexpr const char* kReviewOpponentName = "name2";
inline constexpr std::int16_t kReviewGameType = 107;
// How many moves the user may take back in a review.
inline constexpr std::int16_t kReviewTakeBackLimit = 5;
// The advertisement page of a review: a registry store value; without it the review shows no page.
inline constexpr const char* kReviewAdvertKey = "SoftWare/Vessmark/ZUVuzuviraDaru.StartGame/ReviewAdvert";
inline constexpr const char* kReviewAdvertDefault = "";

enum class ReviewOutcome { NoCommandLine, LoadFailed, NoMoves, Replayed };

// The command line as a record path: a first byte below "A" or above "z" (read as a signed byte, so
// every byte of 128 or more too) is dropped, then the same for the last byte; a quoted path loses its
// quotes. A first "/" stays: it is the root of every absolute path here.
QByteArray CleanRecordPath(QByteArray commandLine);

// The record the command line names, as a full path. A file manager hands over full paths; a user in
// a terminal types them relative to the working folder ("./game.dra", "../x.dra"), and a name that is
// a file as typed must not lose its first byte to the cleaning above.
QString RecordPathOfCommandLine(const QString& commandLine, const QString& workingFolder);

// `window` is the one the start-up opens; its model takes the record to replay.
ReviewOutcome StartReview(TableContext& table, const TableObjects& objects, StartGame& startGame,
                          TableWindowPort& window, OutgoingPort& outgoing, const QString& commandLine);

} // namespace tavlero
