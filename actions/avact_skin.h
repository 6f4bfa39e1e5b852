#pragma once
// The avatar windows' buttons: five images side by side in avactskin/ of the program folder, plain and
// under the mouse, and their size (config.ini, section "avactboard").

#include "skin/base_tool.h"
#include "skin/skin_types.h"

#include <QImage>
#include <QString>

namespace tavlero {

class CAvactSkin final : public CBaseTool {
public:
    void Load(const QString& programFolder);

    QImage avactbtnBmp;
    QImage avactbtnMouseMoveBmp;
    QImage avactbtn;          // the png the buttons are drawn from
    QImage avactbtnMouseMove;
    SkinSize avactbtnsize;
};

} // namespace tavlero
