#pragma once
// MD5 digests for the header digest and the integrity trailer.

#include <QCryptographicHash>
#include <array>
#include <cstdint>
#include <span>

namespace tavlero {

using Md5Digest = std::array<std::uint8_t, 16>;

class CMD5Checksum {
public:
    CMD5Checksum();

    // Starts a new digest, dropping whatever was added before.
    void Start();
    void Add(std::span<const std::uint8_t> bytes);
    // The digest of everything added since Start; afterwards the object starts over.
    Md5Digest Finish();

private:
    QCryptographicHash m_hash;
};

// The digest of one whole buffer.
Md5Digest Md5Of(std::span<const std::uint8_t> bytes);

} // namespace tavlero
