/*
 * Keeps one table column filling whatever width the other columns leave, but never narrower than
 * its size hint. It recomputes on viewport resizes, on other sections' resizes and on header
 * geometry changes.
 */
#include "app/description_fitter.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

DescriptionFitter::DescriptionFitter(QTableView* table, int column)
    : QObject(table), table(table), column(column) {
    QHeaderView* header = table->horizontalHeader();
    // Fixed mode stops the header and the user from sizing this column, so only fit() sets its
    // width.
    header->setSectionResizeMode(column, QHeaderView::Fixed);
    table->viewport()->installEventFilter(this);
    // The column's own resize, caused by fit() itself, is ignored so that it does not fit again.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical) {
        if (logical != this->column)
            fit();
    });
    connect(header, &QHeaderView::sectionCountChanged, this, &DescriptionFitter::fit);
    // A caption in another language needs another width.
    connect(header, &QHeaderView::geometriesChanged, this, &DescriptionFitter::fit);
}

bool DescriptionFitter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

void DescriptionFitter::fit() {
    if (fitting)
        return;
    fitting = true;
    QHeaderView* header = table->horizontalHeader();
    // Example: a header 900 wide with this column at 300 leaves others 600; a 700-wide viewport
    // gives room 100, and a hint of 120 wins, so the table scrolls.
    const int others = header->length() - header->sectionSize(column);
    const int room = table->viewport()->width() - others;
    header->resizeSection(column, qMax(room, header->sectionSizeHint(column)));
    fitting = false;
}
