/*
 * Encodes a list of images as one GIF through giflib, mapping each pixel to the nearest entry of a
 * fixed colour cube without dithering. The palette and the pixel lookup share one index formula,
 * so a change to the order or size of the cube has to be made in both. The first frame sets the
 * size of the whole file. After a failed step the remaining output is skipped, but the map and the
 * file handle are still released.
 */
#include "gif_writer.h"

#include <QFile>
#include <gif_lib.h>
#include <memory>

namespace tavlero::art {
namespace {

// The last palette slot, clear of the cube's highest index, 5 * 42 + 6 * 6 + 5 = 251.
constexpr int kTransparent = 255;

// A 6 x 7 x 6 colour cube (252 entries), then black, then the transparent entry.
std::vector<GifColorType> Palette() {
    std::vector<GifColorType> colours(256);
    int i = 0;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 7; ++g) {
            for (int b = 0; b < 6; ++b) {
                colours[i++] = GifColorType{static_cast<GifByteType>(r * 51), static_cast<GifByteType>(g * 255 / 6),
                                            static_cast<GifByteType>(b * 51)};
            }
        }
    }
    while (i < 256) {
        colours[i++] = GifColorType{0, 0, 0};
    }
    return colours;
}

// Rounds each channel to its nearest cube level. The weights follow the loop nesting in Palette:
// one red step skips 7 * 6 = 42 entries, one green step 6. Opaque (200, 100, 0) gives levels 4, 2,
// 0 and so index 180.
GifByteType Index(QRgb c) {
    if (qAlpha(c) < 128) {
        return kTransparent;
    }
    const int r = (qRed(c) * 5 + 127) / 255;
    const int g = (qGreen(c) * 6 + 127) / 255;
    const int b = (qBlue(c) * 5 + 127) / 255;
    return static_cast<GifByteType>(r * 42 + g * 6 + b);
}

} // namespace

bool WriteGif(const QString& path, const std::vector<QImage>& frames, int delayCs) {
    if (frames.empty()) {
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    int error = 0;
    GifFileType* gif = EGifOpenFileName(name.constData(), false, &error);
    if (gif == nullptr) {
        return false;
    }
    const int w = frames.front().width();
    const int h = frames.front().height();
    std::vector<GifColorType> colours = Palette();
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    EGifSetGifVersion(gif, true); // before the header: delays and transparency need 89a
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
    // A single frame is a still and gets no loop block.
    if (ok && frames.size() > 1) {
        const GifByteType loop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        // Sub-block id 1, then the repeat count with its low byte first; zero means endless.
        const GifByteType count[] = {1, 0, 0};
        ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK &&
             EGifPutExtensionBlock(gif, sizeof count, count) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    std::vector<GifByteType> line(static_cast<std::size_t>(w));
    for (const QImage& source : frames) {
        if (!ok) {
            break;
        }
        // Plain ARGB32 lets the rows be read as unpremultiplied QRgb values.
        const QImage frame = source.convertToFormat(QImage::Format_ARGB32).scaled(w, h);
        GraphicsControlBlock control{};
        // Clears each frame before the next, or old pixels would show through the transparent
        // ones.
        control.DisposalMode = DISPOSE_BACKGROUND;
        control.DelayTime = delayCs;
        control.TransparentColor = kTransparent;
        GifByteType ext[4];
        EGifGCBToExtension(&control, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < h; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                line[static_cast<std::size_t>(x)] = Index(row[x]);
            }
            ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) != GIF_OK) {
        ok = false;
    }
    return ok;
}

} // namespace tavlero::art
