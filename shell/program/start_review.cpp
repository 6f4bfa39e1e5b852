/*
 * Turns a command line into a record path and runs an offline review from it. StartReview first
 * fills the shared TableContext, the players and the clock settings, then loads the record, opens
 * the window through StartGame and replays the moves into the model's pending resume. That order
 * matters: a failed load returns before ShowWindow, so the caller finds no table window, while a
 * record without moves leaves the window open.
 */
#include "shell/program/start_review.h"

#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/registry.h"
#include "platform/table_context.h"
#include "players/player_manager.h"
#include "players/player_time_control.h"
#include "records/resume_manager.h"
#include "shell/automation/start_game.h"
#include "table/ports/table_objects.h"
#include "skin/settings.h"
#include "model/start_replay.h"
#include "model/table_model.h"
#include "shell/automation/table_window_port.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavlero {

namespace {

// The range also spans the six characters between 'Z' and 'a', so '_' counts as inside, while a
// digit, a dot or a quote is outside.
bool OutsideLetters(char byte) {
    const auto value = static_cast<signed char>(byte);
    return value < 'A' || value > 'z';
}

PERSON Placeholder(std::uint32_t id, const char* username, const QString& nickname, std::int16_t seat) {
    PERSON person;
    person.id = id;
    person.username = username;
    person.nickname = ToGbk(nickname);
    person.seatno = seat;
    person.status = kSeatedStatus;
    person.watchno = -1;
    return person;
}

void Tell(TableContext& table, const char* text, const QString& detail = {}) {
    table.GetPrompter().messageBox(platform::MessageBoxRequest{QString::fromUtf8(text), QStringLiteral("国际跳棋"),
                                                               platform::MessageIcon::Information,
                                                               platform::MessageButtons::Ok, nullptr, detail});
}

} // namespace

// At most one byte goes from each end: a quoted /home/u/g.dra loses its first quote, and the slash
// then in front is not tested again. The second emptiness check is needed because a one-byte path
// may already be gone.
QByteArray CleanRecordPath(QByteArray path) {
    if (!path.isEmpty() && path.front() != '/' && OutsideLetters(path.front())) {
        path.remove(0, 1);
    }
    if (!path.isEmpty() && OutsideLetters(path.back())) {
        path.chop(1);
    }
    return path;
}

QString RecordPathOfCommandLine(const QString& commandLine, const QString& workingFolder) {
    const QDir working(workingFolder);
    if (!commandLine.isEmpty() && QFileInfo(working, commandLine).isFile()) {
        return QDir::cleanPath(working.absoluteFilePath(commandLine));
    }
    // The path is the file system's own bytes.
    const QString cleaned = QFile::decodeName(CleanRecordPath(QFile::encodeName(commandLine)));
    // Two bare quotes clean to an empty path; it is returned as it is, because joining it to the
    // working folder would name the folder itself.
    if (cleaned.isEmpty() || QDir::isAbsolutePath(cleaned)) {
        return cleaned;
    }
    return QDir::cleanPath(working.absoluteFilePath(cleaned));
}

ReviewOutcome StartReview(TableContext& table, const TableObjects& objects, StartGame& startGame,
                          TableWindowPort& window, OutgoingPort& outgoing, const QString& commandLine) {
    // Stays 2 when the command line is empty or the load fails; a loaded record puts its own
    // subtype here.
    table.Lobby.subtype = 2;
    if (commandLine.isEmpty()) {
        return ReviewOutcome::NoCommandLine;
    }

    QString advert = QString::fromLatin1(kReviewAdvertDefault);
    if (platform::Registry* registry = table.Services().registry) {
        advert = registry->value(QString::fromLatin1(kReviewAdvertKey), advert).toString();
    }
    table.Lobby.advertUrl = ToGbk(advert);
    table.Lobby.gametype = kReviewGameType;
    table.OfflineReview = true;

    PERSON white = Placeholder(kReviewPlayerId, kReviewPlayerName, QStringLiteral("白方"), 0);
    white.sex = 1;
    white.headpicid = 11;
    PERSON black = Placeholder(kReviewOpponentId, kReviewOpponentName, QStringLiteral("黑方"), 1);
    black.forbidtype = 1;
    CPlayerManager& players = objects.players;
    table.Lobby.seatCount = 2;
    players.AddFromLobby(white);
    players.AddFromLobby(black);
    players.SetMyId(kReviewPlayerId);
    // Seated as the lobby seats a table's players, before the table exists: the record's sides are
    // given to them as it is read.
    players.SetFirstMoveSeat(0);
    players.SetSeatToMove(0);
    players.AssignSides(table.BottomSide);
    objects.clockSettings.SetTimes(1200, 60, 10);

    const QString path = RecordPathOfCommandLine(commandLine, QDir::currentPath());
    table.ReviewFile = path;
    const TableSettings& settings = objects.settings;
    CResumeManager loader(RecordSaveSettings{settings.savetype, SettingsText(settings.manualpath)}, table,
                          objects.players, objects.clockSettings);
    RecordResult<GameRecord> loaded = loader.LoadRecord(path);
    if (!loaded) {
        Tell(table, kReadFailedText, RecordErrorText(loaded.error()));
        return ReviewOutcome::LoadFailed;
    }
    const GameRecord& record = *loaded;

    // Set before ShowWindow, because the table's model is built when the window first opens, for
    // the board chosen by then.
    table.Lobby.subtype = record.subtype;
    startGame.ShowWindow();
    CTableModel* model = window.Model();
    // The model is null when no table was opened; a record without moves is still reported before
    // that case ends the review.
    if (model != nullptr) {
        model->PrepareReview(kReviewTakeBackLimit);
    }
    if (record.moves.empty()) {
        Tell(table, kNoMovesText);
        return ReviewOutcome::NoMoves;
    }
    if (model == nullptr) {
        return ReviewOutcome::LoadFailed; // a window without a table cannot replay
    }
    ReplayRecord(record, model->PendingResume(), outgoing);
    return ReviewOutcome::Replayed;
}

} // namespace tavlero
