#pragma once
// The table window's own artwork: the background with the board drawn into it, the three-frame
// window buttons and the magic-action button, all placed where the skin file puts them.

#include "skin/skin_manager.h"

#include <QImage>

namespace tavlero::art {

enum class Glyph { Minimise, Close, Hall, Settings, Help, Exit };

// lines: 10 for the 10x10 board, 8 for the 8x8 board.
QImage TableBackground(const CSkinManager& skin, int lines);
// Normal, pressed and hover looks side by side, each cut over its own piece of the background.
QImage WindowButton(const QImage& background, const SkinRect& rect, Glyph glyph);
QImage ActionButton(const QImage& background, const SkinRect& rect);

} // namespace tavlero::art
