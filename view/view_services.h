#pragma once
// What the table window's view uses of the desktop besides the table: the shell that opens web pages
// (help, the advertisement) and the lobby's head pictures. The program's table window owns both.

namespace tavlero {

class CHeadPictureSet;
class ShellOpen;

struct ViewServices {
    ShellOpen& shell;
    CHeadPictureSet& heads; // the people list makes sure it is loaded
};

} // namespace tavlero
