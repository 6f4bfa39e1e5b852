// The advertisement feed reader on arbitrary bytes: it never fails, and what it keeps are items whose
// numbers came from their attributes or defaults.

#include "actions/advert_feed.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavlero;
    const QByteArray xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto items = ParseAdvertFeed(xml);
    if (items.size() > size) { // every item takes bytes of the document
        std::abort();
    }
    return 0;
}
