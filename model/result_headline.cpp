#include "model/result_headline.h"

#include "rules/result_reason.h"
#include "model/flow_ports.h"

namespace tavlero {

namespace {

// "%s[%s]" sentence for the player in the seat, empty when the seat is empty.
QString PlayerSentence(std::int16_t reasonCode, std::int16_t seat, const SeatsPort& seats) {
    if (seat < 0) {
        return {};
    }
    const auto nick = seats.Nickname(seat);
    if (!nick) {
        return {};
    }
    const QString user = seats.Username(seat).value_or(QString());
    return QString::fromStdString(ResultText(reasonCode, nick->toStdString(), user.toStdString()));
}

} // namespace

QString ResultHeadline(std::int16_t winnerSeat, std::int16_t reasonCode, const SeatsPort& seats) {
    // Any reason that neither is a fixed draw nor names the loser gives the winner's sentence.
    constexpr std::int16_t kWinnerReason = reason::kNoLegalMove;
    QString text = PlayerSentence(kWinnerReason, winnerSeat, seats);
    if (ReasonIsFixedDraw(reasonCode)) {
        return QString::fromStdString(ResultText(reasonCode, {}, {}));
    }
    if (ReasonNamesLoser(reasonCode) && winnerSeat >= 0) {
        const QString loser = PlayerSentence(reasonCode, seats.NextSeat(winnerSeat), seats);
        if (!loser.isEmpty()) {
            text = loser;
        }
    }
    return text;
}

} // namespace tavlero
