/*
 * Turns the description text into a TableDescription in a single pass over its lines, and turns
 * the opponent part of it back into command line options. ParseTableDescription cleans a line,
 * splits it into key and value and stores the value through the checks of ToInt and HostPort. The
 * first bad line ends the parse with an error and no description, so a caller doesn't see a
 * half-filled one. Keys left out keep the defaults of the struct.
 */
#include "lobby/table_description.h"

#include <limits>

namespace tavlero {

namespace {

// Reads the number as 64 bits and then checks it against the range of Int, so 70000 is refused for
// a 16-bit field instead of wrapping. Int must be narrower than 64 bits for the comparison to
// hold. On failure out is left as it was.
template <class Int> bool ToInt(const QString& text, Int& out) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
        return false;
    }
    out = static_cast<Int>(value);
    return true;
}

bool HostPort(const QString& text, QString& host, std::int16_t& port) {
    // The last colon separates the port, so a host may contain colons itself: "::1:6100" gives
    // host "::1" and port 6100. A missing or leading colon is refused.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) {
        return false;
    }
    // Read as unsigned so that ports 1 to 65535 are accepted; 50000 is then stored as -15536. Host
    // and port are written only after this check.
    std::uint16_t value = 0;
    if (!ToInt(text.mid(colon + 1), value) || value == 0) {
        return false;
    }
    host = text.left(colon).trimmed();
    // The lobby hands the port over as a signed 16-bit value; the table widens it back.
    port = static_cast<std::int16_t>(value);
    return true;
}

} // namespace

// The order of the keys does not matter. A repeated key replaces the earlier value, except person,
// which adds one more entry. Empty text is accepted and yields the defaults.
DescriptionParse ParseTableDescription(const QString& text) {
    TableDescription d;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // The cut is made wherever the first "#" stands, even inside a value, so no value can
        // contain one.
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0) {
            line.truncate(hash);
        }
        // Trimming also removes the carriage return that a file with CRLF line ends leaves on each
        // line.
        line = line.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        auto fail = [n](const QString& why) {
            return DescriptionParse{std::nullopt, QStringLiteral("line %1: %2").arg(n + 1).arg(why)};
        };
        // Only the first "=" splits the line, so a web address with a query keeps its later ones.
        // At position 0 there is no key, and the line is refused.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            return fail(QStringLiteral("expected key = value"));
        }
        // Keys are matched without regard to case, while the value keeps its case for names, paths
        // and passwords.
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        // Empty parts are kept so that positions hold: "1001, alice, , 0" still has four parts,
        // with an empty nickname and seat 0.
        const QStringList parts = value.split(QLatin1Char(','), Qt::KeepEmptyParts);

        if (key == QLatin1String("server")) {
            if (!HostPort(value, d.serverAddress, d.serverPort)) {
                return fail(QStringLiteral("server must be address:port"));
            }
        } else if (key == QLatin1String("me")) {
            d.me = value;
        } else if (key == QLatin1String("myid")) {
            std::uint32_t id = 0;
            if (!ToInt(value, id)) {
                return fail(QStringLiteral("myid must be a user id"));
            }
            d.myId = id;
        } else if (key == QLatin1String("person")) {
            if (parts.size() < 4 || parts.size() > 6) {
                return fail(QStringLiteral("person = id, username, nickname, seat[, watcher[, headpic]]"));
            }
            LobbyPerson p;
            p.username = parts[1].trimmed();
            p.nickname = parts[2].trimmed();
            if (!ToInt(parts[0], p.id) || !ToInt(parts[3], p.seat) || p.username.isEmpty()) {
                return fail(QStringLiteral("person needs a numeric id and seat and a user name"));
            }
            // With four parts the person stays a player, and without a sixth the headpic stays 0.
            if (parts.size() >= 5) {
                const QString role = parts[4].trimmed().toLower();
                if (role != QLatin1String("watcher") && role != QLatin1String("player")) {
                    return fail(QStringLiteral("a person is a player or a watcher"));
                }
                p.watcher = role == QLatin1String("watcher");
            }
            if (parts.size() == 6 && !ToInt(parts[5], p.headpic)) {
                return fail(QStringLiteral("headpic must be a number"));
            }
            d.persons.push_back(p);
        } else if (key == QLatin1String("watch")) {
            const QString v = value.toLower();
            if (v == QLatin1String("player")) {
                d.watchStyle = 0;
            } else if (v == QLatin1String("watcher")) {
                d.watchStyle = 1;
            } else if (v == QLatin1String("offline")) {
                d.watchStyle = 2;
            } else {
                return fail(QStringLiteral("watch is player, watcher or offline"));
            }
        } else if (key == QLatin1String("subtype") || key == QLatin1String("gametype") ||
                   key == QLatin1String("servicetype") || key == QLatin1String("desk") ||
                   key == QLatin1String("room") || key == QLatin1String("seats")) {
            std::int16_t number = 0;
            if (!ToInt(value, number)) {
                return fail(key + QStringLiteral(" must be a 16-bit number"));
            }
            // The key is already known to be one of the six, so the last arm can only be seats. A
            // key added to the condition above needs its own arm here, or its number would land in
            // seats.
            std::int16_t* field = key == QLatin1String("subtype")       ? &d.subtype
                                  : key == QLatin1String("gametype")    ? &d.gametype
                                  : key == QLatin1String("servicetype") ? &d.servicetype
                                  : key == QLatin1String("desk")        ? &d.desk
                                  : key == QLatin1String("room")        ? &d.room
                                                                        : &d.seats;
            *field = number;
        } else if (key == QLatin1String("proxy")) {
            // Runs of spaces count as one separator. An empty value gives no words, and value(0)
            // then yields an empty kind, which is refused below.
            const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString kind = words.value(0).toLower();
            if (kind == QLatin1String("none")) {
                d.useProxy = false;
                continue;
            }
            // The word count is tested before words[1] is read. Two words mean no login and four
            // mean user and password; a user without a password makes three and is refused.
            if ((kind != QLatin1String("socks4") && kind != QLatin1String("socks5") &&
                 kind != QLatin1String("http")) ||
                (words.size() != 2 && words.size() != 4) ||
                !HostPort(words[1], d.proxyAddress, d.proxyPort)) {
                return fail(QStringLiteral("proxy = none | socks4|socks5|http address:port [user password]"));
            }
            d.useProxy = true;
            d.proxyStyle = kind == QLatin1String("socks4") ? 0 : kind == QLatin1String("socks5") ? 1 : 2;
            // Past the end of the list value() returns an empty string, so a proxy line without a
            // login clears one set by an earlier line.
            d.proxyUser = words.value(2);
            d.proxyPassword = words.value(3);
        } else if (key == QLatin1String("help")) {
            d.helpUrl = value;
        } else if (key == QLatin1String("advert")) {
            d.advertUrl = value;
        } else if (key == QLatin1String("invite")) {
            std::int32_t joined = 0;
            if (parts.size() != 2 || !ToInt(parts[1], joined)) {
                return fail(QStringLiteral("invite = username, joined id"));
            }
            d.invite = std::make_pair(parts[0].trimmed(), joined);
        } else if (key == QLatin1String("message")) {
            d.message = value;
        } else if (key == QLatin1String("table")) {
            d.tableProgram = value;
        } else if (key == QLatin1String("level")) {
            int level = 0;
            // Checked before it is stored, so a level that is set lies within the limits: 0 and 11
            // are refused.
            if (!ToInt(value, level) || level < kLowestLevel || level > kHighestLevel) {
                return fail(QStringLiteral("level must be a number from %1 to %2")
                                .arg(kLowestLevel)
                                .arg(kHighestLevel));
            }
            d.opponentLevel = level;
        } else if (key == QLatin1String("takebacks")) {
            const QString v = value.toLower();
            if (v != QLatin1String("yes") && v != QLatin1String("no")) {
                return fail(QStringLiteral("takebacks is yes or no"));
            }
            d.opponentTakeBacks = v == QLatin1String("yes");
        } else {
            return fail(QStringLiteral("unknown key \"%1\"").arg(key));
        }
    }
    return {d, QString()};
}

// Option and value are separate entries, as a process takes its arguments. Without a level only
// the take-back pair is given, so a default description yields "--takebacks refuse".
QStringList OpponentOptions(const TableDescription& description) {
    QStringList options;
    if (description.opponentLevel) {
        options << QStringLiteral("--level") << QString::number(*description.opponentLevel);
    }
    options << QStringLiteral("--takebacks")
            << (description.opponentTakeBacks ? QStringLiteral("accept") : QStringLiteral("refuse"));
    return options;
}

} // namespace tavlero
