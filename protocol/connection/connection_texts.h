/*
 * Holds the user-visible strings of the connection as UTF-8 literals, to be converted with
 * QString::fromUtf8 before use.
 */
#pragma once
// The texts the connection shows, as the table has always shown them (UTF-8 here; %1 takes the value).

namespace tavlero::connection_text {

inline constexpr const char* kNoUserId = "无法获得用户号！";
inline constexpr const char* kConnectFailedNotice = "没能成功连上游戏服务器！！";
// Takes two values: chained arg() calls fill the lowest number first, so the type has to be given
// before the length.
inline constexpr const char* kBadHeader = "信息传输错误！type=%1,length=%2\n";
inline constexpr const char* kUserConnectFailed = "用户\"%1\"连接失败，游戏结束！";
inline constexpr const char* kLoggedInElsewhere = "你的账号已经在别处登陆了,关闭游戏";
// The quit texts from here to kQuitLowLevel take the user's name; kQuitDissolved and kQuitPlain
// have no placeholder and are shown without arg().
inline constexpr const char* kQuitForced = "用户“%1”强行退出,游戏结束!";
inline constexpr const char* kQuitDropped = "用户“%1”断线无法重连,游戏结束!";
inline constexpr const char* kQuitNoCoins = "用户“%1”金币值太低,不能进行下一局，游戏结束!";
inline constexpr const char* kQuitLowLevel = "用户“%1”关数太低,不能进行下一局，游戏结束!";
inline constexpr const char* kQuitDissolved = "本局游戏被解散，游戏结束!";
inline constexpr const char* kQuitPlain = "游戏结束！";
inline constexpr const char* kExitRequested = "对方请求退出，你同意么？";
inline constexpr const char* kDoNotQuitEarly = "请不要中途退出，玩完这把好吧？";
inline constexpr const char* kCannotConnect = "不能连接服务器，游戏结束";
inline constexpr const char* kReconnecting = "正在断线重连，请稍后……";
inline constexpr const char* kCannotConnectSave = "不能连接服务器，游戏结束，您要保存棋局么？";
inline constexpr const char* kSave = "保存";
inline constexpr const char* kDiscard = "放弃";
inline constexpr const char* kOpponentDropped = "对方断线了，您确定不再等待一会了么？";

} // namespace tavlero::connection_text
