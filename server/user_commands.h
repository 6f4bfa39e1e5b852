#pragma once
// The command-line commands on the user store: add-user and list-users. Names arrive and leave as UTF-8
// and are kept as GBK.

#include <QString>
#include <QStringList>
#include <cstdio>

namespace tavlero::server {

class UserStore;

// add-user ID USERNAME NICKNAME [--head N] [--sex 0|1]: `head` and `sex` are the options' texts, empty
// when they were not given (the user gets head picture 0 and sex 0, as users added before the option
// were). With an avatar (a file name of the lobby's avatar folder) and its kind when `avatar` is not
// empty. Returns the exit code; messages go to `out` and `err`.
int AddUserCommand(UserStore& store, const QStringList& arguments, const QString& head, std::FILE* out,
                   std::FILE* err, const QString& avatar = {}, const QString& avatarKind = {},
                   const QString& sex = {});
// list-users: one line per user, "ID USERNAME NICKNAME GAMESCORE WIN LOSE DRAW".
int ListUsersCommand(UserStore& store, std::FILE* out);

} // namespace tavlero::server
