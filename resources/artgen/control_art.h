#pragma once
// Bitmaps of the program's own resources: the bitmap-button looks, the dialog frame, the close box,
// the result dialog's top band, the study dialog's pattern, and the study board with its pieces.

#include <QImage>

namespace tavlero::art {

// Resources 207 (normal), 208 (under the mouse), 209 (pressed). The button panel steps through all three;
// the dialogs' answer buttons rest on 209 and light up with 208, so 209 is drawn as a raised key too.
enum class ButtonLook { Normal, Hover, Pressed };

// These are drawn with black as the transparent colour: whatever is not part of the picture is pure
// black, and nothing inside it is.
QImage ButtonFace(ButtonLook look); // 58 x 28
QImage DialogFrame();               // 2023, 107 x 112
QImage CloseBox(bool active);       // 2024 normal, 2025 active; 32 x 32
QImage ResultBand(int part);        // 2030 left, 2031 middle, 2032 right; 38 high
QImage StudyPattern();              // 149
QImage StudyBoard(int lines);       // 354 x 354 for 10x10, 362 x 362 for 8x8
QImage StudyPieces(int lines);      // four cells of 30 (10x10) or 38 (8x8)

// An ARGB picture flattened onto the black key: mostly covered pixels become opaque, the rest black.
QImage KeyedOnBlack(const QImage& argb);

} // namespace tavlero::art
