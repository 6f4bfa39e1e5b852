// The skin's picture reader on arbitrary bytes that begin as a BMP file: whichever path decodes them, it
// reads only inside the bytes and never makes a picture larger than its limit.

#include "skin/picture_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavlero;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!bytes.startsWith("BM")) {
        return 0; // other formats are Qt's decoders alone
    }
    const QImage image = DecodeSkinPicture(bytes);
    if (image.sizeInBytes() > qsizetype(kMaxSkinPictureMegabytes) * 1024 * 1024) {
        std::abort();
    }
    return 0;
}
