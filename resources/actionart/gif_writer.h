#pragma once
// Writing animated GIF files with giflib: every frame quantised to one fixed palette with a
// transparent entry, each frame with its delay, looping for ever.

#include <QImage>
#include <QString>
#include <vector>

namespace tavlero::art {

// Delay in hundredths of a second; pixels with alpha below one half become transparent.
bool WriteGif(const QString& path, const std::vector<QImage>& frames, int delayCs);

} // namespace tavlero::art
