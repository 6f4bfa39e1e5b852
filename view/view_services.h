#pragma once
// What the table window's view uses of the desktop besides the table: the shell that opens web pages
// (help, the advertisement), the lobby's head pictures and the table's skin record. The program's table
// window owns the first two.

namespace tavlero {

class CHeadPictureSet;
class CSkinManager;
class ShellOpen;

struct ViewServices {
    ShellOpen& shell;
    CHeadPictureSet& heads; // the people list makes sure it is loaded
    const CSkinManager& skin;
};

} // namespace tavlero
