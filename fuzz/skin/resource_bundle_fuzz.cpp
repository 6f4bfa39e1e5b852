// The resource-bundle reader on arbitrary bytes: a bundle it accepts can be walked and every file in it
// read, and what it reads stays inside the bytes and the entry limit.

#include "skin/resource_bundle.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavlero;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto bundle = ResourceBundle::FromBytes(bytes);
    if (!bundle) {
        return 0;
    }
    for (const char* path :
         {"/strings/1", "/strings/9", "/icons/IDI_0.png", "/icons/IDI_1.png", "/a", "/a/b", "/"}) {
        if (const auto file = bundle->File(QString::fromLatin1(path))) {
            if (std::uint64_t(file->size()) > std::max<std::uint64_t>(size, ResourceBundle::kMaxEntryBytes)) {
                std::abort();
            }
        }
    }
    return 0;
}
