/*
 * Draws the updater's window icon, a red pedal with a yellow arrow, with QPainter. The same
 * 32-unit drawing is rendered at five pixel sizes, and all five are put into one QIcon.
 */
#include "app/updater_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap Draw(int nSize) {
    QPixmap pixmap(nSize, nSize);
    // The transparent fill lets the background show through around the rounded body and in its
    // corners.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling maps the 32-unit drawing onto the pixmap; at 16 pixels, for example, every
    // coordinate is halved.
    painter.scale(nSize / 32.0, nSize / 32.0);

    // Pedal body with two knobs and a footswitch.
    painter.setPen(QPen(QColor(20, 30, 45), 1.2));
    painter.setBrush(QColor(200, 40, 40));
    painter.drawRoundedRect(QRectF(5, 3, 22, 27), 3, 3);
    painter.setBrush(QColor(235, 235, 235));
    painter.drawEllipse(QPointF(11, 9), 2.6, 2.6);
    painter.drawEllipse(QPointF(21, 9), 2.6, 2.6);
    painter.setBrush(QColor(160, 165, 175));
    painter.drawEllipse(QPointF(16, 24), 3.5, 3.5);

    // Arrow into the pedal.
    QPainterPath arrow;
    arrow.moveTo(14, 12);
    arrow.lineTo(18, 12);
    arrow.lineTo(18, 15.5);
    arrow.lineTo(21, 15.5);
    arrow.lineTo(16, 20);
    arrow.lineTo(11, 15.5);
    arrow.lineTo(14, 15.5);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 60));
    painter.drawPath(arrow);
    return pixmap;
}

} // namespace

QIcon UpdaterIcon() {
    QIcon icon;
    // Each size is drawn separately, so Qt can pick the closest pixmap instead of rescaling one
    // image.
    for (int nSize : {16, 24, 32, 48, 64})
        icon.addPixmap(Draw(nSize));
    return icon;
}
