#include "skin/picture_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tavlero {
namespace {

// Larger than any table a screen shows; a header claiming more is left to the decoder, which refuses it.
constexpr std::int64_t kMaxSide = 16384;
constexpr qsizetype kFileHeader = 14;
constexpr qsizetype kInfoHeader = 40;

std::uint32_t Le32(const uchar* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t Le16(const uchar* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

// Blue, green, red bytes to opaque RGB32; four pixels from three little-endian words at a time.
void UnpackRow(const uchar* from, QRgb* to, std::int64_t width) {
    std::int64_t x = 0;
    for (; x + 4 <= width; x += 4, from += 12) {
        std::uint32_t a, b, c;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + 4, 4);
        std::memcpy(&c, from + 8, 4);
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            a = qFromLittleEndian(a);
            b = qFromLittleEndian(b);
            c = qFromLittleEndian(c);
        }
        to[x] = 0xff000000u | a;
        to[x + 1] = 0xff000000u | a >> 24 | b << 8;
        to[x + 2] = 0xff000000u | b >> 16 | c << 16;
        to[x + 3] = 0xff000000u | c >> 8;
    }
    for (; x < width; ++x, from += 3) {
        to[x] = 0xff000000u | std::uint32_t(from[2]) << 16 | std::uint32_t(from[1]) << 8 | from[0];
    }
}

// The format the first bytes name, nothing for one the skin does not use.
const char* Sniff(QByteArrayView bytes) {
    if (bytes.startsWith("BM")) {
        return "bmp";
    }
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        return "png";
    }
    if (bytes.startsWith("GIF8")) {
        return "gif";
    }
    return nullptr;
}

// An uncompressed 24-bit BMP whose pixel rows lie inside the file; nothing for any other file.
std::optional<QImage> UnpackPlainBmp(QByteArrayView bytes) {
    if (bytes.size() < kFileHeader + kInfoHeader || bytes[0] != 'B' || bytes[1] != 'M') {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const std::uint32_t offset = Le32(data + 10);
    const uchar* info = data + kFileHeader;
    const std::uint32_t infoSize = Le32(info);
    const std::int64_t width = static_cast<std::int32_t>(Le32(info + 4));
    const std::int64_t signedHeight = static_cast<std::int32_t>(Le32(info + 8));
    const std::uint16_t planes = Le16(info + 12);
    const std::uint16_t bits = Le16(info + 14);
    const std::uint32_t compression = Le32(info + 16);
    // BITMAPINFOHEADER and its later forms; the older core header and colour masks go to the decoder.
    if (infoSize < kInfoHeader || infoSize > 124 || planes != 1 || bits != 24 || compression != 0) {
        return std::nullopt;
    }
    const std::int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    if (width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide ||
        width * height * 4 > std::int64_t(kMaxSkinPictureMegabytes) * 1024 * 1024) {
        return std::nullopt;
    }
    const std::int64_t stride = (width * 3 + 3) / 4 * 4;
    if (offset < kFileHeader + infoSize || std::int64_t(offset) + stride * height > bytes.size()) {
        return std::nullopt;
    }
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull()) {
        return std::nullopt;
    }
    const bool bottomUp = signedHeight > 0;
    for (std::int64_t row = 0; row < height; ++row) {
        UnpackRow(data + offset + stride * (bottomUp ? height - 1 - row : row),
                  reinterpret_cast<QRgb*>(image.scanLine(int(row))), width);
    }
    return image;
}

// Runs `use` on a reader over the bytes: of the given format, or of the one the bytes show when it is
// null. No picture may make it allocate more than a skin picture may hold.
template <class Use> auto WithReader(QByteArrayView bytes, const char* format, Use&& use) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(format == nullptr);
    reader.setAllocationLimit(kMaxSkinPictureMegabytes);
    return use(reader);
}

} // namespace

QImage DecodeSkinPicture(QByteArrayView bytes) {
    if (auto plain = UnpackPlainBmp(bytes)) {
        return std::move(*plain);
    }
    return WithReader(bytes, Sniff(bytes), [](QImageReader& reader) { return reader.read(); });
}

QImage DecodePictureAs(QByteArrayView bytes, const char* format) {
    return WithReader(bytes, format, [](QImageReader& reader) { return reader.read(); });
}

QSize PictureSizeAs(QByteArrayView bytes, const char* format) {
    return WithReader(bytes, format, [](QImageReader& reader) { return reader.size(); });
}

QByteArray PictureFormatHint(const QString& path) {
    return QFileInfo(path).suffix().toLower().toLatin1();
}

QImage LoadSkinPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const qint64 size = file.size();
    if (size <= 0) {
        return {};
    }
    // Mapped, so the large background is read once, straight from the page cache.
    if (uchar* mapped = file.map(0, size)) {
        QImage image = DecodeSkinPicture(QByteArrayView(mapped, qsizetype(size)));
        file.unmap(mapped);
        return image;
    }
    return DecodeSkinPicture(file.readAll());
}

} // namespace tavlero
