/*
 * Implements the two user commands as plain functions that print to the given streams and return
 * an exit code. AddUserCommand checks its arguments before it touches the store, then adds the
 * user and, if one was named, the avatar. Names are turned from text into GBK bytes on the way in
 * and back on the way out. A code of 2 means an argument was refused, 1 that the store refused.
 */
#include "server/user_commands.h"

#include "platform/gbk.h"
#include "server/user_store.h"

namespace tavlero::server {

namespace {

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// The GBK form of a name, or nullopt when GBK cannot hold every character of it.
std::optional<std::string> GbkName(const QString& name) {
    std::string bytes = ToGbk(name);
    // A character that GBK lacks does not survive the way there and back, so a difference shows
    // the loss before a changed name can be stored.
    if (FromGbk(bytes) != name) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

int AddUserCommand(UserStore& store, const QStringList& arguments, const QString& head, std::FILE* out,
                   std::FILE* err, const QString& avatar, const QString& avatarKind, const QString& sex) {
    if (arguments.size() != 3) {
        Print(err, QStringLiteral("usage: add-user ID USERNAME NICKNAME [--head N] [--sex 0|1]"));
        return 2;
    }
    // The person record's sex: 0 female, 1 male (the tables show 女 and 男).
    std::int16_t sexValue = 0;
    if (!sex.isEmpty()) {
        if (sex != QLatin1String("0") && sex != QLatin1String("1")) {
            Print(err, QStringLiteral("add-user: the sex must be 0 (female) or 1 (male)"));
            return 2;
        }
        sexValue = sex == QLatin1String("1") ? 1 : 0;
    }
    int headPicture = 0;
    if (!head.isEmpty()) {
        bool headOk = false;
        headPicture = head.toInt(&headOk);
        // toInt would also take a sign, so the first-character test turns away +5. `head` is not
        // empty here, so front is valid.
        if (!headOk || headPicture < 0 || headPicture > 32767 || !head.front().isDigit()) {
            Print(err, QStringLiteral("add-user: the head picture must be a number from 0 to 32767"));
            return 2;
        }
    }
    bool ok = false;
    const qulonglong id = arguments[0].toULongLong(&ok);
    // The 64-bit parse keeps 4294967296 distinct, where 32 bits would wrap it to 0. An empty id
    // already fails the parse, so front is not reached on empty text.
    if (!ok || id == 0 || id > 0xFFFFFFFFull || !arguments[0].front().isDigit()) {
        Print(err, QStringLiteral("add-user: the id must be a number from 1 to 4294967295"));
        return 2;
    }
    const auto username = GbkName(arguments[1]);
    const auto nickname = GbkName(arguments[2]);
    if (!username || !nickname) {
        Print(err, QStringLiteral("add-user: a name holds characters that GBK cannot write"));
        return 2;
    }
    std::int16_t kind = 0;
    if (!avatarKind.isEmpty()) {
        const int k = avatarKind.toInt(&ok);
        if (!ok || k < 0 || k > 32767) {
            Print(err, QStringLiteral("add-user: the avatar kind must be a number from 0 to 32767"));
            return 2;
        }
        kind = static_cast<std::int16_t>(k);
    }
    const auto avatarName = GbkName(avatar);
    // An empty name means no avatar and skips AvatarNameOk, which would refuse it.
    if (!avatarName || (!avatarName->empty() && !UserStore::AvatarNameOk(*avatarName))) {
        Print(err, QStringLiteral("add-user: the avatar must be a plain file name of the lobby's avatar folder"));
        return 2;
    }
    UserRecord user;
    user.id = static_cast<std::uint32_t>(id);
    user.username = *username;
    user.nickname = *nickname;
    user.headpicid = static_cast<std::int16_t>(headPicture);
    user.sex = sexValue;
    std::string error;
    if (!store.AddUser(user, &error)) {
        Print(err, QStringLiteral("add-user: %1").arg(QString::fromStdString(error)));
        return 1;
    }
    // SetAvatar refuses an unknown user, so the user has to be added first.
    if (!avatarName->empty() && !store.SetAvatar(user.id, *avatarName, kind, &error)) {
        Print(err, QStringLiteral("add-user: %1").arg(QString::fromStdString(error)));
        return 1;
    }
    Print(out, QStringLiteral("added user %1").arg(user.id));
    return 0;
}

// Prints in the store's id order; with no users it prints nothing and still returns 0.
int ListUsersCommand(UserStore& store, std::FILE* out) {
    for (const UserRecord& u : store.List()) {
        Print(out, QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(u.id)
                       .arg(FromGbk(u.username), FromGbk(u.nickname))
                       .arg(u.gamescore)
                       .arg(u.winnum)
                       .arg(u.losenum)
                       .arg(u.equalnum));
    }
    return 0;
}

} // namespace tavlero::server
