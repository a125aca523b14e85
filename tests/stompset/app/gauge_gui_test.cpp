/*
 * These tests drive the capacity gauge through the real MainWindow via WindowHarness. Each slot
 * writes a catalogue with CatalogWriter and opens a window on it. It then ticks effects, picks
 * models or toggles the drum-samples box. Finally it compares the Workspace usage with the percent
 * text and with the progress bar's maximum, value, colour and fullness. Start-up messages are
 * caught by the harness's answerer and compared as "title|text" strings. The default capacity is
 * 698 blocks; the Q family has 776, less the drum samples when they are written.
 */
#include "window_harness.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

// The capacity gauge as the user sees it, through the real window.
class GaugeGuiTest : public QObject {
    Q_OBJECT

private slots:
    void selectingADriveBringsTheCommonModule();
    void bassVariantsAndTargetChange();
    void percentAndColourAroundTheCapacity();
    void drumSamplesLowerTheQCapacity();
    void drumSamplesFillingTheQCapacityShowAFullRedBar();
    void fullBlueBarWhenNothingFits();
    void emptyCatalogue();
    void startUpMessagesNameBareFiles();
    void filesLargerThanTheImageAreNamedAndCountNothing();
};

// The counting rules are the selection library's; here one selection and one
// unselection show that the window applies them and shows the result.
void GaugeGuiTest::selectingADriveBringsTheCommonModule() {
    CatalogWriter data;
    const int drive = data.addEffectOfBlocks(3, 0x03);
    data.addEffectOfBlocks(1);
    QVERIFY(data.writeCatalog());
    WindowHarness h(data);
    MainWindow& w = h.window();

    const struct {
        int key;
        bool checked;
        int used;
    } steps[] = {{drive, true, 9}, {drive, false, 0}};
    for (const auto& step : steps) {
        h.setChecked(step.key, step.checked);
        QCOMPARE(w.workspace().usage().usedBlocks, step.used);
        // The percent is used blocks times 100 divided by 698, truncated. For example, 9 gives
        // 900/698, which is "1%", and 0 gives "0%".
        QCOMPARE(h.percent(), QString::number(step.used * 100 / 698) + '%');
    }
    QCOMPARE(w.workspace().usage().selectedDriveCount, 0);
    QCOMPARE(h.ui().lbl_nuberSelectedEffects->text(), QStringLiteral("0"));
}

void GaugeGuiTest::bassVariantsAndTargetChange() {
    CatalogWriter data;
    CatalogWriter::Effect bass;
    bass.type = 0x14;
    bass.size = 3 * 4090;
    bass.bassSize = 5 * 4090;
    const int key = data.addEffect(bass);
    data.addEffectOfBlocks(1);
    QVERIFY(data.writeCatalog());
    WindowHarness h(data);
    MainWindow& w = h.window();

    h.pickModel(ModelPx20);
    h.setChecked(key, true);
    // On Px20 the bass variant is counted: 9 blocks, again 1%. After the switch to Px10 the same
    // selection counts 3.
    QCOMPARE(w.workspace().usage().usedBlocks, 9);
    QCOMPARE(w.workspace().usage().selectedBassCount, 1);
    QCOMPARE(h.percent(), QStringLiteral("1%"));
    h.pickModel(ModelPx10);
    QCOMPARE(w.workspace().usage().usedBlocks, 3);
    QCOMPARE(h.ui().lbl_nuberSelectedEffects->text(), QStringLiteral("1"));
    // Unselecting after the recount takes back exactly what the target counts.
    h.setChecked(key, false);
    QCOMPARE(w.workspace().usage().usedBlocks, 0);

    // Px10, the last model picked, is stored as index 0.
    QSettings options(QStringLiteral("options.cfg"), QSettings::IniFormat);
    QCOMPARE(options.value(QStringLiteral("options/lastUsedStompBoxIndex")).toString(),
             QStringLiteral("0"));
}

// The readings around the capacity are the selection library's table; here the
// bar shows one of each kind, and turns blue again.
void GaugeGuiTest::percentAndColourAroundTheCapacity() {
    CatalogWriter data;
    const int big = data.addEffectOfBlocks(697);
    data.addEffectOfBlocks(1);
    const int two = data.addEffectOfBlocks(2);
    QVERIFY(data.writeCatalog());
    WindowHarness h(data);
    QProgressBar* bar = h.ui().progressBar_FlashFilling;
    // The bar's maximum is the capacity. The catalogue totals 700 blocks, two more than that.
    QCOMPARE(bar->maximum(), 698);

    h.setChecked(big, true);
    // 697 × 100 / 698 is 99.85, which shows as 99%.
    QCOMPARE(h.percent(), QStringLiteral("99%"));
    QCOMPARE(bar->value(), 697);
    QVERIFY(!h.barIsRed());
    h.setChecked(two, true);
    // 699 blocks would give 100 by plain division, yet the gauge shows 101% once the capacity is
    // passed.
    QCOMPARE(h.percent(), QStringLiteral("101%"));
    QVERIFY(h.barIsRed());
    QVERIFY(h.barIsFull());
    h.setChecked(two, false);
    QCOMPARE(h.percent(), QStringLiteral("99%"));
    QVERIFY(!h.barIsRed());
    // Unselecting the two blocks restores both the text and the bar value to the state before they
    // were selected.
    QCOMPARE(bar->value(), 697);
}

void GaugeGuiTest::drumSamplesLowerTheQCapacity() {
    CatalogWriter data;
    const int key = data.addEffectOfBlocks(10);
    QVERIFY(data.writeCatalog());
    data.writeDrumSamples(4 * 4090); // 96 blocks
    WindowHarness h(data);
    MainWindow& w = h.window();
    // The drum samples are counted at start-up, but the box stays disabled on the default model.
    QCOMPARE(w.workspace().drumSamplesBlocks(), 96);
    QVERIFY(!h.ui().checkBox_writeDrumSamples->isEnabled());

    h.pickModel(ModelQ2);
    QVERIFY(h.ui().checkBox_writeDrumSamples->isEnabled());
    // With the drum-samples box ticked, Q2's capacity is 776 − 96 = 680. Unticking it restores
    // 776.
    QCOMPARE(w.workspace().usage().capacityBlocks, 680);
    QCOMPARE(h.ui().progressBar_FlashFilling->maximum(), 680);
    h.setChecked(key, true);
    h.ui().checkBox_writeDrumSamples->setChecked(false);
    QCOMPARE(w.workspace().usage().capacityBlocks, 776);
    QCOMPARE(w.workspace().usage().usedBlocks, 10);
    QCOMPARE(h.ui().progressBar_FlashFilling->maximum(), 776);
    // The box is ticked again here so the stored setting checked at the end is true.
    h.ui().checkBox_writeDrumSamples->setChecked(true);

    h.pickModel(ModelPx30);
    QVERIFY(!h.ui().checkBox_writeDrumSamples->isEnabled());
    // On Px30 the box is disabled but keeps its tick, and the capacity is the plain 698.
    QVERIFY(h.ui().checkBox_writeDrumSamples->isChecked());
    QCOMPARE(w.workspace().usage().capacityBlocks, 698);

    QSettings options(QStringLiteral("options.cfg"), QSettings::IniFormat);
    QCOMPARE(options.value(QStringLiteral("options/writeDrumSamples")).toBool(), true);
}

void GaugeGuiTest::drumSamplesFillingTheQCapacityShowAFullRedBar() {
    CatalogWriter data;
    data.addEffectOfBlocks(1);
    QVERIFY(data.writeCatalog());
    data.writeDrumSamples(33 * 4090); // 792 blocks, more than the 776 of the Q family
    // The stored option starts the window on a model whose capacity the samples overrun: 776 − 792
    // = −16. A negative capacity reads as 101% with a full red bar.
    WindowHarness h(data, "[options]\nstompBoxIndex=5\n");
    QCOMPARE(h.window().workspace().usage().capacityBlocks, -16);
    QCOMPARE(h.percent(), QStringLiteral("101%"));
    QVERIFY(h.barIsRed());
    QVERIFY(h.barIsFull());
    h.ui().checkBox_writeDrumSamples->setChecked(false);
    // With the samples unticked and nothing selected, the bar reads 0% and turns blue.
    QCOMPARE(h.percent(), QStringLiteral("0%"));
    QVERIFY(!h.barIsRed());
}

void GaugeGuiTest::fullBlueBarWhenNothingFits() {
    CatalogWriter data;
    // 650 of 698 blocks are selected, leaving 48 free. Neither the 49- nor the 60-block effect
    // fits, so the bar shows 100% full and blue, not the 93% plain division gives.
    const int key = data.addEffectOfBlocks(650);
    data.addEffectOfBlocks(49);
    data.addEffectOfBlocks(60, 0x03);
    QVERIFY(data.writeCatalog());
    WindowHarness h(data);
    h.setChecked(key, true);
    QCOMPARE(h.percent(), QStringLiteral("100%"));
    QVERIFY(h.barIsFull());
    QVERIFY(!h.barIsRed());
}

void GaugeGuiTest::emptyCatalogue() {
    CatalogWriter data;
    QVERIFY(data.writeCatalog());
    WindowHarness h(data);
    // An empty catalogue raises no message. The gauge still reads 100% with a full blue bar.
    QVERIFY(h.answerer().seen.isEmpty());
    QCOMPARE(h.rowCount(), 0);
    QCOMPARE(h.percent(), QStringLiteral("100%"));
    QVERIFY(h.barIsFull());
    QVERIFY(!h.barIsRed());
    QCOMPARE(h.ui().lbl_nuberSelectedEffects->text(), QStringLiteral("0"));
    QCOMPARE(h.ui().lbl_numberAllEffects->text(), QStringLiteral("0"));
}

void GaugeGuiTest::startUpMessagesNameBareFiles() {
    CatalogWriter data;
    CatalogWriter::Effect effect;
    effect.type = 0x05;
    // Judging by the expected messages, the size −1 leaves both named module files unopenable.
    effect.size = -1;
    effect.fileName = QStringLiteral("GONE.TDL");
    effect.bassFileName = QStringLiteral("B_GONE.TDL");
    data.addEffect(effect);
    effect.fileName = QStringLiteral("../../x.TDL");
    data.addEffect(effect);
    QVERIFY(data.writeCatalog());
    // Removing one drum sample adds the last message.
    QVERIFY(QFile::remove(data.path() + QStringLiteral("/files/drums/Snr2.raw")));
    {
        WindowHarness h(data);
        // A name outside the folder is never tried: its line is skipped and says why.
        QCOMPARE(
            h.answerer().seen,
            QStringList({"Error|Cannot open file: GONE.TDL", "Error|Cannot open file: B_GONE.TDL",
                         "Warning|These lines of effects_settings.csv were skipped:\nline 3: "
                         "its module name \"../../x.TDL\" names a file outside its folder",
                         "Error|Cannot open file: Snr2.raw"}));
        // The three Error lines carry the critical icon. The skipped-lines Warning does not.
        QVERIFY(h.answerer().icons.count(QMessageBox::Critical) == 3);
        // The effect whose files are missing still counts. Only the line with the outside name is
        // dropped.
        QCOMPARE(h.ui().lbl_numberAllEffects->text(), QStringLiteral("1"));
        QCOMPARE(h.rowCount(), 1);
    }
    // Without the catalogue file the first message names it, and no effect is counted.
    QVERIFY(QFile::remove(data.path() + QStringLiteral("/files/effects_settings.csv")));
    WindowHarness h(data);
    QCOMPARE(h.answerer().seen.first(),
             QStringLiteral("Error|Cannot open file: effects_settings.csv"));
    QCOMPARE(h.ui().lbl_numberAllEffects->text(), QStringLiteral("0"));
}

void GaugeGuiTest::filesLargerThanTheImageAreNamedAndCountNothing() {
    CatalogWriter data;
    CatalogWriter::Effect effect;
    effect.fileName = QStringLiteral("BIG.TDL");
    // 4090 × (2^32 + 1) bytes must be refused as too large. It must not wrap around to a single
    // block.
    effect.size = 4090 * ((qint64(1) << 32) + 1); // one block, were the count 32 bits wide
    const int big = data.addEffect(effect);
    QVERIFY(data.writeCatalog());
    // The sample is one byte larger than 0x315000. The test expects that size to be refused as
    // larger than the image.
    QVERIFY(CatalogWriter::writeFileOfSize(data.path() + QStringLiteral("/files/drums/Kik1.raw"),
                                           0x315000 + 1));
    WindowHarness h(data);
    QCOMPARE(h.answerer().seen, QStringList({"Error|File is too large: BIG.TDL",
                                             "Error|File is too large: Kik1.raw"}));
    h.pickModel(ModelQ2);
    QVERIFY(h.ui().checkBox_writeDrumSamples->isChecked());
    // The oversized Kik1.raw counts nothing, so Q2 keeps all 776 blocks even with samples ticked.
    QCOMPARE(h.window().workspace().usage().capacityBlocks, 776); // the other samples are empty
    h.setChecked(big, true);
    // Selecting the refused effect adds no blocks.
    QCOMPARE(h.window().workspace().usage().usedBlocks, qint64(0));
}

QTEST_MAIN(GaugeGuiTest)
#include "gauge_gui_test.moc"
