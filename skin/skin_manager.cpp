/*
 * Loads the table's skin: the button bitmaps, then a configuration file with the layout, fonts,
 * colours and further picture names. CurrentSkinEnvironment gathers the board subtype, program
 * folder and skin width, from which LoadSkin derives the folders and the file name. LoadSkin must
 * set the folders before it calls ReadKeys, which builds full picture paths from them. A failed
 * load returns false but is not undone: the folders and button bitmaps have already changed by
 * then.
 */
#include "skin/skin_manager.h"

#include "platform/gbk.h"
#include "skin/folders.h"
#include "skin/ini_file.h"
#include "skin/picture_file.h"
#include "skin/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>

namespace tavlero {
namespace {

// Both configuration files, for either subtype, keep their keys in this one section.
constexpr const char* kSection = "chess";

// A missing or unreadable file leaves the bitmap empty, and an empty bitmap is simply not drawn.
QImage LoadBitmap(const std::string& path) {
    // The path is a byte string in the local encoding and is decoded with its explicit length.
    return LoadSkinPicture(QString::fromLocal8Bit(path.data(), qsizetype(path.size())));
}

} // namespace

SkinEnvironment CurrentSkinEnvironment(std::int32_t subtype) {
    SkinEnvironment environment;
    environment.subtype = subtype;
    environment.programFolder = ProgramFolder();
    // Screens can be asked for only through a QGuiApplication. With a plain core application, or
    // none, screenWidth keeps its initial value.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // This is the width of the skin that fits, 1024 or 800, not that of the screen. A free
            // area of 1366 x 700 is wide enough for the large skin but lower than its 720, so it
            // gives 800.
            environment.screenWidth = FitToScreen(screen->availableGeometry().size()).skinWidth;
        }
    }
    return environment;
}

QString TableTitle(const CSkinManager& skin) {
    // The skin's title is kept as GBK bytes and decoded on each call. A skin without one gets the
    // built-in title.
    return !skin.title.empty() ? FromGbk(skin.title) : QString::fromUtf8("国际跳棋");
}

std::string SkinImageRoot(const std::string& programFolder) {
    // The folder functions join strings without adding a separator, so programFolder must end in a
    // slash, and their results do too.
    return programFolder + "skin/image/";
}

std::string ResolutionFolder(const std::string& programFolder, std::int32_t screenWidth) {
    // Just two sets of pictures exist, so any width below 1024 takes the smaller one.
    return SkinImageRoot(programFolder) + (screenWidth >= 1024 ? "1024/" : "800/");
}

// The configuration's name for a subtype, without an extension. An empty result means the subtype
// has no skin, and LoadSkin stops on it.
std::string SkinFileName(std::int32_t subtype) {
    switch (subtype) {
    case 1:
        return "config100";
    case 2:
        return "config64";
    default:
        return {};
    }
}

bool CSkinManager::LoadSkin(const SkinEnvironment& environment) {
    // The optional hook gets the same environment and runs first, so it is called even when the
    // load fails further down.
    if (m_loadActionSkin) {
        m_loadActionSkin(environment);
    }

    m_programFolder = environment.programFolder;
    m_skinImageRoot = SkinImageRoot(m_programFolder);
    m_resolutionFolder = ResolutionFolder(m_programFolder, environment.screenWidth);

    // These bitmaps have fixed names and depend on the resolution alone, so they are loaded
    // whatever the subtype is.
    m_bmpMin = LoadBitmap(m_resolutionFolder + "min.bmp");
    m_bmpClose = LoadBitmap(m_resolutionFolder + "close.bmp");
    m_bmpHall = LoadBitmap(m_resolutionFolder + "hallbtn.bmp");
    m_bmpSet = LoadBitmap(m_resolutionFolder + "setbtn.bmp");
    m_bmpHelp = LoadBitmap(m_resolutionFolder + "helpbtn.bmp");
    m_bmpExit = LoadBitmap(m_resolutionFolder + "exitbtn.bmp");
    m_bmpAction = LoadBitmap(m_resolutionFolder + "actionbtn.bmp");

    const std::string name = SkinFileName(environment.subtype);
    // From here on a failure leaves the values that ReadKeys sets, the background bitmap among
    // them, as they were before the call.
    if (name.empty()) {
        return false;
    }
    CIniFile file;
    file.SetPath(m_resolutionFolder);
    file.SetFileName(name);
    if (!file.OpenRead()) {
        return false;
    }
    ReadKeys(file);
    file.Close();
    return true;
}

// Expects an opened file and both image folders already set. Most values go straight into members;
// those that need joining or a folder in front are held in locals until the end.
void CSkinManager::ReadKeys(CIniFile& f) {
    f.ReadSize(kSection, "size", size);
    f.ReadSize(kSection, "rectangle", rectangle);
    // A begins-with match: "title" must come before "titlexoffset" and the others in a skin file.
    f.ReadString(kSection, "title", title);
    f.ReadInt(kSection, "titlexoffset", titlexoffset);
    f.ReadInt(kSection, "titleyoffset", titleyoffset);
    f.ReadColor(kSection, "titlecolor", titlecolor);
    f.ReadRect(kSection, "sysbtnexit", sysbtnexit);
    f.ReadRect(kSection, "sysbtnmin", sysbtnmin);

    // The skin file gives these buttons and the advertisement area as a point and a size under
    // separate keys. They are joined into rectangles once all keys are read.
    SkinPoint hallPoint, setPoint, helpPoint, exitPoint, advPoint;
    SkinSize hallSize, setSize, helpSize, exitSize, advSize;
    f.ReadPoint(kSection, "hallbuttonpoint", hallPoint);
    f.ReadSize(kSection, "hallbuttonsize", hallSize);
    f.ReadPoint(kSection, "setbuttonpoint", setPoint);
    f.ReadSize(kSection, "setbuttonsize", setSize);
    f.ReadPoint(kSection, "helpbuttonpoint", helpPoint);
    f.ReadSize(kSection, "helpbuttonsize", helpSize);
    f.ReadPoint(kSection, "exitbuttonpoint", exitPoint);
    f.ReadSize(kSection, "exitbuttonsize", exitSize);
    f.ReadRect(kSection, "actionbuttonrect", actionbuttonrect);
    // File names in the skin are relative, so they are read into locals and get their folder
    // below.
    std::string actionBack, backFile;
    f.ReadString(kSection, "actionbuttonback", actionBack);
    f.ReadString(kSection, "bmpfile", backFile);

    f.ReadRect(kSection, "chessboardrect", chessboardrect);
    f.ReadRect(kSection, "buttonboardrect", buttonboardrect);
    f.ReadRect(kSection, "chatrect", chatrect);
    f.ReadRect(kSection, "userlistrect", userlistrect);
    f.ReadPoint(kSection, "advpoint", advPoint);
    f.ReadSize(kSection, "advsize", advSize);

    f.ReadPoint(kSection, "chessoffset", chessoffset);
    f.ReadSize(kSection, "piecesize", piecesize);
    f.ReadSize(kSection, "pieceintervalsize", pieceintervalsize);
    std::string pieceFile, borderFile, frameFile, studyBack, studyPiece;
    f.ReadString(kSection, "chesspiecefile", pieceFile);
    f.ReadString(kSection, "chesspieceborderfile", borderFile);
    f.ReadString(kSection, "movepieceframe", frameFile);
    f.ReadString(kSection, "studyboardback", studyBack);
    f.ReadString(kSection, "studypiece", studyPiece);

    f.ReadSize(kSection, "buttonsize", buttonsize);
    f.ReadSize(kSection, "buttonintervalsize", buttonintervalsize);
    f.ReadInt(kSection, "buttoncol", buttoncol);
    f.ReadInt(kSection, "buttonrow", buttonrow);

    f.ReadRect(kSection, "topshowrect", topshowrect);
    f.ReadRect(kSection, "topheadpicrect", topheadpicrect);
    f.ReadRect(kSection, "topcolorrect", topcolorrect);
    f.ReadRect(kSection, "topnicknamerect", topnicknamerect);
    f.ReadRect(kSection, "topusernamerect", topusernamerect);
    f.ReadRect(kSection, "toptotaltimerect", toptotaltimerect);
    f.ReadRect(kSection, "toppacetimerect", toppacetimerect);
    f.ReadRect(kSection, "toppacenumrect", toppacenumrect);
    f.ReadRect(kSection, "toppiececount", toppiececount);
    f.ReadRect(kSection, "bottomshowrect", bottomshowrect);
    f.ReadRect(kSection, "bottomheadpicrect", bottomheadpicrect);
    f.ReadRect(kSection, "bottomcolorrect", bottomcolorrect);
    f.ReadRect(kSection, "bottomnicknamerect", bottomnicknamerect);
    f.ReadRect(kSection, "bottomusernamerect", bottomusernamerect);
    f.ReadRect(kSection, "bottomtotaltimerect", bottomtotaltimerect);
    f.ReadRect(kSection, "bottompacetimerect", bottompacetimerect);
    f.ReadRect(kSection, "bottompacenumrect", bottompacenumrect);
    f.ReadRect(kSection, "bottompiececount", bottompiececount);

    f.ReadRect(kSection, "totaltimerect", totaltimerect);
    f.ReadRect(kSection, "pacetimerect", pacetimerect);
    f.ReadRect(kSection, "paceaddtimerect", paceaddtimerect);

    f.ReadString(kSection, "nicknamefontname", nicknamefontname);
    f.ReadInt(kSection, "nicknamefontsize", nicknamefontsize);
    f.ReadColor(kSection, "nicknamecolor", nicknamecolor);
    // The skin stores alignment as a number, which AlignmentFromSkin turns into the form the text
    // format holds. The user name's alignment below is handled the same way.
    std::int32_t nickAlignment = 0;
    f.ReadInt(kSection, "nicknamealignment", nickAlignment);
    m_nicknameFormat.alignment = AlignmentFromSkin(nickAlignment);
    f.ReadString(kSection, "personinfofontname", personinfofontname);
    f.ReadInt(kSection, "personinfofontsize", personinfofontsize);
    f.ReadColor(kSection, "personinfocolor", personinfocolor);
    std::int32_t userAlignment = 0;
    f.ReadInt(kSection, "usernamealignment", userAlignment);
    m_usernameFormat.alignment = AlignmentFromSkin(userAlignment);
    // These two switches are fixed in code for the user name and have no key in the skin file.
    m_usernameFormat.ellipsisTrimming = true;
    m_usernameFormat.noClip = true;
    f.ReadColor(kSection, "timeinfocolor", timeinfocolor);
    f.ReadColor(kSection, "hotinfocolor", hotinfocolor);

    f.ReadColor(kSection, "listbackcolor", listbackcolor);
    f.ReadColor(kSection, "listtextcolor", listtextcolor);
    f.ReadColor(kSection, "listselfbackcolor", listselfbackcolor);
    f.ReadColor(kSection, "listselectbkcolor", listselectbkcolor);
    f.ReadColor(kSection, "listselectcolor", listselectcolor);

    m_advRect = RectFrom(advPoint, advSize);
    m_hallButtonRect = RectFrom(hallPoint, hallSize);
    m_setButtonRect = RectFrom(setPoint, setSize);
    m_helpButtonRect = RectFrom(helpPoint, helpSize);
    m_exitButtonRect = RectFrom(exitPoint, exitSize);

    chesspiecefile = m_resolutionFolder + pieceFile;
    chesspieceborderfile = m_resolutionFolder + borderFile;
    movepieceframe = m_resolutionFolder + frameFile;
    // The study board's pictures come from the image root, not from the 1024 or 800 folder, so
    // both resolutions share them.
    studyboardback = m_skinImageRoot + studyBack;
    studypiece = m_skinImageRoot + studyPiece;
    // An unnamed action button background stays an empty string instead of becoming the bare
    // folder path, so it can still be told apart from a named one.
    actionbuttonback = actionBack.empty() ? std::string() : m_resolutionFolder + actionBack;
    // The background is the one bitmap loaded here and not in LoadSkin, because its name is known
    // only after the keys are read.
    m_bmpBack = LoadBitmap(m_resolutionFolder + backFile);
}

} // namespace tavlero
