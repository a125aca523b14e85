#pragma once

#include <QObject>

class QTableView;

// Gives a column the room the others leave, as a stretched section would, but
// never less than its caption needs: a stretched section shrinks to the
// header's minimum and cut "Description" to "crip" at 800x600. The table
// scrolls instead.
class DescriptionFitter : public QObject {
public:
    DescriptionFitter(QTableView* table, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();

    QTableView* table;
    int column;
    bool fitting = false;
};
