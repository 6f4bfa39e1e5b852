/*
 * Finds, reads and parses the settings file. LoadProtocolSettings asks ProtocolSettingsPath for
 * the place and either returns the defaults or goes on to LoadProtocolSettingsFile, which limits
 * the size and hands the bytes to ParseProtocolSettings. The parser starts from Defaults and
 * overwrites only the keys it finds. Failures go through Refuse, which leaves ok false, and the
 * first one ends the work, so settings may be used only when ok is true.
 */
#include "protocol/protocol_settings.h"

#include "platform/read_at_most.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QtGlobal>
#include <algorithm>
#include <limits>
#include <optional>
#include <set>

namespace tavlero {

namespace {

// A settings file is a few lines; anything much larger is not one.
constexpr qint64 kMaxSettingsFileBytes = 64 * 1024;

// Space (0x20) and DEL (0x7F) are both excluded. Bytes from 0x80 up fail too: where char is signed
// they are negative and fail the first test, where it is unsigned the second.
bool IsPrintableAscii(char c) {
    return c > 0x20 && c < 0x7F;
}

// Plain decimal: an optional '-' (when allowed), then digits only. No sign '+', no spaces, no hex.
std::optional<qint64> ParseDecimal(const QByteArray& text, bool allowMinus, qint64 low, qint64 high) {
    qsizetype i = 0;
    bool negative = false;
    if (allowMinus && !text.isEmpty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    // Catches an empty text and a lone '-'. Ten digits are enough for 4294967295 and keep the sum
    // below within 9999999999, far from overflowing qint64. Leading zeros count, so 00000000001
    // with its eleven digits is refused.
    if (i == text.size() || text.size() - i > 10) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    // The sign comes before the range test, so -2147483648 passes although 2147483648 is above the
    // signed maximum.
    if (negative) {
        value = -value;
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// A line of 0 means the fault concerns the whole file, and the message then names no line. The
// settings in the result stay zero-initialised; they are not the defaults.
ProtocolSettingsLoad Refuse(const QString& source, int line, const QString& why) {
    ProtocolSettingsLoad load;
    load.source = source;
    load.error = line > 0 ? QStringLiteral("%1: line %2: %3").arg(source).arg(line).arg(why)
                          : QStringLiteral("%1: %2").arg(source, why);
    return load;
}

} // namespace

ProtocolSettings ProtocolSettings::Defaults() {
    // The only place these values are written down; every program reads them through here.
    ProtocolSettings defaults;
    defaults.digestText = {'T', 'v', '7', 'q'};
    defaults.trailerConstant = 2718281828u;
    // The two sequence numbers must differ, or a file that sets neither would fail the last check
    // of ParseProtocolSettings.
    defaults.clientSequence = 31415;
    defaults.commSequence = 27182;
    return defaults;
}

QString ProtocolSettingsPath() {
    // An empty variable counts as unset, and LoadProtocolSettings tests it the same way; the two
    // must agree.
    const QString fromEnv = qEnvironmentVariable(kProtocolSettingsEnv);
    if (!fromEnv.isEmpty()) {
        return fromEnv;
    }
    const QString file = QString::fromLatin1(kProtocolSettingsFile);
    // Searches the user's config folder first, then the system-wide ones, and gives an empty
    // string when none holds the file.
    const QString found = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, file);
    if (!found.isEmpty()) {
        return found;
    }
    // No file was found, so this is the path where the user's own would lie; LoadProtocolSettings
    // then sees that it does not exist.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + file;
}

ProtocolSettingsLoad LoadProtocolSettings() {
    const bool named = !qEnvironmentVariable(kProtocolSettingsEnv).isEmpty();
    const QString path = ProtocolSettingsPath();
    // Only a path the user did not name may fall back to the defaults. A missing named file goes
    // on to LoadProtocolSettingsFile, where the failed open gives the error.
    if (!named && !QFile::exists(path)) {
        ProtocolSettingsLoad load;
        load.ok = true;
        load.settings = ProtocolSettings::Defaults();
        return load;
    }
    return LoadProtocolSettingsFile(path);
}

ProtocolSettingsLoad LoadProtocolSettingsFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Refuse(path, 0, QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    }
    if (file.size() > kMaxSettingsFileBytes) {
        return Refuse(path, 0, QStringLiteral("is larger than %1 bytes").arg(kMaxSettingsFileBytes));
    }
    const QByteArray text = platform::ReadAtMost(file, kMaxSettingsFileBytes);
    if (text.size() > kMaxSettingsFileBytes) {
        return Refuse(path, 0, QStringLiteral("is larger than %1 bytes").arg(kMaxSettingsFileBytes));
    }
    return ParseProtocolSettings(text, path);
}

ProtocolSettingsLoad ParseProtocolSettings(const QByteArray& text, const QString& sourceName) {
    ProtocolSettings settings = ProtocolSettings::Defaults();
    QByteArray body = text;
    // Left in place, a UTF-8 byte order mark would hide a "[protocol]" on the first line, and the
    // keys after it would be skipped without an error.
    if (body.startsWith("\xEF\xBB\xBF")) {
        body.remove(0, 3);
    }
    bool inProtocol = false;
    // Kept for the whole file, so a key repeated under a second [protocol] header is still a
    // duplicate.
    std::set<QByteArray> seen;
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNo = static_cast<int>(index + 1);
        // Trimming also removes the '\r' that CRLF line ends leave behind after the split.
        const QByteArray line = lines[index].trimmed();
        // A comment takes a whole line. After a value, ';' belongs to the value, so
        // "client_sequence=5 ; x" is refused as a number.
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            if (!line.endsWith(']')) {
                return Refuse(sourceName, lineNo, QStringLiteral("malformed section header"));
            }
            // "[ protocol ]" matches because of the inner trim, "[Protocol]" does not. Any other
            // name switches parsing off, and the lines up to the next header are not checked.
            inProtocol = line.mid(1, line.size() - 2).trimmed() == "protocol";
            continue;
        }
        if (!inProtocol) {
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // -1 means there is no '=', 0 that the key is empty. The first '=' splits the line, so a
        // value may contain further ones.
        if (eq <= 0) {
            return Refuse(sourceName, lineNo, QStringLiteral("expected key=value"));
        }
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        const QString keyName = QString::fromLatin1(key);
        if (!seen.insert(key).second) {
            return Refuse(sourceName, lineNo, QStringLiteral("key %1 given twice").arg(keyName));
        }
        if (key == "digest_text") {
            if (value.size() != 4 || !std::all_of(value.begin(), value.end(), IsPrintableAscii)) {
                return Refuse(sourceName, lineNo,
                              QStringLiteral("digest_text must be four printable ASCII characters"));
            }
            // The size test above guarantees four bytes, exactly what digestText holds.
            std::copy(value.begin(), value.end(), settings.digestText.begin());
        } else if (key == "trailer_constant") {
            // Parsed as qint64, where the whole unsigned 32-bit range fits, so the cast below
            // loses nothing.
            const auto parsed = ParseDecimal(value, false, 0, std::numeric_limits<std::uint32_t>::max());
            if (!parsed) {
                return Refuse(
                    sourceName, lineNo,
                    QStringLiteral("trailer_constant must be a decimal number from 0 to 4294967295"));
            }
            settings.trailerConstant = static_cast<std::uint32_t>(*parsed);
        } else if (key == "client_sequence" || key == "comm_sequence") {
            const auto parsed = ParseDecimal(value, true, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max());
            if (!parsed) {
                return Refuse(sourceName, lineNo,
                              QStringLiteral("%1 must be a decimal number from -2147483648 to 2147483647")
                                  .arg(keyName));
            }
            (key == "client_sequence" ? settings.clientSequence : settings.commSequence) =
                static_cast<std::int32_t>(*parsed);
        } else {
            // Without this a misspelt key would leave its default in force and nobody would
            // notice.
            return Refuse(sourceName, lineNo, QStringLiteral("unknown key %1 in [protocol]").arg(keyName));
        }
    }
    // Tested after the last line because the keys come in any order and either may be absent:
    // setting just one of them to the other's default is refused too.
    if (settings.clientSequence == settings.commSequence) {
        return Refuse(sourceName, 0, QStringLiteral("client_sequence and comm_sequence must differ"));
    }
    ProtocolSettingsLoad load;
    load.ok = true;
    load.settings = settings;
    load.source = sourceName;
    return load;
}

} // namespace tavlero
