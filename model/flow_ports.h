#pragma once
// What the game flow and the button panel ask of the rest of the table. Each is a small interface so the
// flow can run against the real windows in the program and against fakes in tests:
// - BoardPort: the board window's marks, animation and repaint;
// - SeatsPort: the seat and side bookkeeping of the player registry;
// - OutgoingPort: the one outgoing path, and posting a message to the main frame for broadcast;
// - TablePort: the rest of the table the flow touches (clock settings, saving, sound setting, skin title);
// - DialogsPort: the negotiation, notice and result dialogs.

#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/message_types.h"
#include "records/game_record.h"
#include "rules/move_applier.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tavlero {

class BoardPort {
public:
    virtual ~BoardPort() = default;
    // The board part of a reset: animation stopped, selection, target and last-move marks cleared, the
    // list of playable squares rebuilt.
    virtual void ResetMarks() = 0;
    // Selection and target marks cleared (before a relayed move or a take-back).
    virtual void ClearSelection() = 0;
    // From and to of the last move, or none.
    virtual void SetLastMove(std::optional<std::pair<int, int>> fromTo) = 0;
    // A relayed move was applied: run its animation.
    virtual void AnimateMove(const AppliedMove& move) = 0;
    virtual void Repaint() = 0;
    // The seats' sides were dealt again (a swap, a resume, a restore): what shows a side follows.
    virtual void SidesDealt() {}
};

class SeatsPort {
public:
    virtual ~SeatsPort() = default;
    // The local user's seat (a watcher: the seat he watches) and side.
    virtual std::int16_t LocalSeat() const = 0;
    virtual std::int16_t LocalSide() const = 0;
    virtual std::int16_t NextSeat(std::int16_t seat) const = 0;
    virtual std::int16_t FirstMoveSeat() const = 0;
    virtual void SetFirstMoveSeat(std::int16_t seat) = 0;
    virtual std::int16_t SeatToMove() const = 0;
    virtual void SetSeatToMove(std::int16_t seat) = 0;
    // The first-move seat's player gets side s, the next seat's player the other side.
    virtual void AssignSides(std::int16_t s) = 0;
    virtual std::optional<std::int16_t> SeatOfSide(std::int16_t side) const = 0;
    virtual std::optional<std::int16_t> SeatOfUser(std::uint32_t userId) const = 0;
    virtual std::optional<std::uint32_t> UserInSeat(std::int16_t seat) const = 0;
    virtual void SetSideOfUser(std::uint32_t userId, std::int16_t side) = 0;
    // Nickname and user name of the player in a seat, for display; nothing when the seat is empty.
    virtual std::optional<QString> Nickname(std::int16_t seat) const = 0;
    virtual std::optional<QString> Username(std::int16_t seat) const = 0;
};

class OutgoingPort {
public:
    virtual ~OutgoingPort() = default;
    // Through the outgoing path: it drops what a watcher may not send and loops everything back in
    // offline review.
    virtual void Send(MessageType type, std::span<const std::uint8_t> body) = 0;
    // Posted to the main frame, which broadcasts it to every window as if it had been received.
    virtual void PostToFrame(MessageType type, std::vector<std::uint8_t> body) = 0;

    template <class Record> void SendRecord(MessageType type, const Record& record) {
        const auto bytes = record.Encode();
        Send(type, std::span<const std::uint8_t>(bytes.data(), bytes.size()));
    }
};

class TablePort {
public:
    virtual ~TablePort() = default;
    virtual void SetClockSettings(std::int16_t totalTime, std::int16_t moveTime,
                                  std::int16_t moveAllowance) = 0;
    virtual void SaveGame(SaveMode mode) = 0;
    // The settings' sound switch.
    virtual bool SoundOn() const = 0;
    // The skin's title text, for message boxes.
    virtual QString SkinTitle() const = 0;
};

class DialogsPort {
public:
    virtual ~DialogsPort() = default;
    // Answer dialogs, modeless; each sends its answer itself.
    virtual void ShowSwapAnswer(const QString& text) = 0;
    virtual void ShowTakeBackAnswer(const TakeBackRequest& request) = 0;
    virtual void ShowDrawAnswer(const QString& text, const DrawOffer& offer) = 0;
    virtual void ShowResumeAnswer(const QString& text) = 0;
    virtual void ShowAdjournAnswer(const QString& text) = 0;
    // Notices and the result, modeless.
    virtual void ShowInformation(const QString& text) = 0;
    virtual void ShowResult(const ScoreBlock& scores, const QString& headline) = 0;
    // Request dialogs of the buttons, modeless.
    virtual void OpenSwapRequest() = 0;
    virtual void OpenTakeBackRequest() = 0;
    virtual void OpenDrawRequest() = 0;
    // The modal confirmation; 1 for yes, 0 for no.
    virtual int Verify(const QString& text) = 0;
};

} // namespace tavlero
