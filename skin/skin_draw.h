#pragma once
// The three routines every panel and dialog paints skin bitmaps with.

#include "skin/skin_types.h"

#include <QImage>
#include <QRect>
#include <optional>
#include <span>

class QPainter;

namespace tavlero {

// The bitmap buttons and the nine-part drawing key out black.
inline constexpr Colour kKeyBlack = 0;

// Scales the source area onto the destination area (nearest pixel, no smoothing) and leaves the
// destination alone wherever the source pixel has the key colour. Nothing happens when a width or a
// height is not positive.
void DrawTransparent(QPainter& dest, int x, int y, int width, int height, const QImage& source, int sx,
                     int sy, int sw, int sh, Colour key);

// Copies the source rectangle unscaled when it has the destination's size; otherwise stretches it by
// the nine-part drawing with the centre filled. Panels paint the table background under them with it.
void DrawBitmapPart(QPainter& dest, const QRect& destRect, const QImage& bitmap, const QRect& sourceRect,
                    std::optional<QRect> inner = std::nullopt);

// Corner pieces stay unscaled, the bands repeat their middle piece, and with fillCentre the inside is
// tiled in 4x4 blocks taken from the proportionally matching place of the source centre.
void DrawNinePart(QPainter& dest, const QRect& destRect, const QImage& bitmap,
                  std::optional<QRect> sourceRect = std::nullopt, std::optional<QRect> inner = std::nullopt,
                  bool fillCentre = true);

// The skinned dialogs' background: the frame bitmap cut into 45 x 45 tiles. The top row of the client
// area takes the bitmap's top band, the bottom 45 pixels its bottom band, the rows between its middle
// band (from y 45); within a row the first tile comes from x 0, the last (at width - 45) from the
// bitmap's right edge, the ones between from x 45.
inline constexpr int kFrameTile = 45;
void DrawTiledFrame(QPainter& dest, const QSize& client, const QImage& frame);

// The route a capture would take, as both boards preview it: a green line through the centres of its
// squares and a dot on each.
void DrawRoutePreview(QPainter& dest, std::span<const QPoint> centres);

} // namespace tavlero
