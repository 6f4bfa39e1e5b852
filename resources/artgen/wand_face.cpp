/*
 * Paints the disc and one round-capped diagonal stroke. Gradient and stroke scale with the box
 * while the rim stays 1.5 wide, and the painter keeps the last pen and brush set here.
 */
#include "wand_face.h"

#include <QRadialGradient>

namespace tavlero::art {

void DrawWandFace(QPainter& p, const QRectF& box) {
    QRadialGradient face(box.center() - QPointF(box.width() * 0.2, box.height() * 0.25), box.width() * 0.8);
    face.setColorAt(0, QColor(120, 80, 170));
    face.setColorAt(1, QColor(52, 28, 92));
    p.setBrush(face);
    p.setPen(QPen(QColor(226, 180, 90), 1.5));
    p.drawEllipse(box);
    const QPointF c = box.center();
    const double s = box.width();
    p.setPen(QPen(QColor(250, 240, 220), s * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-s * 0.24, s * 0.24), c + QPointF(s * 0.1, -s * 0.1));
}

} // namespace tavlero::art
