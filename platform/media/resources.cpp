#include "platform/media/resources.h"

#include <QFile>
#include <QImageReader>
#include <map>
#include <mutex>

// The generated resource file registers itself by this name; a static library only keeps it when
// something refers to it, so the first use initialises it here.
static void InitTavleroArt() {
    Q_INIT_RESOURCE(tavlero_art);
}

namespace tavlero::platform {

void Resources::EnsureLoaded() {
    static std::once_flag once;
    std::call_once(once, InitTavleroArt);
}

QString Resources::BitmapPath(int id) {
    return QStringLiteral(":/tavlero/bitmap/%1.bmp").arg(id);
}
QString Resources::IconPath(int id) {
    return QStringLiteral(":/tavlero/icon/%1.png").arg(id);
}
QString Resources::WavePath(int id) {
    return QStringLiteral(":/tavlero/wave/%1.wav").arg(id);
}

QImage Resources::Bitmap(int id) {
    EnsureLoaded();
    // The program's bitmaps never change and many windows show the same ones (every action button has
    // the same looks): each is decoded once and shared.
    static std::mutex mutex;
    static std::map<int, QImage> decoded;
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto known = decoded.find(id); known != decoded.end()) {
        return known->second;
    }
    // Read as the BMP it is: left to guess, the image reader would load every format plugin first.
    QImageReader reader(BitmapPath(id), "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (!image.isNull()) {
        decoded.emplace(id, image);
    }
    return image;
}

QIcon Resources::Icon(int id) {
    EnsureLoaded();
    const QString path = IconPath(id);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QByteArray Resources::Wave(int id) {
    EnsureLoaded();
    QFile file(WavePath(id));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QUrl Resources::WaveUrl(int id) {
    return QUrl(QStringLiteral("qrc:/tavlero/wave/%1.wav").arg(id));
}

bool Resources::HasWave(int id) {
    EnsureLoaded();
    return QFile::exists(WavePath(id));
}

} // namespace tavlero::platform
