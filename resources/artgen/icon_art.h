#pragma once
// The program's icons for the desktop: the table's own (a corner of the board with a light and a dark
// piece) and the one of its game records (a sheet with the same board corner). Drawn at each size
// rather than scaled, so the small ones stay sharp.

#include <QImage>

namespace tavlero::art {

// The sizes of the icon theme's fixed-size folders we fill.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

QImage ProgramIcon(int size);
QImage RecordIcon(int size);

} // namespace tavlero::art
