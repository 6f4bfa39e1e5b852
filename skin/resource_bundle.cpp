#include "skin/resource_bundle.h"

#include "platform/read_at_most.h"

#include <QFile>
#include <deque>
#include <unordered_set>
#include <zlib.h>
#include <zstd.h>

namespace tavlero {
namespace {

// Node and header flags of the bundle format.
constexpr std::uint16_t kCompressed = 0x01;
constexpr std::uint16_t kDirectory = 0x02;
constexpr std::uint16_t kCompressedZstd = 0x04;

std::uint32_t Be32(const QByteArray& b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

std::uint16_t Be16(const QByteArray& b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return std::uint16_t((p[0] << 8) | p[1]);
}

// Whether `length` bytes from `at` lie inside a buffer of `size` bytes, without overflowing.
bool Fits(std::uint64_t at, std::uint64_t length, std::uint64_t size) {
    return at <= size && length <= size - at;
}

std::optional<ResourceBundle> Refuse(ResourceBundle::Refusal reason, ResourceBundle::Refusal* why) {
    if (why != nullptr) {
        *why = reason;
    }
    return std::nullopt;
}

} // namespace

const char* DescribeBundleRefusal(ResourceBundle::Refusal why) {
    switch (why) {
    case ResourceBundle::Refusal::kCannotRead:
        return "the bundle cannot be read";
    case ResourceBundle::Refusal::kNotABundle:
        return "the file is not a resource bundle";
    case ResourceBundle::Refusal::kUnknownFormat:
        return "the bundle uses a format this program does not know";
    case ResourceBundle::Refusal::kDamaged:
        return "the bundle is damaged";
    }
    return "the bundle was refused";
}

std::optional<ResourceBundle> ResourceBundle::FromFile(const QString& path, Refusal* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        return Refuse(Refusal::kCannotRead, why);
    }
    QByteArray bytes = platform::ReadAtMost(file, kMaxFileBytes);
    if (bytes.size() > kMaxFileBytes) {
        return Refuse(Refusal::kCannotRead, why);
    }
    return FromBytes(std::move(bytes), why);
}

std::optional<ResourceBundle> ResourceBundle::FromBytes(QByteArray bytes, Refusal* why) {
    const std::uint64_t size = std::uint64_t(bytes.size());
    if (size < 20 || !bytes.startsWith("qres")) {
        return Refuse(Refusal::kNotABundle, why);
    }
    const std::uint32_t version = Be32(bytes, 4);
    const std::uint64_t treeAt = Be32(bytes, 8);
    const std::uint64_t dataAt = Be32(bytes, 12);
    const std::uint64_t namesAt = Be32(bytes, 16);
    if (version < 1 || version > 3) {
        return Refuse(Refusal::kUnknownFormat, why);
    }
    if (version >= 3) {
        if (size < 24) {
            return Refuse(Refusal::kDamaged, why);
        }
        // zlib and zstd are understood; a bundle that announces anything else is not read.
        if ((Be32(bytes, 20) & ~std::uint32_t{kCompressed | kCompressedZstd}) != 0) {
            return Refuse(Refusal::kUnknownFormat, why);
        }
    }
    if (treeAt >= size || dataAt >= size || namesAt >= size) {
        return Refuse(Refusal::kDamaged, why);
    }
    const std::uint64_t nodeSize = version >= 2 ? 22 : 14;
    const std::uint64_t nodeCapacity = (size - treeAt) / nodeSize;

    ResourceBundle bundle;
    // Reads node `raw` of the tree; false when it or its name or data do not fit.
    const auto readNode = [&](std::uint64_t raw, Node& node) {
        if (raw >= nodeCapacity) {
            return false;
        }
        const std::size_t at = std::size_t(treeAt + raw * nodeSize);
        const std::uint64_t nameAt = namesAt + Be32(bytes, at);
        const std::uint16_t flags = Be16(bytes, at + 4);
        if (raw != 0) { // the root has no name of its own
            if (!Fits(nameAt, 6, size)) {
                return false;
            }
            const std::uint16_t chars = Be16(bytes, std::size_t(nameAt));
            if (!Fits(nameAt + 6, std::uint64_t(chars) * 2, size)) {
                return false;
            }
            node.name.resize(chars);
            for (std::uint16_t c = 0; c < chars; ++c) {
                node.name[c] = QChar(Be16(bytes, std::size_t(nameAt + 6 + 2 * c)));
            }
        }
        node.directory = (flags & kDirectory) != 0;
        if (node.directory) {
            node.childCount = Be32(bytes, at + 6);
            node.firstChild = Be32(bytes, at + 10);
            return true;
        }
        node.packing = (flags & kCompressed) != 0       ? Packing::kZlib
                       : (flags & kCompressedZstd) != 0 ? Packing::kZstd
                                                        : Packing::kNone;
        const std::uint64_t entryAt = dataAt + Be32(bytes, at + 10);
        if (!Fits(entryAt, 4, size)) {
            return false;
        }
        node.dataLength = Be32(bytes, std::size_t(entryAt));
        node.dataAt = std::size_t(entryAt + 4);
        return Fits(node.dataAt, node.dataLength, size) &&
               (node.packing != Packing::kZlib || node.dataLength >= 4);
    };

    Node root;
    if (!readNode(0, root) || !root.directory) {
        return Refuse(Refusal::kDamaged, why);
    }
    // Breadth first, so that the children of a directory stay next to each other in m_nodes. Every
    // node of the tree lies after its parent; a child index at or before its parent, or a node reached
    // twice, is a damaged tree (and would otherwise loop).
    std::unordered_set<std::uint64_t> seen{0};
    std::deque<std::pair<std::size_t, std::uint64_t>> pending{{0, 0}}; // (our index, raw index)
    bundle.m_nodes.push_back(root);
    while (!pending.empty()) {
        const auto [index, raw] = pending.front();
        pending.pop_front();
        Node& directory = bundle.m_nodes[index];
        if (!directory.directory) {
            continue;
        }
        const std::uint64_t first = directory.firstChild;
        const std::uint64_t count = directory.childCount;
        if (count > nodeCapacity || (count > 0 && (first <= raw || first + count > nodeCapacity))) {
            return Refuse(Refusal::kDamaged, why);
        }
        bundle.m_nodes[index].firstChild = std::uint32_t(bundle.m_nodes.size());
        for (std::uint64_t child = first; child < first + count; ++child) {
            Node node;
            if (!seen.insert(child).second || !readNode(child, node)) {
                return Refuse(Refusal::kDamaged, why);
            }
            pending.emplace_back(bundle.m_nodes.size(), child);
            bundle.m_nodes.push_back(std::move(node));
        }
    }
    bundle.m_bytes = std::move(bytes);
    return bundle;
}

const ResourceBundle::Node* ResourceBundle::Child(const Node& directory, const QString& name) const {
    for (std::uint32_t i = 0; i < directory.childCount; ++i) {
        const Node& child = m_nodes[directory.firstChild + i];
        if (child.name == name) {
            return &child;
        }
    }
    return nullptr;
}

std::optional<QByteArray> ResourceBundle::File(const QString& path) const {
    const Node* node = &m_nodes.front();
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!node->directory || (node = Child(*node, part)) == nullptr) {
            return std::nullopt;
        }
    }
    if (node->directory) {
        return std::nullopt;
    }
    const QByteArray stored = m_bytes.mid(qsizetype(node->dataAt), qsizetype(node->dataLength));
    switch (node->packing) {
    case Packing::kNone:
        return stored;
    case Packing::kZstd:
        return Zstd(stored);
    case Packing::kZlib:
        return Zlib(stored);
    }
    return std::nullopt;
}

std::optional<QByteArray> ResourceBundle::Zlib(const QByteArray& stored) {
    // The first four bytes say how large the entry becomes. Expanded into exactly that much room, so a
    // stream that would grow beyond its claim (or the limit) stops instead of taking memory.
    const std::uint32_t claimed = Be32(stored, 0);
    if (claimed > kMaxEntryBytes) {
        return std::nullopt;
    }
    QByteArray expanded(qsizetype(claimed), Qt::Uninitialized);
    uLongf length = claimed;
    const int rc =
        uncompress(reinterpret_cast<Bytef*>(expanded.data()), &length,
                   reinterpret_cast<const Bytef*>(stored.constData()) + 4, uLong(stored.size() - 4));
    if (rc != Z_OK || length != claimed) {
        return std::nullopt;
    }
    return expanded;
}

std::optional<QByteArray> ResourceBundle::Zstd(const QByteArray& stored) {
    // The frame says how large it becomes; rcc always writes that. A frame that does not say, or says
    // more than the limit, is refused before anything is reserved, and one that would grow beyond its
    // claim (a second frame behind it, say) stops at the end of the room it was given.
    const unsigned long long claimed =
        ZSTD_getFrameContentSize(stored.constData(), std::size_t(stored.size()));
    if (claimed == ZSTD_CONTENTSIZE_UNKNOWN || claimed == ZSTD_CONTENTSIZE_ERROR ||
        claimed > kMaxEntryBytes) {
        return std::nullopt;
    }
    QByteArray expanded(qsizetype(claimed), Qt::Uninitialized);
    const std::size_t length = ZSTD_decompress(expanded.data(), std::size_t(claimed), stored.constData(),
                                               std::size_t(stored.size()));
    if (ZSTD_isError(length) != 0 || length != claimed) {
        return std::nullopt;
    }
    return expanded;
}

std::size_t ResourceBundle::FileCount() const {
    std::size_t files = 0;
    for (const Node& node : m_nodes) {
        files += node.directory ? 0 : 1;
    }
    return files;
}

} // namespace tavlero
