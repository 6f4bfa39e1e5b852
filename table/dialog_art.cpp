#include "table/dialog_art.h"

#include "companions/bitmap_viewer.h"
#include "platform/media/resources.h"
#include "skin/skin_types.h"

#include <map>

namespace tavlero {

const QImage& DialogBitmap(int id) {
    static std::map<int, QImage> loaded;
    auto it = loaded.find(id);
    if (it == loaded.end()) {
        it = loaded.emplace(id, platform::Resources::Bitmap(id)).first;
    }
    return it->second;
}

CBitmapViewer* MakeDialogButton(QWidget* dialog, int command, const QString& caption, const QString& tooltip,
                                const QRect& rect, int normalBitmap, int otherBitmap) {
    auto* button = new CBitmapViewer(dialog);
    button->SetImageKind(CBitmapViewer::kBitmaps);
    button->AddFrame(DialogBitmap(normalBitmap));
    button->AddFrame(DialogBitmap(otherBitmap));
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
