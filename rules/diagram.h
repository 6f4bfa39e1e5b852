#pragma once
// The position model: current position, every position of the game, the move records and the
// notation, growing and shrinking together.

#include <cstdint>
#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/geometry.h"
#include "rules/move_record.h"
#include "rules/piece.h"

namespace tavlero {

class CBaseDiagram {
public:
    explicit CBaseDiagram(const Dimension& dimension) : m_dimension(&dimension) {}
    virtual ~CBaseDiagram() = default;

    virtual void SetupPosition(int which) { (void)which; }
    virtual void HookPoint(CBasePoint p) { (void)p; }
    virtual bool HookPair(CBasePoint a, CBasePoint b) {
        (void)a;
        (void)b;
        return false;
    }
    // True when the side nibbles of the two squares differ; an empty square counts as side 0.
    virtual bool IsOpponent(CBasePoint a, CBasePoint b) const;
    virtual void Hook() {}
    virtual void ResetGame() {}
    virtual void AddMove(const MoveRecord& record, const Snapshot& position);

    const CBasePiece* GetPiece(CBasePoint p) const;
    bool HasPiece(CBasePoint p) const;

    std::int16_t GetMoveNumber() const { return m_moveNumber; }
    void SetMoveNumber(std::int16_t value) { m_moveNumber = value; }
    void NextMoveNumber() { ++m_moveNumber; }

    int GetMoveCount() const { return static_cast<int>(m_moves.size()); }
    // Leaves the record unchanged when there is no move.
    void GetLastMove(MoveRecord& record) const;
    int CountPieces(int side) const;
    void TakeBackRound();
    // Keeps the first `count` moves with their positions and notation and forgets the rest; the
    // position after the last kept move becomes the current one. A count beyond the game keeps it all.
    void KeepMoves(int count);

    void AddNotation(std::string text) { m_notation.push_back(std::move(text)); }

    const Snapshot& Current() const { return m_current; }
    Snapshot& Current() { return m_current; }
    const std::vector<Snapshot>& History() const { return m_history; }
    const std::vector<MoveRecord>& Moves() const { return m_moves; }
    const std::vector<std::string>& Notation() const { return m_notation; }
    const Dimension& GetDimensionInForce() const { return *m_dimension; }

protected:
    const Dimension* m_dimension;
    std::int16_t m_moveNumber = 1;
    std::vector<std::string> m_notation;
    Snapshot m_current;
    std::vector<Snapshot> m_history;
    std::vector<MoveRecord> m_moves;
};

class CDraughtsDiagram : public CBaseDiagram {
public:
    using CBaseDiagram::CBaseDiagram;

    // -1 writes the starting position and appends it to the history; other values do nothing.
    void SetupPosition(int which) override;
    bool HookPair(CBasePoint, CBasePoint) override { return true; }
    void ResetGame() override;
};

} // namespace tavlero
