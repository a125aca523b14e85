/*
 * Drives the real main window through WindowHarness against catalogues written by CatalogWriter,
 * and checks the effects table: which rows the mark and type filters list, the text, flags and
 * colours of its cells, and each way of toggling a row (Space, double click, a click on the check
 * box, and setData). Most tests build their own catalogue of effects with known block sizes and
 * follow the free room after each toggle, mainly in "can fit only" mode. That mode must list only
 * what still fits, show a message and give the filters back once nothing fits, and survive
 * language and drum sample changes. Results are read back from the table model, from the
 * workspace's usage counts and from the answerer's record of the message boxes.
 */
#include "window_harness.h"

#include <QSettings>
#include <QStyledItemDelegate>
#include <QtTest>

// The effects table, its filters and the ways of selecting, through the real widgets.
class TableGuiTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void filtersListByMarkAndType();
    void allAndNoneButtons();
    void rowsShowNumbersAndHiddenKeys();
    void spaceTogglesTheCurrentRow();
    void doubleClickToggles();
    void clickOnTheBoxOfARowTogglesIt();
    void clickOnABoxInCanFitOnlyModeRebuildsTheList();
    void selectAllActsOnListedRowsOnly();
    void canFitOnlyMessages_data();
    void canFitOnlyMessages();
    void canFitOnlyShrinksAndReturnsToNormalMode();
    void canFitOnlyClickedAgainAfterAMessage_data();
    void canFitOnlyClickedAgainAfterAMessage();
    void canFitOnlySurvivesALanguageSwitch();
    void canFitOnlyFollowsTheDrumSamples();
    void selectAllInCanFitOnlySelectsWhatStillFits();
    void damagedCatalogueLinesAreReportedOnceAndNotListed();
    void aKeyOutOfLineOrderIsSelectedAndCounted();
    void rowsOfMissingModulesAreGreyedWithTheFileNamed();
    void headerClicksSortAndKeyOrderIsTheDefault();

private:
    // Rebuilt by init, which Qt Test calls before every test function, so no test sees another's
    // selections or files.
    std::unique_ptr<CatalogWriter> data;
    // Keys of the standard catalogue below.
    int px10 = 0, q1p = 0, trailing = 0, bass16 = 0, unknown = 0, drive = 0, reverbQ2 = 0;
};

// One Effect value is reused, so each addEffect takes every field as it was last left: drive, for
// example, keeps marks[0] "PX-10" and bassSize -1 from the lines before it. The keys come out 1 to
// 7 in the order of the calls, as the "Effect 6" name of drive shows below.
void TableGuiTest::init() {
    data = std::make_unique<CatalogWriter>();
    CatalogWriter::Effect e;
    e.marks[0] = "PX-10";
    e.marks[1] = e.marks[2] = e.marks[3] = e.marks[4] = "";
    px10 = data->addEffect(e);
    e.marks[0] = "";
    e.marks[3] = "Q1P";
    q1p = data->addEffect(e);
    e.marks[3] = "";
    // A mark with a trailing space, which the default listing leaves out.
    e.marks[0] = "PX-10 ";
    trailing = data->addEffect(e);
    e.marks[0] = "PX-10";
    e.type = 0x16;
    e.bassSize = 4090;
    bass16 = data->addEffect(e);
    e.type = 0x0A;
    e.bassSize = -1;
    unknown = data->addEffect(e);
    e.type = 0x03;
    e.size = 2 * 4090;
    drive = data->addEffect(e);
    e.type = 0x09;
    e.size = 4090;
    e.marks[0] = "";
    e.marks[4] = "Q2P";
    reverbQ2 = data->addEffect(e);
    QVERIFY(data->writeCatalog());
}

void TableGuiTest::filtersListByMarkAndType() {
    WindowHarness h(*data);
    // Neither trailing nor unknown (type 0x0A) is listed by the default filters, while the five
    // others are.
    QCOMPARE(h.listedKeys(), QList<int>({px10, q1p, bass16, drive, reverbQ2}));

    // Only bass16, the type 0x16 effect, depends on the BassDrive box.
    h.ui().checkBox_BassDrive->setChecked(false);
    QCOMPARE(h.listedKeys(), QList<int>({px10, q1p, drive, reverbQ2}));
    h.ui().checkBox_BassDrive->setChecked(true);
    // px10, bass16 and drive all carry "PX-10" in marks[0], so they drop together, and the
    // Q-marked two remain.
    h.ui().checkBox_PX_10->setChecked(false);
    QCOMPARE(h.listedKeys(), QList<int>({q1p, reverbQ2}));
    h.ui().checkBox_Q2->setChecked(false);
    QCOMPARE(h.listedKeys(), QList<int>({q1p}));
    h.ui().checkBox_Q1->setChecked(false);
    QCOMPARE(h.listedKeys(), QList<int>());
    // The target model does not filter.
    h.ui().checkBox_Q2->setChecked(true);
    // With only the Q2 box checked, picking the PX-10 model still lists only reverbQ2, so the
    // listing follows the boxes alone.
    h.pickModel(ModelPx10);
    QCOMPARE(h.listedKeys(), QList<int>({reverbQ2}));
}

void TableGuiTest::allAndNoneButtons() {
    WindowHarness h(*data);
    // The None button for marks unchecks all five mark boxes, and with no mark allowed no row is
    // listed.
    h.ui().btn_selectStompBoxesNone->click();
    QCOMPARE(h.rowCount(), 0);
    for (QCheckBox* box : {h.ui().checkBox_PX_10, h.ui().checkBox_PX_20, h.ui().checkBox_PX_30,
                           h.ui().checkBox_Q1, h.ui().checkBox_Q2})
        QVERIFY(!box->isChecked());
    // Nothing listed: Select All selects nothing and the gauge stays.
    h.ui().btn_selectAllEffects->click();
    QCOMPARE(h.window().workspace().usage().selectedCount, 0);
    QCOMPARE(h.percent(), QStringLiteral("0%"));

    // All brings back exactly the default listing, with trailing and unknown still left out.
    h.ui().btn_selectStompBoxesAll->click();
    QCOMPARE(h.listedKeys(), QList<int>({px10, q1p, bass16, drive, reverbQ2}));

    // The type None button works like the mark one; the Reverb box alone then lists only the type
    // 0x09 effect.
    h.ui().btn_selectEffectsTypesNone->click();
    QCOMPARE(h.rowCount(), 0);
    QVERIFY(!h.ui().checkBox_Pedal->isChecked());
    QVERIFY(!h.ui().checkBox_Dynamic->isChecked());
    h.ui().checkBox_Reverb->setChecked(true);
    QCOMPARE(h.listedKeys(), QList<int>({reverbQ2}));
    h.ui().btn_selectEffectsTypesAll->click();
    QCOMPARE(h.listedKeys(), QList<int>({px10, q1p, bass16, drive, reverbQ2}));
    // After All, the None button still reads "None".
    QCOMPARE(h.ui().btn_selectEffectsTypesNone->text(), QStringLiteral("None"));
}

void TableGuiTest::rowsShowNumbersAndHiddenKeys() {
    WindowHarness h(*data);
    // Selecting before the PX-10 box is toggled off and on shows that the check mark survives a
    // full relisting.
    h.setChecked(drive, true);
    h.ui().checkBox_PX_10->setChecked(false);
    h.ui().checkBox_PX_10->setChecked(true);
    // px10 and q1p keep the Effect's default type, so unchecking Dynamic removes them and leaves
    // bass16, drive and reverbQ2.
    h.ui().checkBox_Dynamic->setChecked(false);
    // Column 1 holds the key and stays hidden; listedKeys reads its keys from there.
    QVERIFY(h.table()->isColumnHidden(1));
    QCOMPARE(h.listedKeys(), QList<int>({bass16, drive, reverbQ2}));
    for (int row = 0; row < h.rowCount(); ++row)
        QCOMPARE(h.cell(row, 0).toString(), QStringLiteral(" %1 ").arg(row + 1));
    const int row = h.rowOfKey(drive);
    QCOMPARE(h.check(row), Qt::Checked);
    QCOMPARE(h.cell(row, 2).toString(), QStringLiteral("Effect 6  "));
    QCOMPARE(h.cell(row, 3).toString(), QStringLiteral("  Type 3  "));
    QCOMPARE(h.cell(row, 4).toString(), QStringLiteral("  PX-10  "));
    QCOMPARE(h.cell(row, 9).toString(), QStringLiteral("English 6"));
    QCOMPARE(h.cell(row, 3, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(h.cell(row, 9, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    const QAbstractItemModel* model = h.table()->model();
    // Every cell of the row can be checked and none can be edited, yet only column 0 holds the
    // check state, and the selected row is green across all ten columns.
    for (int column = 0; column < 10; ++column) {
        const Qt::ItemFlags flags = model->flags(model->index(row, column));
        QVERIFY(flags & Qt::ItemIsUserCheckable);
        QVERIFY(!(flags & Qt::ItemIsEditable));
        QCOMPARE(h.cell(row, column, Qt::CheckStateRole).isValid(), column == 0);
        QCOMPARE(h.background(row, column), 0xDDFFDDu);
    }
    // With bass16 in row 0 and reverbQ2 in row 2, unselected rows take a grey or white shade from
    // their key and not from their row number.
    QCOMPARE(h.background(0, 5), 0xF5F5F5u); // key 4: odd index
    QCOMPARE(h.background(2, 5), 0xFFFFFFu); // key 7: even index
    // Unchecking a row that is not checked is no change: it keeps its colour.
    h.setChecked(bass16, false);
    QCOMPARE(h.background(0, 5), 0xF5F5F5u);
}

void TableGuiTest::spaceTogglesTheCurrentRow() {
    WindowHarness h(*data);
    QTableView* t = h.table();
    // With no current index, Space has no row to act on and selects nothing.
    t->setCurrentIndex(QModelIndex());
    QTest::keyClick(t, Qt::Key_Space);
    QCOMPARE(h.window().workspace().usage().selectedCount, 0);

    const int row = h.rowOfKey(drive);
    t->setCurrentIndex(t->model()->index(row, 2));
    QTest::keyClick(t, Qt::Key_Space);
    QCOMPARE(h.check(row), Qt::Checked);
    QVERIFY(h.window().workspace().effects()[drive - 1].selected);
    // 8 blocks is drive's own 2 plus the 6 of the common drive counted in
    // selectAllActsOnListedRowsOnly; the gauge shows this as 1%.
    QCOMPARE(h.window().workspace().usage().usedBlocks, 8);
    QCOMPARE(h.percent(), QStringLiteral("1%"));
    QTest::keyClick(t, Qt::Key_Space);
    QCOMPARE(h.check(row), Qt::Unchecked);
    QCOMPARE(h.window().workspace().usage().usedBlocks, 0);
    QCOMPARE(h.percent(), QStringLiteral("0%"));
    // Once unchecked, the row goes back to the grey or white shade of its position.
    QCOMPARE(h.background(row, 2), row % 2 ? 0xF5F5F5u : 0xFFFFFFu);

    // A refresh that drops the current row leaves Space nothing to toggle,
    // not the record that now sits at that row number.
    t->setCurrentIndex(t->model()->index(h.rowOfKey(reverbQ2), 2));
    // Unchecking Q2 drops reverbQ2, the current row, from the listing before Space is pressed.
    h.ui().checkBox_Q2->setChecked(false);
    QTest::keyClick(t, Qt::Key_Space);
    QCOMPARE(h.window().workspace().usage().selectedCount, 0);
}

void TableGuiTest::doubleClickToggles() {
    WindowHarness h(*data);
    QTableView* t = h.table();
    const int row = h.rowOfKey(reverbQ2);
    // Aims at the centre of the name cell, away from the check box in column 0.
    const QPoint at = t->visualRect(t->model()->index(row, 2)).center();
    // A real double click arrives as a click followed by a double-click event.
    const auto doubleClick = [&] {
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick();
    // effects() is indexed by catalogue position; the keys here run from 1 in line order, so key -
    // 1 is that position.
    QVERIFY(h.window().workspace().effects()[reverbQ2 - 1].selected);
    QCOMPARE(h.ui().lbl_nuberSelectedEffects->text(), QStringLiteral("1"));
    QCOMPARE(h.check(row), Qt::Checked);
    // A second double click must undo the first, so each double click toggles once and not twice.
    doubleClick();
    QVERIFY(!h.window().workspace().effects()[reverbQ2 - 1].selected);
    QCOMPARE(h.ui().lbl_nuberSelectedEffects->text(), QStringLiteral("0"));
}

namespace {

// Reaches the delegate's own view of a cell, so a click lands on its check box.
struct OptionDelegate : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

// Builds the same style option the table's delegate uses for column 0, asks the style where the
// check indicator of that cell lies, and clicks its centre.
void clickBoxOfRow(QTableView* t, int row) {
    const QModelIndex index = t->model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(t);
    option.widget = t;
    option.rect = t->visualRect(index);
    // Fills in the check state and the rest of the cell's data, which subElementRect needs in
    // order to place the indicator.
    OptionDelegate().initStyleOption(&option, index);
    const QRect box = t->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, t);
    QVERIFY(box.isValid());
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, box.center());
}

} // namespace

void TableGuiTest::clickOnTheBoxOfARowTogglesIt() {
    WindowHarness h(*data);
    const int row = h.rowOfKey(drive);
    clickBoxOfRow(h.table(), row);
    QCOMPARE(h.check(row), Qt::Checked);
    QVERIFY(h.window().workspace().effects()[drive - 1].selected);
    QCOMPARE(h.window().workspace().usage().usedBlocks, 8);
    QCOMPARE(h.background(row, 9), 0xDDFFDDu);
    clickBoxOfRow(h.table(), row);
    QCOMPARE(h.check(row), Qt::Unchecked);
    QCOMPARE(h.window().workspace().usage().usedBlocks, 0);
    QCOMPARE(h.ui().lbl_nuberSelectedEffects->text(), QStringLiteral("0"));
}

// The list is rebuilt from inside the view's own click handling.
void TableGuiTest::clickOnABoxInCanFitOnlyModeRebuildsTheList() {
    // Keys 1 to 4 take 694, 3, 2 and 1 blocks.
    CatalogWriter fit;
    fit.addEffectOfBlocks(694);
    const int three = fit.addEffectOfBlocks(3);
    const int two = fit.addEffectOfBlocks(2);
    const int one = fit.addEffectOfBlocks(1);
    QVERIFY(fit.writeCatalog());
    WindowHarness h(fit);
    // 694 used leaves 4 free, so the full room is 698 blocks.
    h.setChecked(1, true); // 4 free
    h.ui().checkBox_CanFitEffects->setChecked(true);
    QCOMPARE(h.listedKeys(), QList<int>({three, two, one}));
    // 3 taken leaves 1 free: the 2-block effect drops out and only the 1-block one stays.
    clickBoxOfRow(h.table(), h.rowOfKey(three)); // 1 free
    QCOMPARE(h.listedKeys(), QList<int>({one}));
    // The rebuilt list numbers its rows from 1 again.
    QCOMPARE(h.cell(0, 0).toString(), QStringLiteral(" 1 "));
    QCOMPARE(h.check(0), Qt::Unchecked);
    QCOMPARE(h.background(0, 2), 0xF5F5F5u); // key 4: odd index
    QVERIFY(!h.window().workspace().effects()[two - 1].selected);
    // Taking the last block leaves nothing that fits, so the mode gives way to the message and the
    // full listing, with every block used.
    clickBoxOfRow(h.table(), 0); // nothing fits any more
    QCOMPARE(h.answerer().seen, QStringList{"Info|Not one of the effects does not fit"});
    QCOMPARE(h.window().workspace().usage().usedBlocks, 698);
    QCOMPARE(h.listedKeys(), QList<int>({1, three, two, one}));
}

void TableGuiTest::selectAllActsOnListedRowsOnly() {
    WindowHarness h(*data);
    MainWindow& w = h.window();
    // q1p is selected before the Q boxes hide it, to show that Select All and Unselect All leave
    // unlisted rows alone.
    h.setChecked(q1p, true);
    h.ui().checkBox_Q1->setChecked(false);
    h.ui().checkBox_Q2->setChecked(false);
    QCOMPARE(h.listedKeys(), QList<int>({px10, bass16, drive}));
    h.ui().btn_selectAllEffects->click();
    // Four selected: the three listed rows plus q1p, which was already selected.
    QCOMPARE(w.workspace().usage().selectedCount, 4);
    QCOMPARE(w.workspace().usage().usedBlocks,
             1 + 1 + 1 + 2 + 6); // q1p, px10, bass16, drive + common drive
    QVERIFY(!w.workspace().effects()[reverbQ2 - 1].selected);
    // Select All leaves no current row for Space to act on.
    QVERIFY(!h.table()->currentIndex().isValid());
    for (int row = 0; row < h.rowCount(); ++row)
        QCOMPARE(h.check(row), Qt::Checked);

    // Unselect All clears only the listed rows, so q1p and its single block remain.
    h.ui().btn_unselectAllEffects->click();
    QCOMPARE(w.workspace().usage().selectedCount, 1);
    QVERIFY(w.workspace().effects()[q1p - 1].selected);
    QCOMPARE(w.workspace().usage().usedBlocks, 1);
    QCOMPARE(h.ui().lbl_nuberSelectedEffects->text(), QStringLiteral("1"));
}

void TableGuiTest::canFitOnlyMessages_data() {
    QTest::addColumn<int>("bigBlocks");
    QTest::addColumn<QStringList>("messages");
    // 10 and 1 blocks both fit in the empty room; in "none fits" the 698-block effect is selected
    // first and fills it.
    QTest::newRow("all fit") << 10 << QStringList{"Info|Any of the effects can fit"};
    QTest::newRow("none fits") << 698 << QStringList{"Info|Not one of the effects does not fit"};
}

void TableGuiTest::canFitOnlyMessages() {
    QFETCH(int, bigBlocks);
    QFETCH(QStringList, messages);
    CatalogWriter small;
    const int big = small.addEffectOfBlocks(bigBlocks);
    small.addEffectOfBlocks(1);
    QVERIFY(small.writeCatalog());
    WindowHarness h(small);
    // Only the full case selects the big effect; otherwise the room is empty.
    if (bigBlocks == 698)
        h.setChecked(big, true);
    h.ui().checkBox_CanFitEffects->setChecked(true);
    QCOMPARE(h.answerer().seen, messages);
    // Either message turns the mode down: the box ends unchecked, the filters stay usable and both
    // effects stay listed.
    QVERIFY(!h.ui().checkBox_CanFitEffects->isChecked());
    QVERIFY(h.ui().checkBox_PX_10->isEnabled());
    QVERIFY(h.ui().btn_selectEffectsTypesNone->isEnabled());
    QCOMPARE(h.rowCount(), 2);
}

void TableGuiTest::canFitOnlyShrinksAndReturnsToNormalMode() {
    CatalogWriter fit;
    // Keys 1, 2, 3, 4 and 5 take 690, 4, 3, 1 and 9 blocks; the fourth's type 0x0A is listed by no
    // filter.
    const int base = fit.addEffectOfBlocks(690);
    const int four = fit.addEffectOfBlocks(4);
    const int three = fit.addEffectOfBlocks(3);
    CatalogWriter::Effect hidden; // listed by no filter, but it fits
    hidden.type = 0x0A;
    hidden.size = 4090;
    const int odd = fit.addEffect(hidden);
    const int nine = fit.addEffectOfBlocks(9);
    QVERIFY(fit.writeCatalog());
    WindowHarness h(fit);
    h.setChecked(base, true); // 8 free
    // Drive is unchecked before the mode starts, to show that it comes back unchecked afterwards.
    h.ui().checkBox_Drive->setChecked(false);
    h.ui().checkBox_CanFitEffects->setChecked(true);
    // Some effects fit, so no message is shown, the filter boxes and their All button are
    // disabled, and Select All stays usable.
    QVERIFY(h.answerer().seen.isEmpty());
    QVERIFY(!h.ui().checkBox_Drive->isEnabled());
    QVERIFY(!h.ui().btn_selectStompBoxesAll->isEnabled());
    QVERIFY(h.ui().btn_selectAllEffects->isEnabled());
    // The mode ignores the filters: it lists the 4, the 3 and the type 0x0A effect, everything
    // that fits in the 8 free blocks, and leaves out the 9.
    QCOMPARE(h.listedKeys(), QList<int>({four, three, odd}));

    h.setChecked(four, true); // 4 free: the 3 and the odd one still fit
    QCOMPARE(h.listedKeys(), QList<int>({three, odd}));
    QCOMPARE(h.cell(0, 0).toString(), QStringLiteral(" 1 "));
    h.setChecked(three, true); // 1 free
    QCOMPARE(h.listedKeys(), QList<int>({odd}));
    // 690 + 4 + 3 + 1 is 698, so no room is left.
    h.setChecked(odd, true); // nothing fits any more
    QCOMPARE(h.answerer().seen, QStringList{"Info|Not one of the effects does not fit"});
    // The message text begins "Info|", but the box is shown with a warning icon.
    QCOMPARE(h.answerer().icons.first(), QMessageBox::Warning);
    QVERIFY(!h.ui().checkBox_CanFitEffects->isChecked());
    QVERIFY(h.ui().checkBox_Drive->isEnabled());
    QVERIFY(!h.ui().checkBox_Drive->isChecked());
    // Back in normal mode the filters apply again: the type 0x0A effect and the Drive-unchecked
    // state are both honoured.
    QCOMPARE(h.listedKeys(), QList<int>({base, four, three, nine}));
    QCOMPARE(h.window().workspace().usage().usedBlocks, 698);
    QCOMPARE(h.percent(), QStringLiteral("100%"));
}

namespace {

// A click on the box as the user gives it: the box's own click handling runs
// around the slot (a programmatic setChecked would not show the fault).
void clickBox(QCheckBox* box) {
    // Half the box's height from its top-left corner lands on the indicator itself.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

} // namespace

void TableGuiTest::canFitOnlyClickedAgainAfterAMessage_data() {
    // Runs the same two cases as canFitOnlyMessages.
    canFitOnlyMessages_data();
}

void TableGuiTest::canFitOnlyClickedAgainAfterAMessage() {
    QFETCH(int, bigBlocks);
    QFETCH(QStringList, messages);
    CatalogWriter small;
    const int big = small.addEffectOfBlocks(bigBlocks);
    const int one = small.addEffectOfBlocks(1);
    QVERIFY(small.writeCatalog());
    WindowHarness h(small);
    if (bigBlocks == 698)
        h.setChecked(big, true);
    QCheckBox* box = h.ui().checkBox_CanFitEffects;
    // The second click must give the same message again and leave the box unchecked, so a refused
    // click leaves no half-set mode behind.
    for (int click = 1; click <= 2; ++click) {
        clickBox(box);
        QCOMPARE(h.answerer().seen.size(), messages.size() * click);
        QVERIFY(!box->isChecked());
        QVERIFY(h.ui().checkBox_PX_10->isEnabled());
        QCOMPARE(h.rowCount(), 2);
    }
    // Box and mode still agree when an effect is ticked afterwards.
    if (bigBlocks != 698) {
        // In normal mode ticking an effect keeps both rows listed and the filters enabled.
        h.setChecked(one, true);
        QCOMPARE(h.listedKeys(), QList<int>({big, one}));
        QVERIFY(h.ui().checkBox_PX_10->isEnabled());
    }
}

void TableGuiTest::canFitOnlySurvivesALanguageSwitch() {
    CatalogWriter fit;
    const int base = fit.addEffectOfBlocks(694);
    const int three = fit.addEffectOfBlocks(3);
    fit.addEffectOfBlocks(9);
    QVERIFY(fit.writeCatalog());
    WindowHarness h(fit);
    // 694 used leaves 4 free: the 3 fits and the 9 does not.
    h.setChecked(base, true);
    h.ui().checkBox_CanFitEffects->setChecked(true);
    QCOMPARE(h.listedKeys(), QList<int>({three}));
    // The language switch rebuilds the window's texts; the mode, its box and its listing must come
    // through both switches without a message.
    h.ui().actionRussian->trigger();
    QVERIFY(h.ui().checkBox_CanFitEffects->isChecked());
    QCOMPARE(h.listedKeys(), QList<int>({three}));
    h.ui().actionEnglish->trigger();
    QCOMPARE(h.listedKeys(), QList<int>({three}));
    QVERIFY(h.answerer().seen.isEmpty());
}

// Drum samples take room on the Q family: the listed effects must still fit.
void TableGuiTest::canFitOnlyFollowsTheDrumSamples() {
    CatalogWriter fit;
    const int base = fit.addEffectOfBlocks(770);
    const int four = fit.addEffectOfBlocks(4);
    const int two = fit.addEffectOfBlocks(2);
    const int nine = fit.addEffectOfBlocks(9);
    fit.writeDrumSamples(1); // 24 blocks
    QVERIFY(fit.writeCatalog());
    // The options file starts the window with stomp box index 5, which the next line shows is the
    // Q2 model, and with drum samples off.
    WindowHarness h(fit, "[options]\nwriteDrumSamples=false\nstompBoxIndex=5\n");
    QCOMPARE(h.window().workspace().model(), ModelQ2);
    // 770 used leaves 6 free, so the 4 and the 2 fit and the 9 does not.
    h.setChecked(base, true); // 6 free
    h.ui().checkBox_CanFitEffects->setChecked(true);
    QCOMPARE(h.listedKeys(), QList<int>({four, two}));
    // Turning drum samples on takes their 24 blocks, leaving 6 - 24 = -18, so nothing fits any
    // more.
    h.ui().checkBox_writeDrumSamples->setChecked(true); // -18 free
    QCOMPARE(h.answerer().seen, QStringList{"Info|Not one of the effects does not fit"});
    QVERIFY(!h.ui().checkBox_CanFitEffects->isChecked());
    QVERIFY(h.ui().checkBox_PX_10->isEnabled());
    QCOMPARE(h.listedKeys(), QList<int>({base, four, two, nine}));
}

void TableGuiTest::selectAllInCanFitOnlySelectsWhatStillFits() {
    CatalogWriter fit;
    const int base = fit.addEffectOfBlocks(694);
    const int three = fit.addEffectOfBlocks(3);
    const int two = fit.addEffectOfBlocks(2);
    const int one = fit.addEffectOfBlocks(1);
    QVERIFY(fit.writeCatalog());
    WindowHarness h(fit);
    h.setChecked(base, true); // 4 free
    h.ui().checkBox_CanFitEffects->setChecked(true);
    QCOMPARE(h.listedKeys(), QList<int>({three, two, one}));
    // Select All takes the listed rows in order: the 3 leaves 1 free, the 2 is then skipped, and
    // the 1 fills the room at 694 + 3 + 1 = 698.
    h.ui().btn_selectAllEffects->click(); // the 3, then the 1: the 2 no longer fits
    const Workspace& ws = h.window().workspace();
    QCOMPARE(ws.usage().usedBlocks, 698);
    QVERIFY(ws.effects()[three - 1].selected);
    QVERIFY(!ws.effects()[two - 1].selected);
    QVERIFY(ws.effects()[one - 1].selected);
    QCOMPARE(h.percent(), QStringLiteral("100%"));
    QCOMPARE(h.answerer().seen, QStringList{"Info|Not one of the effects does not fit"});
    QVERIFY(!h.ui().checkBox_CanFitEffects->isChecked());
}

void TableGuiTest::damagedCatalogueLinesAreReportedOnceAndNotListed() {
    CatalogWriter damaged;
    const int good = damaged.addEffectOfBlocks(1);
    // The values returned for these lines are the line numbers the warning quotes.
    const int shortLine = damaged.addLine("2;Short;E2.TDL");
    const int badType = damaged.addLine("3;Odd;E1.TDL;;PX-10;;;;;e;r;T;zz;x");
    const int nul =
        damaged.addLine(QStringLiteral("4;N") + QChar(0) + "ul;E1.TDL;;PX-10;;;;;e;r;T;1;x");
    // Names that could never be written say so, not "Cannot open file".
    const int longName = damaged.addLine("5;Long;LONGNAME_12345.TDL;;PX-10;;;;;e;r;T;1;x");
    const int noName = damaged.addLine("6;Empty;;;PX-10;;;;;e;r;T;1;x");
    QVERIFY(damaged.writeCatalog());
    WindowHarness h(damaged);
    // All five faults come in one warning shown at startup, one line each, in file order.
    QCOMPARE(h.answerer().seen,
             QStringList({QStringLiteral("Warning|These lines of effects_settings.csv were "
                                         "skipped:\nline %1: it has fewer than 14 fields\n"
                                         "line %2: its type is not a hexadecimal number\n"
                                         "line %3: it holds a NUL character\n"
                                         "line %4: its module name \"LONGNAME_12345.TDL\" is "
                                         "longer than the 12 bytes the pedal keeps\n"
                                         "line %5: its module name is empty")
                              .arg(shortLine)
                              .arg(badType)
                              .arg(nul)
                              .arg(longName)
                              .arg(noName)}));
    // Skipped lines are neither counted nor listed; only the one good effect remains.
    QCOMPARE(h.ui().lbl_numberAllEffects->text(), QStringLiteral("1"));
    QCOMPARE(h.listedKeys(), QList<int>({good}));
}

void TableGuiTest::aKeyOutOfLineOrderIsSelectedAndCounted() {
    CatalogWriter shuffled;
    const int first = shuffled.addEffectOfBlocks(1);
    // Key 500 sits on the second line, between keys 1 and 3.
    shuffled.addLine("500;Late;E1.TDL;;PX-10;;;;;e;r;T;9;x");
    shuffled.addEffectOfBlocks(2);
    QVERIFY(shuffled.writeCatalog());
    WindowHarness h(shuffled);
    // A key out of line order is no fault: nothing is reported and the listing keeps file order.
    QCOMPARE(h.answerer().seen, QStringList());
    QCOMPARE(h.listedKeys(), QList<int>({first, 500, 3}));
    h.setChecked(500, true);
    QCOMPARE(h.ui().lbl_nuberSelectedEffects->text(), QStringLiteral("1"));
    // Selection is stored by catalogue position, so key 500 on the second line is effects()[1].
    QVERIFY(h.window().workspace().effects()[1].selected);
    QCOMPARE(h.window().workspace().usage().usedBlocks, 1);
    QCOMPARE(h.background(h.rowOfKey(500), 0), 0xDDFFDDu);
    // Effect list files name it by its own key, as they always did.
    h.window().saveEffectsList("shuffled.lst");
    QSettings list("shuffled.lst", QSettings::IniFormat);
    // The saved list names the effect by its key 500, and no entry is written under its position
    // 2.
    QCOMPARE(list.value("effects/500").toBool(), true);
    QCOMPARE(list.value("effects/2", "absent").toString(), QStringLiteral("absent"));
    h.ui().btn_unselectAllEffects->click();
    QCOMPARE(h.window().workspace().usage().selectedCount, 0);
}

void TableGuiTest::rowsOfMissingModulesAreGreyedWithTheFileNamed() {
    CatalogWriter gaps;
    const int present = gaps.addEffectOfBlocks(1);
    CatalogWriter::Effect gone;
    // With size -1 the effect gets no module of its own, so GONE.TDL does not exist and the window
    // reports it at startup.
    gone.size = -1;
    gone.fileName = "GONE.TDL";
    const int missing = gaps.addEffect(gone);
    CatalogWriter::Effect bass; // its bass variant only is missing
    bass.type = 0x05;
    // Only the bass module file is missing; the main one is written as usual.
    bass.bassFileName = "B_GONE.TDL";
    const int bassOnly = gaps.addEffect(bass);
    QVERIFY(gaps.writeCatalog());
    WindowHarness h(gaps);
    QCOMPARE(h.answerer().seen, QStringList({"Error|Cannot open file: GONE.TDL",
                                             "Error|Cannot open file: B_GONE.TDL"}));
    // Gives a row's name cell as "colour|tooltip", with "plain" when no foreground colour is set.
    const auto look = [&](int key) {
        const int row = h.rowOfKey(key);
        const QVariant foreground = h.cell(row, 2, Qt::ForegroundRole);
        return QStringLiteral("%1|%2").arg(foreground.isValid() ? foreground.value<QColor>().name()
                                                                : QStringLiteral("plain"),
                                           h.cell(row, 2, Qt::ToolTipRole).toString());
    };
    // A row that is not marked shows its whole name as the tooltip.
    h.pickModel(ModelPx10);
    QCOMPARE(look(present), QStringLiteral("plain|Effect 1"));
    QCOMPARE(look(missing), QStringLiteral("#a0a0a4|Cannot open file: GONE.TDL"));
    QCOMPARE(look(bassOnly), QStringLiteral("plain|Effect 3"));
    h.pickModel(ModelPx20);
    // Under the PX-20 model the same row is greyed for its missing bass file, while under PX-10 it
    // was plain.
    QCOMPARE(look(bassOnly), QStringLiteral("#a0a0a4|Cannot open file: B_GONE.TDL"));
    QCOMPARE(look(present), QStringLiteral("plain|Effect 1"));
}

void TableGuiTest::headerClicksSortAndKeyOrderIsTheDefault() {
    CatalogWriter many;
    // Eleven effects, so the name order differs from key order from "Effect 10" on.
    for (int blocks : {5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1})
        many.addEffectOfBlocks(blocks); // "Effect 1" ... "Effect 11"
    QVERIFY(many.writeCatalog());
    WindowHarness h(many);
    const QList<int> keyOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    QCOMPARE(h.listedKeys(), keyOrder);
    QHeaderView* header = h.table()->horizontalHeader();
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                   header->height() / 2));
    };
    clickHeader(ColumnName);
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), int(ColumnName));
    // Names sort as strings, so "Effect 10" and "Effect 11" come right after "Effect 1".
    QCOMPARE(h.listedKeys(), QList<int>({1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9}));
    QCOMPARE(h.cell(0, 0).toString(), QStringLiteral(" 1 ")); // rows keep their numbers
    // A second click on the same header reverses the order.
    clickHeader(ColumnName);
    QCOMPARE(h.listedKeys(), QList<int>({9, 8, 7, 6, 5, 4, 3, 2, 11, 10, 1}));
    // A new listing keeps the order the user chose.
    h.setChecked(5, true);
    // Two clicks on Dynamic relist the table; the chosen order and the check mark on key 5 must
    // both survive.
    h.ui().checkBox_Dynamic->click();
    h.ui().checkBox_Dynamic->click();
    QCOMPARE(h.listedKeys(), QList<int>({9, 8, 7, 6, 5, 4, 3, 2, 11, 10, 1}));
    QCOMPARE(h.check(h.rowOfKey(5)), Qt::Checked);
}

QTEST_MAIN(TableGuiTest)
#include "table_gui_test.moc"
