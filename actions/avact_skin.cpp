/*
 * Loads the button strips from avactskin/ and the size of one button from its config.ini;
 * CAvactBoard uses that size both to lay the buttons out and to cut their images from the strip.
 */
#include "actions/avact_skin.h"

#include "skin/picture_file.h"

#include <QFile>

namespace tavlero {

void CAvactSkin::Load(const QString& programFolder) {
    const QString folder = programFolder + QStringLiteral("/avactskin/");
    avactbtnBmp = LoadSkinPicture(folder + QStringLiteral("avactbtn.bmp"));
    avactbtnMouseMoveBmp = LoadSkinPicture(folder + QStringLiteral("avactbtn_mousemove.bmp"));
    avactbtn = LoadSkinPicture(folder + QStringLiteral("avactbtn.png"));
    avactbtnMouseMove = LoadSkinPicture(folder + QStringLiteral("avactbtn_mousemove.png"));
    ReadProfileSize("avactboard", "avactbtnsize", avactbtnsize,
                    QFile::encodeName(folder + QStringLiteral("config.ini")).toStdString());
}

} // namespace tavlero
