#pragma once
// The lobby's installation folder on this system, as the table finds it through the registry value
// "AppPath" (CBaseTool::ReadAppPath). The names below are relative to that folder:
//
//   room/headpica.rcc   the head-picture library, a Qt binary resource bundle: the picture count as the
//                       text file /strings/1, the pictures as /icons/IDI_<n>.png for n = 0, 1, ...
//   config/             the action catalogue, the avatar settings and the advertisement feed
//   QXMagicAction/      the animations of the magic actions
//   QXShow/             the avatar pictures
//   QXADV/              the advertisement files
//   ZIZazurOrud         the program that plays an action
//
// The build lays out a sample of this folder beside the programs it builds, and tavlero-lobby records
// its own folder as "AppPath" when it starts, as an installed lobby would.

namespace tavlero::lobby_folder {

inline constexpr const char* kHeadPictureLibrary = "room/headpica.rcc";
inline constexpr const char* kConfig = "config/";
inline constexpr const char* kMagicActions = "QXMagicAction/";
inline constexpr const char* kAvatars = "QXShow/";
inline constexpr const char* kAdverts = "QXADV/";
inline constexpr const char* kActionPlayer = "ZIZazurOrud";

// Inside the head-picture library.
inline constexpr const char* kStringsFolder = "/strings/";
inline constexpr const char* kIconsFolder = "/icons/";
inline constexpr const char* kIconSuffix = ".png";

} // namespace tavlero::lobby_folder
