/*
 * Turns the lobby's ini file into a list of types and one flat list of items, each item carrying
 * the index of its type. ReadActionCatalogue takes the sizes and the type count from PUBLIC, then
 * walks the sections TYPE0, TYPE1 and so on, and reads the preview files last. Counts are clamped,
 * and board and show sizes bounded, before they are used, since the file may hold any number. Find
 * and ItemsOfType then search the flat list and hand out pointers into it, which hold only as long
 * as the items vector is neither changed nor destroyed.
 */
#include "actions/action_catalogue.h"

#include "actions/player_command.h"
#include "platform/gbk.h"
#include "platform/read_at_most.h"
#include "skin/ini_file.h"
#include "skin/private_profile.h"

#include <QFile>
#include <QLoggingCategory>
#include <algorithm>

namespace tavlero {
namespace {

Q_LOGGING_CATEGORY(catalogueLog, "tavlero.actions", QtWarningMsg)

// The buffers of the classic reads, each with room for its zero byte.
constexpr std::size_t kPairBuffer = 10;     // a number pair in at most 9 characters
constexpr std::size_t kCountBuffer = 8;     // typecount in at most 7
constexpr std::size_t kTypeNameBuffer = 32; // 31 bytes
constexpr std::size_t kTextBuffer = 255;    // names and price tips, 254 bytes
constexpr std::size_t kFileBuffer = 260;
constexpr std::size_t kFourDigits = 5;
constexpr std::size_t kOneDigit = 2;
constexpr std::size_t kShowSizeBuffer = 12; // 11 characters
constexpr std::size_t kIntBuffer = 12;
// Shorter than this, an item's show size is taken for missing.
constexpr std::size_t kShortestShowSize = 5;
// A preview is a small picture; a bigger file is not one.
constexpr qint64 kLargestPreview = 4 * 1024 * 1024;
// Items and types a catalogue may hold; a count beyond them is cut.
constexpr std::int32_t kMostTypes = 64;
constexpr std::int32_t kMostItems = 1024;

std::int32_t ParseInt(const std::string& text) {
    return CIniFile::ParseInt(text);
}

// The format must take exactly one int: Key("item%dID", 3) gives "item3ID".
std::string Key(const char* format, std::int32_t n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(n));
    return buffer;
}

QByteArray ReadPreview(const QString& path) {
    QFile file(path);
    // The size is asked before reading, so a file that is too large is not read at all; left()
    // below keeps the limit on the bytes returned as well.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kLargestPreview) {
        return {};
    }
    return platform::ReadAtMost(file, kLargestPreview).left(qsizetype(kLargestPreview));
}

// A board or an action is a picture the table and the player hold whole: at most kLargestShowSide on a
// side, and never less than nothing.
QSize Bounded(QSize asked, int& cut) {
    // Each side is bounded by itself: (-5, 300) becomes (0, 300). A size counts once in cut, even
    // when both its sides were changed.
    const QSize bounded = asked.boundedTo(QSize(kLargestShowSide, kLargestShowSide)).expandedTo(QSize(0, 0));
    if (bounded != asked) {
        ++cut;
    }
    return bounded;
}

} // namespace

QSize ReadNumberPair(const std::string& value) {
    // "250,200" gives (250, 200) and "200" gives (0, 200). Only the first comma splits; what
    // follows it goes to ParseInt whole.
    const auto comma = value.find(',');
    if (comma == std::string::npos) {
        return QSize(0, ParseInt(value));
    }
    return QSize(ParseInt(value.substr(0, comma)), ParseInt(value.substr(comma + 1)));
}

const ActionItem* ActionCatalogue::Find(std::int32_t typeIndex, std::int32_t id) const {
    // With the same id twice in a type, the earlier item is found.
    const auto it = std::find_if(items.begin(), items.end(), [&](const ActionItem& item) {
        return item.typeIndex == typeIndex && item.id == id;
    });
    return it == items.end() ? nullptr : &*it;
}

std::vector<const ActionItem*> ActionCatalogue::ItemsOfType(std::int32_t typeIndex) const {
    std::vector<const ActionItem*> out;
    for (const ActionItem& item : items) {
        if (item.typeIndex == typeIndex) {
            out.push_back(&item);
        }
    }
    return out;
}

ActionCatalogue ReadActionCatalogue(const QString& appPath) {
    ActionCatalogue c;
    const std::string file = QFile::encodeName(appPath + QStringLiteral("/config/actionconfig.ini")).toStdString();
    const QString folder = appPath + QStringLiteral("/QXMagicAction/");
    auto read = [&](const std::string& section, const std::string& key, std::size_t buffer,
                    std::string_view fallback = "") {
        return ReadPrivateProfileString(section, key, fallback, buffer, file);
    };

    // The buffer leaves nine characters, so "1024,1024" just fits, while "10240,1024" would be
    // read as "10240,102".
    if (const std::string v = read("PUBLIC", "previewpicsize", kPairBuffer); !v.empty()) {
        c.previewPicSize = ReadNumberPair(v);
    }
    int cut = 0;
    c.boardSize = Bounded(ReadNumberPair(read("PUBLIC", "boardsize", kPairBuffer, "400,300")), cut);
    c.showSize = Bounded(ReadNumberPair(read("PUBLIC", "showsize", kPairBuffer, "250,250")), cut);
    // A negative count becomes 0, so the loop below does not run.
    const std::int32_t typeCount = std::clamp(ParseInt(read("PUBLIC", "typecount", kCountBuffer, "0")), 0, kMostTypes);

    for (std::int32_t t = 0; t < typeCount; ++t) {
        const std::string section = Key("TYPE%d", t);
        ActionType type;
        type.name = read(section, "name", kTypeNameBuffer);
        type.itemCount = std::clamp(ParseInt(read(section, "itemcount", kIntBuffer, "0")), 0, kMostItems);
        // The second limit counts the items of all types together: after a type of 1000 items, the
        // next one asking for 100 gets 24. Its itemCount stays 100, so the items really held are
        // those ItemsOfType returns.
        for (std::int32_t n = 0; n < type.itemCount && c.items.size() < static_cast<std::size_t>(kMostItems); ++n) {
            ActionItem item;
            item.typeIndex = static_cast<std::int16_t>(t);
            item.id = ParseInt(read(section, Key("item%dID", n), kIntBuffer, "0"));
            item.name = read(section, Key("item%dname", n), kTextBuffer);
            if (const std::string swf = read(section, Key("item%dswf", n), kFileBuffer); !swf.empty()) {
                item.animationPath = folder + FromGbk(swf);
            }
            if (const std::string preview = read(section, Key("item%dpreview", n), kFileBuffer); !preview.empty()) {
                item.previewPath = folder + FromGbk(preview);
            }
            item.priceTip = read(section, Key("item%dpricetip", n), kTextBuffer);
            item.tipMaxLen = ParseInt(read(section, Key("item%dtipmaxlen", n), kFourDigits, "0"));
            // The length serves as the buffer size, zero byte included, so 40 leaves room for 39
            // bytes. The test also keeps a negative number from turning into a huge size_t.
            if (item.tipMaxLen > 0) {
                item.defaultTip = read(section, Key("item%ddefaulttip", n), static_cast<std::size_t>(item.tipMaxLen));
            }
            item.windowless = ParseInt(read(section, Key("item%dwindowless", n), kFourDigits, "1"));
            // One character is read, so "12" counts as 1.
            item.showType = ParseInt(read(section, Key("item%dshowtype", n), kOneDigit, "0"));
            const std::string size = read(section, Key("item%dshowsize", n), kShowSizeBuffer);
            // "80,60" has five characters and is taken; "9,9" is too short and gets the
            // catalogue's show size, which is why that one is read before the items. It is bounded
            // already and does not add to cut again.
            item.showSize = size.size() < kShortestShowSize ? c.showSize : Bounded(ReadNumberPair(size), cut);
            item.showPos = ParseInt(read(section, Key("item%dshowpos", n), kOneDigit, "0"));
            c.items.push_back(std::move(item));
        }
        c.types.push_back(std::move(type));
    }
    for (ActionItem& item : c.items) {
        item.preview = ReadPreview(item.previewPath);
    }
    if (cut > 0) {
        qCInfo(catalogueLog) << "the action catalogue asks for" << cut << "sizes beyond" << kLargestShowSide
                             << "pixels on a side or below nothing; they are taken as that much";
    }
    return c;
}

} // namespace tavlero
