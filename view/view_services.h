#pragma once
// What the table window's view uses of the desktop besides the table: the shell that opens web pages
// (help, the advertisement), the lobby's head pictures, the shell that starts the action player and the
// table's skin record, and the lobby's window. The program's table window owns all but the skin.

namespace tavlero {

class CHeadPictureSet;
class CSkinManager;
class ShellOpen;
namespace platform {
class LobbyWindow;
class Shell;
}

struct ViewServices {
    ShellOpen& shell;
    CHeadPictureSet& heads; // the people list makes sure it is loaded
    platform::Shell& programs;
    const CSkinManager& skin;
    platform::LobbyWindow& lobby; // the hall button brings it forward
};

} // namespace tavlero
