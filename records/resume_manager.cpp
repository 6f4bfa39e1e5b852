#include "records/resume_manager.h"

#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/table_context.h"
#include "players/player_manager.h"
#include "players/player_time_control.h"
#include "records/dialog_input.h"
#include "records/pdn_file.h"
#include "records/record_layout.h"
#include "records/record_moves.h"
#include "records/record_names.h"
#include "rules/diagram.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace tavlero {
namespace {

const QString kMessageTitle = QStringLiteral("国际跳棋");
const QString kSaveFailed = QStringLiteral("保存失败");
const QString kNameInvalid = QStringLiteral("棋局名称不合法！");
const QString kVersionRefused = QStringLiteral("文件版本太低,无法进行续盘!");
const QString kAskToSave = QStringLiteral("本局游戏结束，您要保存棋局么？");
const QString kSaveCaption = QStringLiteral("保存");
const QString kDiscardCaption = QStringLiteral("放弃");
const QString kSaveDialogTitle = QStringLiteral("另存为");
const QString kRecordFilter = QStringLiteral("国际跳棋 (*.dra);;所有文件 (*.*)");
const QString kRecordExtension = QStringLiteral("dra");

// The registry keeps a nickname in 34 bytes with its zero byte.
constexpr std::size_t kNicknameBytes = PERSON::kNameField - 1;

// Two tables on one computer adjourn the same game at the same moment; the index is changed by one
// of them at a time, and the other waits this long before it gives up as if the file were locked.
constexpr int kIndexLockWaitMs = 2000;

QString WithSeparator(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/')) {
        folder += u'/';
    }
    return folder;
}

} // namespace

QString DefaultSaveFolder() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tavlero/");
    QDir().mkpath(folder);
    return folder;
}

CResumeManager::CResumeManager(const RecordSaveSettings& settings, TableContext& table,
                               CPlayerManager& players, const CPlayerTimeControl& clockSettings, Parts parts)
    : m_table(table), m_players(players), m_clockSettings(clockSettings), m_parts(std::move(parts)),
      m_settings(settings) {
    // File names are appended to the folder directly, so it must end with its separator.
    m_saveFolder = settings.saveFolder.isEmpty() ? DefaultSaveFolder() : WithSeparator(settings.saveFolder);
    m_indexPath = m_saveFolder + QString::fromLatin1(kIndexFileName);
}

CResumeManager::~CResumeManager() = default;

void CResumeManager::SerializeRecord(RecordArchive& archive, GameRecord& record) {
    tavlero::SerializeRecord(archive, record);
}

void CResumeManager::SerializeIndex(RecordArchive& archive, std::vector<ResumeEntry>& entries) {
    tavlero::SerializeIndex(archive, entries);
}

void CResumeManager::Tell(const QString& text) {
    m_table.GetPrompter().messageBox(text, kMessageTitle);
}

std::optional<GameRecord> CResumeManager::BuildRecord() {
    CPlayerManager& players = m_players;
    GameRecord record;
    record.version = kRecordVersion;
    record.subtype = m_table.Lobby.subtype;
    record.saverSeat = players.GetMySeat();
    // Only the low 32 bits of the tick count fit; nobody reads the value anyway.
    record.tickStamp = static_cast<std::uint32_t>(m_table.GetClock().tickCount());

    const std::int16_t seatCount = players.SeatCount();
    // A record holds two player entries; a table with more seats cannot be saved whole.
    if (seatCount < 0 || seatCount > kMaxRecordSeats) {
        Tell(kSaveFailed);
        return std::nullopt;
    }
    record.seatCount = seatCount;
    std::int16_t seat = record.saverSeat;
    for (int i = 0; i < seatCount; ++i) {
        const TablePerson* player = players.GetSeated(seat);
        if (player == nullptr) {
            Tell(kSaveFailed);
            return std::nullopt;
        }
        const auto k = static_cast<std::size_t>(i);
        record.userIds[k] = player->id;
        record.sides[k] = player->side;
        record.names[k] = player->nickname;
        seat = players.NextSeat(seat, true);
    }

    record.bottomSide = m_table.BottomSide;
    if (players.GetSeated(players.GetFirstMoveSeat()) != nullptr) {
        record.firstMoveSide = players.GetSideOfSeat(players.GetFirstMoveSeat());
        record.turnSide = players.GetSideOfSeat(players.GetSeatToMove());
    } else {
        record.firstMoveSide = 0;
        record.turnSide = 0;
    }
    // The table counts only the local player's own take-backs, so his seat's field gets that count
    // and the other seat's field 0; a resume restores the local player's count from his seat.
    if (record.saverSeat == 0 || record.saverSeat == 1) {
        record.takeBackCounts[static_cast<std::size_t>(record.saverSeat)] = m_table.TakeBackCount;
    }

    const CPlayerTimeControl& clock = m_clockSettings;
    record.totalTime = clock.TotalTime;
    record.moveTime = clock.MoveTime;
    record.moveAllowance = clock.MoveAllowance;

    if (m_parts.position != nullptr) {
        record.moves = m_parts.position->Moves();
    }
    return record;
}

void CResumeManager::SaveGame(SaveMode mode) {
    if (m_table.TableState != TableState::kPlaying && m_table.TableState != TableState::kGameOver) {
        return;
    }
    std::optional<GameRecord> record = BuildRecord();
    if (!record) {
        return;
    }
    switch (mode) {
    case SaveAdjourned:
        SaveAdjournedGame(*record);
        break;
    case SaveFinished:
        SaveFinishedGame(*record);
        break;
    case SaveAs:
        SaveWithDialog(*record, SuggestedSaveAsName(MakeGameName(false)));
        break;
    }
}

QString CResumeManager::AutomaticPath() {
    return AutomaticRecordPath(m_saveFolder, MakeGameName(false),
                               MakeTimeStamp(m_table.GetClock().localTime()));
}

void CResumeManager::SaveAdjournedGame(GameRecord& record) {
    const QString path = AutomaticPath();
    ResumeEntry entry;
    entry.entryKind = kResumeEntryKind;
    entry.seatCount = m_players.SeatCount();
    entry.recordPath = path;
    // Asked before the index is touched, so no other table waits on the index while the user types.
    entry.displayName = ToGbk(MakeGameName(true));
    entry.version = kRecordVersion;
    const bool indexed = WriteIndexLocked([&] {
        LoadIndex();
        m_entries.push_back(entry);
    });
    if (!indexed) {
        Tell(kSaveFailed); // neither file is written
        return;
    }
    Store(path, record);
}

void CResumeManager::SaveFinishedGame(GameRecord& record) {
    switch (m_settings.savetype) {
    case 1:
        Store(AutomaticPath(), record);
        break;
    case 2: {
        const SaveConfirmer& confirmer = m_parts.confirmSave;
        const bool save =
            confirmer
                ? confirmer(kAskToSave, kSaveCaption, kDiscardCaption)
                : m_table.GetPrompter().messageBox(kAskToSave, kMessageTitle, platform::MessageIcon::Question,
                                                   platform::MessageButtons::YesNo) == platform::Answer::Yes;
        if (!save) {
            return;
        }
        SaveWithDialog(
            record, SuggestedRecordName(MakeGameName(false), MakeTimeStamp(m_table.GetClock().localTime())));
        break;
    }
    default:
        break;
    }
}

void CResumeManager::SaveWithDialog(GameRecord& record, const QString& suggestedName) {
    platform::FileRequest request;
    request.title = kSaveDialogTitle;
    request.folder = m_saveFolder;
    request.fileName = suggestedName;
    request.filter = kRecordFilter;
    const std::optional<QString> chosen = m_table.GetPrompter().saveFile(request);
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    QString path = *chosen;
    // The default extension: a name typed without one gets ".dra".
    if (QFileInfo(path).suffix().isEmpty()) {
        path += u'.' + kRecordExtension;
    }
    Store(path, record);
}

void CResumeManager::Store(const QString& path, const GameRecord& record) {
    // A full disk or a folder that cannot be written loses the game: the player must hear of it.
    if (!WriteRecordFile(path, record)) {
        Tell(kSaveFailed);
    }
}

RecordResult<GameRecord> CResumeManager::LoadRecord(const QString& path) {
    // A PDN file replays like a record: its first game that a record can hold.
    RecordResult<GameRecord> read = IsPdnPath(path) ? ReadPdnFileRecord(path) : ReadRecordFile(path);
    // A move the rules do not allow would replay into a position that never occurred.
    if (read && !RecordMovesAreLegal(*read)) {
        read = RecordError::kIllegalMove;
    }
    if (!read) {
        qCWarning(lcRecords) << "record" << path << "refused:" << DescribeRecordError(read.error());
        if (read.error() == RecordError::kWrongVersion) {
            Tell(kVersionRefused);
        }
        return read;
    }
    GameRecord& loaded = *read;

    CPlayerManager& players = m_players;
    const int entries = std::min<int>(loaded.seatCount, kMaxRecordSeats);
    if (m_table.OfflineReview) {
        // The review's placeholder players take the ids and the nicknames of the stored sides.
        for (int i = 0; i < entries; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const TablePerson* holder = players.GetBySide(loaded.sides[k]);
            if (holder == nullptr) {
                continue;
            }
            TablePerson* player = players.FindById(holder->id);
            loaded.userIds[k] = player->id;
            player->nickname = std::string(CutGbk(loaded.names[k], kNicknameBytes));
        }
    } else {
        const TablePerson* a = players.GetSeated(0);
        const TablePerson* b = players.GetSeated(1);
        // Without both seats taken there is nobody to give the ids to; they stay as stored and the
        // resume itself then refuses the players it cannot find.
        if (a != nullptr && b != nullptr) {
            auto other = [&](std::uint32_t id) { return id == a->id ? b->id : a->id; };
            if (loaded.userIds[0] == a->id || loaded.userIds[0] == b->id) {
                loaded.userIds[1] = other(loaded.userIds[0]);
            } else if (loaded.userIds[1] == a->id || loaded.userIds[1] == b->id) {
                loaded.userIds[0] = other(loaded.userIds[1]);
            } else {
                loaded.userIds[0] = a->id;
                loaded.userIds[1] = b->id;
            }
        }
    }
    return read;
}

void CResumeManager::LoadIndex() {
    std::vector<ResumeEntry> read;
    if (ReadIndexFile(m_indexPath, read)) {
        m_entries = std::move(read);
    }
}

bool CResumeManager::WriteIndexLocked(const std::function<void()>& change) {
    QLockFile lock(m_indexPath + QStringLiteral(".lock"));
    if (!lock.tryLock(kIndexLockWaitMs)) {
        return false;
    }
    change();
    return WriteIndexFile(m_indexPath, m_entries);
}

void CResumeManager::RemoveEntry(const ResumeEntry& entry) {
    WriteIndexLocked([&] {
        const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                     [&](const ResumeEntry& e) { return e.recordPath == entry.recordPath; });
        if (it != m_entries.end()) {
            m_entries.erase(it);
        }
    });
}

QString CResumeManager::MakeGameName(bool ask) {
    const CPlayerManager& players = m_players;
    const std::int16_t a = players.GetMySeat();
    const std::int16_t b = players.NextSeat(a, true);
    const TablePerson* local = players.GetSeated(a);
    const TablePerson* next = players.GetSeated(b);
    if (local == nullptr || next == nullptr) {
        return QString();
    }
    const QString prefix = GamePrefix(FromGbk(local->nickname), FromGbk(next->nickname));
    if (!ask) {
        return prefix;
    }
    while (true) {
        CDialogInput dialog(prefix, m_parts.askName);
        m_table.GetPrompter().runModal(dialog);
        if (!dialog.Result().isEmpty()) {
            return dialog.Result();
        }
        Tell(kNameInvalid);
    }
}

} // namespace tavlero
