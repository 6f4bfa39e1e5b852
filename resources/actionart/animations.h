#pragma once
// The frames of the sample magic actions, avatars and advertisement items, drawn with QPainter.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

namespace tavlero::art {

enum class Animation { Flower, Hearts, Fireworks, Star, Cake, Tomato, Bomb, Water, Brick };

std::vector<QImage> AnimationFrames(Animation animation, QSize size);
// A still of an animation's fullest frame at 40 x 40 on a light tile.
QImage PreviewOf(const std::vector<QImage>& frames);
std::vector<QImage> QuestionFrames();
std::vector<QImage> AvatarFrames(QColor coat, bool male, QSize size);
std::vector<QImage> AdvertFrames(const QString& text, int look, QSize size);

} // namespace tavlero::art
