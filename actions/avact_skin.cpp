#include "actions/avact_skin.h"

#include <QFile>

namespace tavlero {

void CAvactSkin::Load(const QString& programFolder) {
    const QString folder = programFolder + QStringLiteral("/avactskin/");
    avactbtnBmp = QImage(folder + QStringLiteral("avactbtn.bmp"));
    avactbtnMouseMoveBmp = QImage(folder + QStringLiteral("avactbtn_mousemove.bmp"));
    avactbtn = QImage(folder + QStringLiteral("avactbtn.png"));
    avactbtnMouseMove = QImage(folder + QStringLiteral("avactbtn_mousemove.png"));
    ReadProfileSize("avactboard", "avactbtnsize", avactbtnsize,
                    QFile::encodeName(folder + QStringLiteral("config.ini")).toStdString());
}

} // namespace tavlero
