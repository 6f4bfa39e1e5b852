#pragma once
// The board encoding: 51 bytes, index n is square n, index 0 is no square and stays 0.
// Low nibble is the kind (2 man, 3 king, 0 empty), high nibble the side (0 or 1).

#include <array>
#include <cstdint>

namespace tavlero {

inline constexpr int kBoardBytes = 51;
inline constexpr int kMaxSquares = 50;

inline constexpr std::uint8_t kEmpty = 0x00;
inline constexpr std::uint8_t kManSide0 = 0x02;
inline constexpr std::uint8_t kKingSide0 = 0x03;
inline constexpr std::uint8_t kManSide1 = 0x12;
inline constexpr std::uint8_t kKingSide1 = 0x13;
// Written only into the capture search's marker board, never onto a board.
inline constexpr std::uint8_t kCapturedMark = 15;

inline constexpr std::uint8_t kKindMan = 2;
inline constexpr std::uint8_t kKindKing = 3;

constexpr std::uint8_t SideNibble(std::uint8_t piece) { return piece & 0xF0; }
constexpr std::uint8_t KindNibble(std::uint8_t piece) { return piece & 0x0F; }
constexpr std::uint8_t SideNibbleOf(int side) { return side != 0 ? 0x10 : 0x00; }
constexpr bool IsMan(std::uint8_t piece) { return KindNibble(piece) == kKindMan; }
constexpr bool IsKing(std::uint8_t piece) { return KindNibble(piece) == kKindKing; }
// The place of a piece among the four (man and king of side 0, then of side 1), the order of the
// skins' piece strips; -1 for an empty square or any other byte.
constexpr int PieceIndex(std::uint8_t piece) {
    switch (piece) {
    case kManSide0:
        return 0;
    case kKingSide0:
        return 1;
    case kManSide1:
        return 2;
    case kKingSide1:
        return 3;
    default:
        return -1;
    }
}

using Board = std::array<std::uint8_t, kBoardBytes>;

// One whole board, copied byte for byte; a new snapshot is all zero.
class Snapshot {
public:
    Snapshot() = default;
    explicit Snapshot(const Board& b) : board(b) {}
    Snapshot(const Snapshot&) = default;
    Snapshot& operator=(const Snapshot&) = default;
    virtual ~Snapshot() = default;

    std::uint8_t& operator[](int square) { return board[static_cast<std::size_t>(square)]; }
    std::uint8_t operator[](int square) const { return board[static_cast<std::size_t>(square)]; }
    bool operator==(const Snapshot& other) const { return board == other.board; }

    Board board{};
};

} // namespace tavlero
