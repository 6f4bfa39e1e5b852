#pragma once
// A font as the classic font call asks for one: a face, the height of the character cell in pixels,
// the average character width (the width of an "x") and a weight on the 100 to 900 scale. The width is
// met by stretching whatever face the system puts in place of the one asked for.

#include <QFont>
#include <QString>

namespace tavlero {

QFont ClassicFont(const QString& face, int height, int width, int weight);

// The table's own texts: "宋体", 12 pixels high, 6 wide, weight 500.
QFont TableTextFont();

} // namespace tavlero
