#pragma once
// What the table window's view uses of the desktop besides the table: the shell that opens web pages
// (help, the advertisement), the lobby's head pictures, and the shell that starts the action player.
// The program's table window owns them.

namespace tavlero {

class CHeadPictureSet;
class ShellOpen;
namespace platform {
class Shell;
}

struct ViewServices {
    ShellOpen& shell;
    CHeadPictureSet& heads; // the people list makes sure it is loaded
    platform::Shell& programs;
};

} // namespace tavlero
