#pragma once
// The head pictures of the sample lobby folder: small portraits, each a figure with its own hair, skin
// and clothes on a disc of its own colour, so that every one is told apart at the list's 16 x 16 as well
// as at the panels' 32 x 32.

#include <QImage>

namespace tavlero::art {

inline constexpr int kHeadPictureCount = 32;
inline constexpr int kHeadPictureSide = 32;

// Head picture `index` (0 to kHeadPictureCount - 1), kHeadPictureSide square, transparent outside the
// disc.
QImage HeadPicture(int index);

} // namespace tavlero::art
