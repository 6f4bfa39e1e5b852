#pragma once
// A Qt binary resource bundle (the output of `rcc --binary`) read from bytes we do not trust.
//
// The lobby's head-picture library comes in this form. Qt's own loader takes the bundle's offsets on
// faith, so a damaged file could make it read past the end; this reader walks the whole tree once when
// the bundle is opened, checks every offset and length against the bytes, and refuses the bundle when
// anything does not fit. After that a lookup can only land on checked bytes.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavlero {

class ResourceBundle {
public:
    // Files above this size are refused before they are read.
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
    // A compressed entry may not claim more than this once uncompressed.
    static constexpr std::uint32_t kMaxEntryBytes = 4 * 1024 * 1024;

    enum class Refusal {
        kCannotRead,    // missing, unreadable or larger than kMaxFileBytes
        kNotABundle,    // no bundle header
        kUnknownFormat, // a version or feature this reader does not know
        kDamaged,       // an offset, count or length that does not fit the bytes
    };

    // The bundle in the bytes, or the reason it was refused.
    static std::optional<ResourceBundle> FromBytes(QByteArray bytes, Refusal* why = nullptr);
    static std::optional<ResourceBundle> FromFile(const QString& path, Refusal* why = nullptr);

    // The bytes of the file at a path such as "/icons/IDI_3.png"; nothing when no such file exists or
    // its compressed bytes (zlib or zstd) do not expand to exactly the size they claim, within
    // kMaxEntryBytes.
    std::optional<QByteArray> File(const QString& path) const;

    std::size_t FileCount() const;

private:
    enum class Packing { kNone, kZlib, kZstd };
    struct Node {
        QString name;
        bool directory = false;
        Packing packing = Packing::kNone;
        std::uint32_t firstChild = 0; // directories: index of the first child node
        std::uint32_t childCount = 0;
        std::size_t dataAt = 0;       // files: where the entry's bytes start
        std::uint32_t dataLength = 0; // files: how many there are
    };

    ResourceBundle() = default;
    const Node* Child(const Node& directory, const QString& name) const;
    static std::optional<QByteArray> Zlib(const QByteArray& stored);
    static std::optional<QByteArray> Zstd(const QByteArray& stored);

    QByteArray m_bytes;
    std::vector<Node> m_nodes; // node 0 is the root directory
};

const char* DescribeBundleRefusal(ResourceBundle::Refusal why);

} // namespace tavlero
