/*
 * Fetches numbered bitmaps through a cache shared by the dialogs and builds their two-look bitmap
 * buttons. MakeDialogButton takes both bitmaps from the cache, has ButtonLook fit each to the
 * control and adds them as frames before it creates the control. A null bitmap passes through
 * ButtonLook unchanged.
 */
#include "table/dialog_art.h"

#include "companions/bitmap_viewer.h"
#include "platform/media/resources.h"
#include "skin/skin_draw.h"
#include "skin/skin_types.h"

#include <QPainter>
#include <algorithm>
#include <map>

namespace tavlero {

const QImage& DialogBitmap(int id) {
    static std::map<int, QImage> loaded;
    auto it = loaded.find(id);
    if (it == loaded.end()) {
        // A null image is cached as well, so a missing id is looked up once. Map entries do not
        // move, which keeps earlier references valid.
        it = loaded.emplace(id, platform::Resources::Bitmap(id)).first;
    }
    return it->second;
}

namespace {
constexpr int kLookHeight = 30;
constexpr int kLookCorner = 8;
} // namespace

// A 68 by 48 control gives a band 30 high from y = 9; a control 20 high is filled.
QRect ButtonLookArea(const QSize& control) {
    const int height = std::min(control.height(), kLookHeight);
    return QRect(0, (control.height() - height) / 2, control.width(), height);
}

QImage ButtonLook(const QImage& bitmap, const QSize& control) {
    if (bitmap.isNull() || bitmap.size() == control || control.isEmpty()) {
        return bitmap;
    }
    QImage look(control, QImage::Format_RGB32);
    look.fill(Qt::black); // keyed out: the dialog shows through
    // Keeps 8 pixels of border on each side. A bitmap 16 pixels wide or less would leave nothing
    // between, hence the minimum of 1.
    const QRect inner(kLookCorner, kLookCorner, std::max(1, bitmap.width() - 2 * kLookCorner),
                      std::max(1, bitmap.height() - 2 * kLookCorner));
    QPainter p(&look);
    DrawNinePart(p, ButtonLookArea(control), bitmap, std::nullopt, inner);
    return look;
}

CBitmapViewer* MakeDialogButton(CBitmapButtonShared& shared, QWidget* dialog, int command,
                                const QString& caption, const QString& tooltip, const QRect& rect,
                                int normalBitmap, int otherBitmap) {
    auto* button = new CBitmapViewer(shared, dialog);
    button->SetImageKind(CBitmapViewer::kBitmaps);
    button->AddFrame(ButtonLook(DialogBitmap(normalBitmap), rect.size()));
    button->AddFrame(ButtonLook(DialogBitmap(otherBitmap), rect.size()));
    // Two looks, resting and under the mouse: nothing to animate.
    button->SetAnimated(false);
    button->SetNormalColor(MakeColour(10, 10, 140));
    button->SetHoverColor(MakeColour(200, 200, 200));
    button->SetCaption(caption);
    if (!tooltip.isEmpty()) {
        button->SetTooltip(tooltip);
    }
    button->SetButtonId(command);
    button->SetEnabled(true);
    button->Create(dialog, rect, command);
    return button;
}

} // namespace tavlero
