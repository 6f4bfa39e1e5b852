// The encodings PDN files come in, told apart by their bytes or chosen by name.

#include "records/pdn_reader.h"
#include "records/pdn_text.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

TEST(PdnText, EncodingIsToldByTheBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        PdnEncoding encoding;
        std::string utf8;
    };
    // The same Chinese name appears once as UTF-8 and once as GBK and must decode to the same
    // text. Some literals are split after an escape because "a", "b" and "c" are hex digits:
    // written together, "\x8Aabac" would be read as one long escape. The byte-order mark is not
    // part of the decoded text.
    const Case cases[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF[White \"J\xC3\xB6rg\"]", PdnEncoding::kUtf8,
         "[White \"J\xC3\xB6rg\"]"},
        {"UTF-8 without one", "[Black \"\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\"]", PdnEncoding::kUtf8,
         "[Black \"\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\"]"},
        {"Latin-1 accents between ASCII letters", "[White \"J\xF6rg M\xFCller\"]", PdnEncoding::kWindows1252,
         "[White \"J\xC3\xB6rg M\xC3\xBCller\"]"},
        {"Windows-1252 letters of 0x80..0x9F",
         "[Site \"\x8A"
         "abac\"] {\x80 5}",
         PdnEncoding::kWindows1252,
         "[Site \"\xC5\xA0"
         "abac\"] {\xE2\x82\xAC 5}"},
        {"GBK from a Chinese program", "[White \"\xCD\xF5\xD0\xA1\xC3\xF7\"]\n[Black \"Bob\"]",
         PdnEncoding::kGbk, "[White \"\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\"]\n[Black \"Bob\"]"},
        {"plain ASCII", "1. 32-28 *", PdnEncoding::kUtf8, "1. 32-28 *"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectPdnEncoding(c.bytes), c.encoding) << c.what;
        const PdnText text = DecodePdnText(c.bytes);
        // Decoding without a named encoding has to reach the same answer as detection on its own,
        // and report it with the text.
        EXPECT_EQ(text.encoding, c.encoding) << c.what;
        EXPECT_EQ(text.utf8, c.utf8) << c.what;
    }
}

TEST(PdnText, ChosenEncodingWinsAndDamageStaysVisible) {
    // The GBK bytes of 王 read as Latin-1 when the user says so.
    EXPECT_EQ(DecodePdnText("\xCD\xF5", PdnEncoding::kWindows1252).utf8, "\xC3\x8D\xC3\xB5");
    // 0xF6 cannot stand alone in UTF-8, so it becomes the replacement character U+FFFD, the bytes
    // EF BF BD, while the letters around it are kept.
    EXPECT_EQ(DecodePdnText("J\xF6rg", PdnEncoding::kUtf8).utf8, "J\xEF\xBF\xBDrg");
    // 0xCD opens a two-byte GBK character whose second byte is missing, which also gives one
    // replacement character.
    EXPECT_EQ(DecodePdnText("\xCD", PdnEncoding::kGbk).utf8, "\xEF\xBF\xBD");

    // Names are accepted in more than one spelling, and both "latin-1" and "cp1252" lead to
    // Windows-1252. An unknown name gives no encoding at all, not the automatic choice.
    EXPECT_EQ(PdnEncodingByName("GBK"), PdnEncoding::kGbk);
    EXPECT_EQ(PdnEncodingByName("latin-1"), PdnEncoding::kWindows1252);
    EXPECT_EQ(PdnEncodingByName("cp1252"), PdnEncoding::kWindows1252);
    EXPECT_EQ(PdnEncodingByName("utf8"), PdnEncoding::kUtf8);
    EXPECT_EQ(PdnEncodingByName("auto"), PdnEncoding::kAuto);
    EXPECT_FALSE(PdnEncodingByName("ebcdic"));
}

TEST(PdnText, NamesOfEveryEncodingReachTheGame) {
    for (const std::string& bytes : {std::string("[White \"J\xF6rg\"] 1. 32-28 *"),
                                     std::string("\xEF\xBB\xBF[White \"J\xC3\xB6rg\"] 1. 32-28 *")}) {
        // The reader gets text that is already UTF-8, so both byte forms must end in the same
        // name.
        const auto game = ReadPdn(DecodePdnText(bytes).utf8);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->white, "J\xC3\xB6rg");
    }
    const auto chinese = ReadPdn(DecodePdnText("[White \"\xCD\xF5\xD0\xA1\xC3\xF7\"] 1. 32-28 *").utf8);
    ASSERT_TRUE(chinese);
    // The name goes from GBK to UTF-8 for reading and back to GBK for the record, so the check
    // covers both directions.
    const auto record = RecordFromPdnGame(*chinese);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->names[0], "\xCD\xF5\xD0\xA1\xC3\xF7") << "the GBK bytes come back as they were";
}

} // namespace
} // namespace tavlero
