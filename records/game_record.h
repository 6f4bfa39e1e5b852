#pragma once
// A saved game as the record file holds it, and one adjourned game of the resume index.
// Texts are GBK bytes, as everywhere a file fixes bytes.

#include "rules/move_record.h"

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavlero {

// The only version either file is written with, and the only one a reader takes
// (bytes 9A 99 99 99 99 99 F1 3F).
inline constexpr double kRecordVersion = 1.1;

// A record holds at most two player entries; a file announcing more is refused.
inline constexpr int kMaxRecordSeats = 2;

struct GameRecord {
    double version = kRecordVersion;
    std::int16_t subtype = 0;
    std::array<std::string, 2> names; // entry 0: the saver's seat, entry 1: the next seat
    std::int16_t saverSeat = -1;
    std::uint32_t tickStamp = 0; // copied into a resume request, never interpreted
    std::int16_t seatCount = kMaxRecordSeats;
    std::array<std::uint32_t, 2> userIds{};
    std::array<std::int16_t, 2> sides{};
    std::int16_t bottomSide = 0;
    std::int16_t firstMoveSide = 0;
    std::int16_t turnSide = 0;
    std::array<std::int16_t, 2> takeBackCounts{}; // by seat, 0 and 1
    std::int16_t totalTime = 0;
    std::int16_t moveTime = 0;
    std::int16_t moveAllowance = 0;
    std::vector<MoveRecord> moves;

    bool operator==(const GameRecord&) const = default;
};

inline constexpr std::int16_t kResumeEntryKind = 1;

struct ResumeEntry {
    std::string displayName;
    std::int16_t seatCount = kMaxRecordSeats;
    QString recordPath; // the full path; GBK in the file when GBK can hold it
    std::int16_t entryKind = kResumeEntryKind;
    double version = kRecordVersion;

    bool operator==(const ResumeEntry&) const = default;
};

enum SaveMode : int {
    SaveAdjourned = 0,
    SaveFinished = 1,
    SaveAs = 2,
};

} // namespace tavlero
