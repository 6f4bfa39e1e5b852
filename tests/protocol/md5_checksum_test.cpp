/*
 * Checks CMD5Checksum and the one-call Md5Of against the published RFC 1321 digests, compared as
 * lower-case hex. One object goes through Start, Add and Finish and is then used again without a
 * new Start.
 */
#include "protocol/md5_checksum.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace tavlero {
namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Hex(const Md5Digest& digest) {
    std::string out;
    for (std::uint8_t b : digest) {
        // Room for two hex digits and the closing zero that snprintf writes.
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

struct Rfc1321Case {
    const char* input;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
constexpr Rfc1321Case kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(CMD5Checksum, MatchesTheRfc1321SuiteInOneCallAndInPieces) {
    for (const auto& c : kRfc1321) {
        const std::string_view input(c.input);
        EXPECT_EQ(Hex(Md5Of(Bytes(input))), c.digest) << '"' << input << '"';

        // Fed in uneven pieces, and reused after Finish, the digest is the same.
        CMD5Checksum md5;
        md5.Add(Bytes("garbage that Start drops"));
        md5.Start();
        // Pieces of 7 do not line up with MD5's 64-byte blocks: in the 80-character case the tenth
        // piece covers bytes 63 to 69 and crosses the boundary. The empty input skips the loop, so
        // Finish follows Start directly.
        for (std::size_t at = 0; at < input.size(); at += 7) {
            md5.Add(Bytes(input.substr(at, 7)));
        }
        EXPECT_EQ(Hex(md5.Finish()), c.digest) << '"' << input << '"';
        md5.Add(Bytes(input));
        EXPECT_EQ(Hex(md5.Finish()), c.digest) << "after Finish, \"" << input << '"';
    }
}

} // namespace
} // namespace tavlero
