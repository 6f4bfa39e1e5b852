#pragma once
// The table's skin record: every value of the skin file, the fixed window-button bitmaps, the
// rectangles derived from points and sizes, and the two text formats of the player panels. It is
// loaded once per table and read directly by everything that lays out or paints the table.

#include "skin/skin_types.h"
#include "skin/text_format.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace tavlero {

class CIniFile;

// Where the skin comes from: the game subtype (1 the 10x10 board, 2 the 8x8 board), the program
// folder (ending with "/") and the skin's width (1024 or 800, chosen by the screen's free area).
struct SkinEnvironment {
    std::int32_t subtype = 1;
    std::string programFolder;
    std::int32_t screenWidth = 1024;
};

// The environment of the running table: the lobby's subtype, the program folder, the skin that fits the
// primary screen's free area (screen_fit.h).
SkinEnvironment CurrentSkinEnvironment(std::int32_t subtype);

// "skin/image/" under the program folder, and below it the folder for the screen's resolution.
std::string SkinImageRoot(const std::string& programFolder);
std::string ResolutionFolder(const std::string& programFolder, std::int32_t screenWidth);
// "config100" for subtype 1, "config64" for subtype 2, empty for anything else.
std::string SkinFileName(std::int32_t subtype);

class CSkinManager {
public:
    // Reads a skin of a module above the skin record (the magic-action panel) before the record's own.
    using ActionSkinLoader = std::function<void(const SkinEnvironment&)>;

    CSkinManager() = default;
    explicit CSkinManager(ActionSkinLoader loadActionSkin) : m_loadActionSkin(std::move(loadActionSkin)) {}

    // Reads the whole skin; false when the subtype has no skin file or the file cannot be opened.
    // The fixed bitmaps are loaded before that, so they stay even when it fails.
    bool LoadSkin(const SkinEnvironment& environment);

    // Fields in the record's order.
    QImage m_bmpBack;  // bmpfile
    QImage m_bmpMin;   // min.bmp
    QImage m_bmpClose; // close.bmp
    SkinSize size;
    SkinSize rectangle;
    std::string title;
    std::int32_t titlexoffset = 0;
    std::int32_t titleyoffset = 0;
    Colour titlecolor = 0;
    SkinRect topshowrect;
    SkinRect topheadpicrect;
    SkinRect topcolorrect;
    SkinRect topnicknamerect;
    SkinRect topusernamerect;
    SkinRect toptotaltimerect;
    SkinRect toppacetimerect;
    SkinRect toppacenumrect;
    SkinRect totaltimerect;
    SkinRect pacetimerect;
    SkinRect paceaddtimerect;
    SkinRect bottomshowrect;
    SkinRect bottomheadpicrect;
    SkinRect bottomcolorrect;
    SkinRect bottomnicknamerect;
    SkinRect bottomusernamerect;
    SkinRect bottomtotaltimerect;
    SkinRect bottompacetimerect;
    SkinRect bottompacenumrect;
    Colour timeinfocolor = 0;
    Colour personinfocolor = 0;
    std::string personinfofontname;
    std::int32_t personinfofontsize = 0;
    Colour hotinfocolor = 0;
    Colour nicknamecolor = 0;
    std::string nicknamefontname;
    std::int32_t nicknamefontsize = 0;
    SkinTextFormat m_nicknameFormat;
    SkinTextFormat m_usernameFormat;
    SkinRect chessboardrect;
    SkinPoint chessoffset;
    std::string movepieceframe; // full path
    std::string m_skinImageRoot;
    std::string studyboardback; // full path
    std::string studypiece;     // full path
    SkinRect toppiececount;
    SkinRect bottompiececount;
    SkinSize pieceintervalsize;
    SkinSize piecesize;
    SkinRect buttonboardrect;
    SkinSize buttonintervalsize;
    SkinSize buttonsize;
    std::int32_t buttoncol = 0;
    std::int32_t buttonrow = 0;
    SkinRect sysbtnexit;
    SkinRect sysbtnmin;
    SkinRect m_advRect;
    SkinRect userlistrect;
    SkinRect chatrect;
    SkinRect m_hallButtonRect;
    SkinRect m_setButtonRect;
    SkinRect m_helpButtonRect;
    SkinRect m_exitButtonRect;
    QImage m_bmpHall;
    QImage m_bmpSet;
    QImage m_bmpHelp;
    QImage m_bmpExit;
    std::string chesspiecefile;       // full path
    std::string chesspieceborderfile; // full path
    Colour listbackcolor = 0;
    Colour listtextcolor = 0;
    Colour listselfbackcolor = 0;
    Colour listselectbkcolor = 0;
    Colour listselectcolor = 0;
    QImage m_bmpAction; // actionbtn.bmp
    SkinRect actionbuttonrect;
    std::string actionbuttonback; // full path, empty when the skin names no animated image

    // Built while loading, kept for the people who lay the table out.
    std::string m_programFolder;
    std::string m_resolutionFolder;

private:
    void ReadKeys(CIniFile& file);

    ActionSkinLoader m_loadActionSkin;
};

// The caption of the table's message boxes: the skin's title once the skin is read.
QString TableTitle(const CSkinManager& skin);

} // namespace tavlero
