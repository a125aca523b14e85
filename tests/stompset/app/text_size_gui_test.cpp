/*
 * Checks that TextSizeCacheDelegate measures cells exactly as the default delegate does. Two
 * tables are filled alike, one of them with the caching delegate, and the size hint of every
 * column is compared first, to fill the cache, then again after the same change is made to both,
 * such as a font, text, check box, wrap or style sheet change. A second test presses navigation
 * keys on a table using the delegate and expects the current cell to move without the delegate
 * sending commitData or closeEditor.
 */
#include "app/text_size_cache_delegate.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>
#include <functional>

// Columns fitted through the measuring cache must come out exactly as the
// plain delegate fits them, whatever changes between two fits.
class TextSizeGuiTest : public QObject {
    Q_OBJECT

private slots:
    void fitsAsThePlainDelegate_data();
    void fitsAsThePlainDelegate();
    void keysStillReachTheView();
};

namespace {

using Change = std::function<void(QTableView&, QStandardItemModel&)>;

constexpr int rows = 40;
constexpr int columns = 3;

// Many equal texts, as the mark columns have, and one long one.
void fill(QStandardItemModel& model) {
    model.setRowCount(rows);
    model.setColumnCount(columns);
    for (int row = 0; row < rows; ++row) {
        model.setItem(row, 0, new QStandardItem(QString::number(row)));
        model.setItem(row, 1, new QStandardItem(row % 2 ? QStringLiteral("  +  ") : QString()));
        model.setItem(row, 2, new QStandardItem(QStringLiteral("Name")));
    }
    model.item(7, 2)->setText(QStringLiteral("A much longer name than the others"));
}

// sizeHintForColumn asks the view's delegate for the size of each cell, so the widths come
// straight from its measurements.
QVector<int> fitted(QAbstractItemView& view) {
    QVector<int> widths;
    for (int column = 0; column < columns; ++column)
        widths << view.sizeHintForColumn(column);
    return widths;
}

} // namespace

// Lets a std::function travel through the test data table and QFETCH.
Q_DECLARE_METATYPE(Change)

void TextSizeGuiTest::fitsAsThePlainDelegate_data() {
    QTest::addColumn<Change>("change");
    QTest::newRow("nothing") << Change([](QTableView&, QStandardItemModel&) {});
    QTest::newRow("larger font") << Change([](QTableView& view, QStandardItemModel&) {
        QFont font = view.font();
        font.setPointSize(font.pointSize() * 2);
        view.setFont(font);
    });
    QTest::newRow("bold cell") << Change([](QTableView&, QStandardItemModel& model) {
        QFont font;
        font.setBold(true);
        model.item(7, 2)->setFont(font);
    });
    // Half of the equal "Name" cells get a check box while the others keep the same text, so equal
    // text no longer means equal size.
    QTest::newRow("equal text gets a check box")
        << Change([](QTableView&, QStandardItemModel& model) {
               for (int row = 0; row < rows; row += 2)
                   model.item(row, 2)->setCheckable(true);
           });
    QTest::newRow("word wrap on, narrow column")
        << Change([](QTableView& view, QStandardItemModel&) {
               view.setWordWrap(true);
               view.setColumnWidth(2, 40);
           });
    QTest::newRow("text changed in place") << Change([](QTableView&, QStandardItemModel& model) {
        model.item(7, 2)->setText(QStringLiteral("Short"));
    });
    QTest::newRow("style sheet font") << Change([](QTableView& view, QStandardItemModel&) {
        view.setStyleSheet(QStringLiteral("QTableView {font-size: 20pt;}"));
    });
    QTest::newRow("style sheet padding changed")
        << Change([](QTableView& view, QStandardItemModel&) {
               view.setStyleSheet(QStringLiteral("QTableView::item {padding: 2px;}"));
               // Measuring between the two style sheets gives the caching view sizes taken under
               // 2px padding before 30px is set.
               fitted(view); // measured under the first rules
               view.setStyleSheet(QStringLiteral("QTableView::item {padding: 30px;}"));
           });
}

void TextSizeGuiTest::fitsAsThePlainDelegate() {
    QFETCH(Change, change);
    QStandardItemModel plainModel, cachedModel;
    fill(plainModel);
    fill(cachedModel);
    QTableView plain, cached;
    // Both views start unwrapped, then the word wrap case turns wrapping on in both.
    for (QTableView* view : {&plain, &cached})
        view->setWordWrap(false); // as the effects table
    plain.setModel(&plainModel);
    cached.setModel(&cachedModel);
    cached.setItemDelegate(new TextSizeCacheDelegate(&cached));
    // This first comparison also lets the caching view measure and store every cell before the
    // change.
    QCOMPARE(fitted(cached), fitted(plain));

    change(plain, plainModel);
    change(cached, cachedModel);
    QCOMPARE(fitted(cached), fitted(plain));
}

// The view is not an editor: its keys must not close or commit one.
void TextSizeGuiTest::keysStillReachTheView() {
    QStandardItemModel model;
    fill(model);
    QTableView view;
    auto* delegate = new TextSizeCacheDelegate(&view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.show();
    view.setCurrentIndex(model.index(0, 0));
    QSignalSpy commits(delegate, &QAbstractItemDelegate::commitData);
    QSignalSpy closes(delegate, &QAbstractItemDelegate::closeEditor);
    // Down moves from row 0 to row 1, Tab to the next column, and Escape must not act as the end
    // of an edit.
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Tab);
    QTest::keyClick(&view, Qt::Key_Escape);
    QCOMPARE(commits.count(), 0);
    QCOMPARE(closes.count(), 0);
    QCOMPARE(view.currentIndex(), model.index(1, 1)); // down a row, then to the next cell
}

QTEST_MAIN(TextSizeGuiTest)
#include "text_size_gui_test.moc"
