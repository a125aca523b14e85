/*
 * Converts dialog units to pixels from the font's average letter width and line height.
 */
#include "app/dialog_units.h"

#include <QFontMetricsF>
#include <QWidget>
#include <cmath>

CDialogUnits::CDialogUnits(const QWidget& dialog) {
    const QFontMetricsF metrics(dialog.font());
    const QString strAlphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Average advance over the 52 letters; with a 7-pixel average, x = 11 maps to lround(77 / 4) =
    // 19.
    m_dBaseX = metrics.horizontalAdvance(strAlphabet) / strAlphabet.size();
    m_dBaseY = metrics.height();
}

QRect CDialogUnits::Rect(int x, int y, int cx, int cy) const {
    // Position and size are rounded separately, so the far edge can differ by a pixel from a
    // converted corner.
    return QRect(QPoint(std::lround(x * m_dBaseX / 4), std::lround(y * m_dBaseY / 8)),
                 Size(cx, cy));
}

QSize CDialogUnits::Size(int cx, int cy) const {
    return QSize(std::lround(cx * m_dBaseX / 4), std::lround(cy * m_dBaseY / 8));
}
