#pragma once
// Layout of one line of player-panel text: the horizontal alignment a skin asks for, and for user
// names the trailing ellipsis and the drawing past the rectangle's edge.

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <cstdint>
#include <string>

class QPainter;

namespace tavlero {

// A skin's font: its face name (GBK bytes) and its size in points, as a skin file gives sizes; a size
// that is not positive takes 9 points.
QFont SkinFont(const std::string& gbkName, std::int32_t points);

enum class TextAlignment { Near, Far, Center };

// Skin alignment codes: 0 left, 2 right, anything else centred.
constexpr TextAlignment AlignmentFromSkin(std::int32_t code) {
    return code == 0 ? TextAlignment::Near : code == 2 ? TextAlignment::Far : TextAlignment::Center;
}

struct SkinTextFormat {
    TextAlignment alignment = TextAlignment::Near;
    bool ellipsisTrimming = false;
    bool noClip = false;

    int QtFlags() const {
        const int horizontal = alignment == TextAlignment::Near  ? Qt::AlignLeft
                               : alignment == TextAlignment::Far ? Qt::AlignRight
                                                                 : Qt::AlignHCenter;
        return horizontal | Qt::AlignVCenter | Qt::TextSingleLine | (noClip ? Qt::TextDontClip : 0);
    }
    // The text as it will be drawn in a box of the given width.
    QString Fit(const QString& text, const QFontMetrics& metrics, int width) const {
        return ellipsisTrimming ? metrics.elidedText(text, Qt::ElideRight, width) : text;
    }
};

// Draws one line of text in the rectangle with the format, in the painter's pen and font.
void DrawFormattedText(QPainter& painter, const QRect& rect, const QString& text,
                       const SkinTextFormat& format);

} // namespace tavlero
