// The PDN reader on arbitrary bytes, as a file of any encoding: every game of the collection is
// refused or read, a read game is written and read back to the same moves and start, and a game
// a record can hold goes through the record and back to the same moves.

#include "records/pdn_reader.h"
#include "records/pdn_text.h"
#include "records/pdn_writer.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavlero;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PdnText text = DecodePdnText(bytes);
    for (const PdnEntry& entry : ReadPdnCollection(text.utf8)) {
        if (!entry.game) {
            (void)Describe(entry.game.error());
            continue;
        }
        const auto written = WritePdn(*entry.game);
        if (!written) {
            std::abort();
        }
        const auto again = ReadPdn(*written);
        if (!again || again->moves != entry.game->moves || !(again->start == entry.game->start)) {
            std::abort();
        }
        std::vector<std::string> notes;
        const auto record = RecordFromPdnGame(*entry.game, &notes);
        if (!record) {
            continue;
        }
        const auto exported = ExportRecordToPdn(*record);
        if (!exported) {
            std::abort();
        }
        const auto back = ImportPdnToRecord(*exported);
        if (!back || back->moves != record->moves) {
            std::abort();
        }
    }
    return 0;
}
