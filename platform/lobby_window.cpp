/*
 * Supplies the built-in lobby window titles, Chinese and English, as a new list per call.
 */
#include "platform/lobby_window.h"

namespace tavlero::platform {

QStringList DefaultLobbyTitles() {
    return {QStringLiteral("Tavlero 游戏大厅"), QStringLiteral("Tavlero 大厅"), QStringLiteral("国际跳棋大厅"),
            QStringLiteral("游戏大厅"), QStringLiteral("Tavlero Lobby")};
}

} // namespace tavlero::platform
