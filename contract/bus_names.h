#pragma once
// How a lobby finds a table on the session bus.
//
// Every table process owns the name kTableBusPrefix + "p" + its process id ("org.tavlero.StartGame.p4711"),
// so a lobby that runs several tables starts each with -Embedding, keeps the process id and talks to
// that name. The first table also takes the well-known name kStartGameService, which the service file
// installed by -RegServer names, so a lobby may start a table by bus activation too; later tables find
// it taken and keep only their own name.
//
// Every name serves the object kStartGamePath with the methods of kStartGameInterface and the signal
// AgreeOrNot of kStartGameEventsInterface, both declared in org.tavlero.StartGame.xml beside this file,
// from which the table's adaptor and the lobby's proxy are generated. 16-bit values travel as "n",
// 32-bit values as "i", the records as byte arrays of their exact size ("ay": PERSON 284 bytes, GAMESTR
// 100, BIG_GAMESTR 500, texts ending with a zero byte inside the record).
//
// The lobby uses this folder without linking anything of the table.

namespace tavlero::bus {

inline constexpr const char* kStartGameService = "org.tavlero.StartGame";
inline constexpr const char* kTableBusPrefix = "org.tavlero.StartGame.";
inline constexpr const char* kStartGamePath = "/StartGame";
inline constexpr const char* kStartGameInterface = "org.tavlero.IStartGame";
inline constexpr const char* kStartGameEventsInterface = "org.tavlero._IStartGameEvents";

// The lobby owns this name and answers the desktop's activation call on its object, so that a table's
// hall button can bring it forward (org.freedesktop.Application: Activate with the platform data).
inline constexpr const char* kLobbyService = "org.tavlero.Lobby";
inline constexpr const char* kLobbyPath = "/org/tavlero/Lobby";
inline constexpr const char* kApplicationInterface = "org.freedesktop.Application";

// Errors sent back for a call the table refuses.
inline constexpr const char* kWrongSizeError = "org.tavlero.Error.WrongRecordSize";
inline constexpr const char* kBadRecordError = "org.tavlero.Error.BadRecord";

} // namespace tavlero::bus
