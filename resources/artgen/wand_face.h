#pragma once
// The face of the magic-action button, shared by its still bitmap and its animated image: a violet disc
// with a golden rim and the wand's white handle across it. What sparkles at the tip is each one's own.

#include <QPainter>
#include <QRectF>

namespace tavlero::art {

void DrawWandFace(QPainter& p, const QRectF& box);

} // namespace tavlero::art
