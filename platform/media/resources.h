#pragma once
// The program's own resources by number: bitmaps (207, 2023, ...), icons and wave sounds (501..504),
// compiled into the program from the generated artwork.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QUrl>

namespace tavlero::platform {

class Resources {
public:
    // ":/tavlero/bitmap/<id>.bmp" and the like; the file need not exist.
    static QString BitmapPath(int id);
    static QString IconPath(int id);
    static QString WavePath(int id);

    // A null image, a null icon or empty bytes when the program has no such resource.
    static QImage Bitmap(int id);
    static QIcon Icon(int id);
    static QByteArray Wave(int id);
    static QUrl WaveUrl(int id);
    static bool HasWave(int id);

private:
    static void EnsureLoaded();
};

} // namespace tavlero::platform
