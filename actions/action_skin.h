#pragma once
// The look of the action board and the message dialog: the images and the places of the program
// folder's actionskin/ (its config.ini, section "actionboard").

#include "skin/base_tool.h"
#include "skin/skin_types.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tavlero {

class CActionSkin final : public CBaseTool {
public:
    // Reads programFolder/actionskin/; missing files and keys leave null images and zeros.
    void Load(const QString& programFolder);

    QImage topbtn;       // the type buttons: normal, under the mouse, chosen, side by side
    QImage worddlg;      // the message dialog's background
    QImage worddlgmask;  // black where the message dialog is see-through
    QImage btnPreview;   // three states side by side, as every button below
    QImage btnSend;
    QImage btnclose;
    QImage list;         // the receiver box's drop-down mark
    QByteArray defaultPreview; // the GIF shown when an item's own preview is missing

    std::int32_t topbtninterval = 0;
    std::int32_t btmbtnheigh = 0;
    SkinSize topbtnsize;
    SkinPoint topbtnoffset;
    SkinSize btmbtnsize;
    SkinRect previewrect;
    SkinRect pricetiprect;
    SkinRect actionnamerect;
    SkinRect recvrect;
    SkinRect recvlistrect;
    SkinRect wordrect;
    SkinRect wordlenrect;
    SkinRect previewbtnrect;
    SkinRect sendbtnrect;
    SkinRect closebtnrect;
    SkinRect privaterect;
    SkinRect hiderect;
};

} // namespace tavlero
