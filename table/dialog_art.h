#pragma once
// What the table's skinned dialogs share of the program's artwork: its numbered bitmaps, loaded once
// and kept for every dialog, and the bitmap buttons they answer with.

#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

namespace tavlero {

class CBitmapButtonShared;
class CBitmapViewer;

namespace art {
inline constexpr int kDialogFrame = 2023;
inline constexpr int kCloseNormal = 2024;
inline constexpr int kCloseOther = 2025;
inline constexpr int kAnswerNormal = 209;
inline constexpr int kAnswerOther = 208;
inline constexpr int kResultBandLeft = 2030;
inline constexpr int kResultBandMiddle = 2031;
inline constexpr int kResultBandRight = 2032;
} // namespace art

// The program's bitmap by resource id, or a null image when it has none (the dialog then keeps its own
// background and still works).
const QImage& DialogBitmap(int id);

// A button's look at the size of its control. The bitmap control draws its image unscaled from the
// top-left corner and centres its caption on the whole control, so the look is made to fit: stretched
// by its nine parts to the control's width and to at most 30 pixels high, centred vertically, with
// the key colour around it. A bitmap of the control's size is taken as it is.
QImage ButtonLook(const QImage& bitmap, const QSize& control);
// Where the look lies in a control of that size (for a bitmap of the standard 30 pixels' height or less).
QRect ButtonLookArea(const QSize& control);

// An enabled bitmap button in the dialog, owned by it: the normal and the other-state bitmap under its
// caption in 10, 10, 140 (200, 200, 200 under the mouse). A press posts the dialog the button-down
// message with the command id.
CBitmapViewer* MakeDialogButton(CBitmapButtonShared& shared, QWidget* dialog, int command,
                                const QString& caption, const QString& tooltip, const QRect& rect,
                                int normalBitmap = art::kAnswerNormal, int otherBitmap = art::kAnswerOther);

} // namespace tavlero
