/*
 * Chooses the database behind a UserStore from its address and holds the rules that new users and
 * avatar names must meet. The check functions answer with a message, and an empty one means
 * accepted.
 */
#include "server/user_store.h"

#include "server/pg_user_store.h"
#include "server/sqlite_user_store.h"
#include "server/store_rules.h"

namespace tavlero::server {

bool UserStore::IsPostgresAddress(const std::string& address) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::unique_ptr<UserStore> UserStore::Open(const std::string& address, std::string* error) {
    if (IsPostgresAddress(address)) {
        return PgUserStore::Open(address, error);
    }
    return SqliteUserStore::Open(address, error);
}

// Refusing separators and a double dot keeps the name inside the avatar folder; a..b is refused
// too.
bool UserStore::AvatarNameOk(const std::string& file) {
    return !file.empty() && file.size() <= store::kMaxAvatarBytes && file.find('\0') == std::string::npos &&
           file.find('/') == std::string::npos && file.find('\\') == std::string::npos &&
           file.find("..") == std::string::npos;
}

namespace store {

// Sizes are in bytes: 16 two-byte characters and one ASCII letter make 33 and pass, while 17
// two-byte characters make 34 and do not.
std::string CheckNewUser(const UserRecord& u) {
    const auto nameOk = [](const std::string& name) {
        return !name.empty() && name.size() <= kMaxNameBytes && name.find('\0') == std::string::npos;
    };
    if (u.id == 0) {
        return "a user id must be between 1 and 4294967295";
    }
    if (!nameOk(u.username) || !nameOk(u.nickname)) {
        return "user name and nickname must each be 1 to 33 bytes in GBK";
    }
    return {};
}

std::string CheckAvatarName(const std::string& file) {
    return UserStore::AvatarNameOk(file) ? std::string() : "an avatar is a plain file name of 1 to 71 bytes";
}

} // namespace store

} // namespace tavlero::server
