#pragma once
// Text from other people shown as what it says. Qt takes a tooltip that looks like markup for rich text
// (an <img src="file:///..."> would load a local file into it); escaped and wrapped, it reads as typed,
// line breaks and all.

#include <QString>

namespace tavlero {

inline QString PlainToolTip(const QString& text) {
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

} // namespace tavlero
