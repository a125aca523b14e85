#pragma once

#include <QRect>

class QWidget;

// Places widgets by dialog units of the dialog's font: a horizontal unit is a
// quarter of the average character width, a vertical one an eighth of the
// character height.
class CDialogUnits {
public:
    explicit CDialogUnits(const QWidget& dialog);
    QRect Rect(int x, int y, int cx, int cy) const;
    QSize Size(int cx, int cy) const;

private:
    double m_dBaseX;
    double m_dBaseY;
};
