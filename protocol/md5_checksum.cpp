/*
 * Computes MD5 digests over bytes that arrive in pieces: Add feeds one running hash, and Finish
 * reads it out and clears it, so one object can serve several digests in turn.
 */
#include "protocol/md5_checksum.h"

#include <QByteArrayView>
#include <algorithm>

namespace tavlero {

CMD5Checksum::CMD5Checksum() : m_hash(QCryptographicHash::Md5) {}

void CMD5Checksum::Start() {
    m_hash.reset();
}

void CMD5Checksum::Add(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) {
        m_hash.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
}

Md5Digest CMD5Checksum::Finish() {
    const QByteArray result = m_hash.result();
    Md5Digest digest{};
    // The smaller of the two sizes bounds the copy on both sides; bytes that a shorter result left
    // uncovered would stay zero.
    std::copy_n(reinterpret_cast<const std::uint8_t*>(result.constData()),
                std::min<std::size_t>(digest.size(), static_cast<std::size_t>(result.size())),
                digest.begin());
    m_hash.reset();
    return digest;
}

Md5Digest Md5Of(std::span<const std::uint8_t> bytes) {
    CMD5Checksum md5;
    md5.Add(bytes);
    return md5.Finish();
}

} // namespace tavlero
