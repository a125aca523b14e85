/*
 * Drives the program's main window through a test harness to check effect list files, start-up
 * choices, quitting, the Options dialog, language switching and the Help dialogs. Before each
 * test, init builds a fresh catalogue of four effects and keeps their keys in members, so every
 * test starts from the same data. Each test opens a WindowHarness over that catalogue and acts
 * through the window's own actions and widgets. Dialogs are answered ahead of time through the
 * harness's answerer, either by choosing a file or by running a callback on the modal widget.
 * Results are read back from widgets, from the workspace and from the INI files that are written.
 */
#include "app/about.h"
#include "app/donate.h"
#include "app/options.h"
#include "ui_about.h"
#include "ui_donate.h"
#include "ui_options.h"
#include "window_harness.h"

#include <QStatusBar>

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUrl>
#include <QtTest>

// Effect list files, options, languages and the Help dialogs, through the real window.
class ShellGuiTest : public QObject {
    Q_OBJECT

public slots:
    // QDesktopServices calls this slot by name once helpDialogs registers it for https, so opened
    // pages are only recorded here and never reach a browser.
    void openUrl(const QUrl& url) { openedUrls << url.toString(); }

private slots:
    void init();
    void saveThenOpenRestoresEverything();
    void listFilesOfOtherShapes();
    void cancelledDialogsChangeNothing();
    void refusedListChangesNothing();
    void refusedLastListIsSetAsideOnce();
    void newAfterLastSelected();
    void startUpFromOptionsAndLastList();
    void startUpCountsForTheModelOfTheOptions();
    void quittingSavesTheLastEditedList_data();
    void quittingSavesTheLastEditedList();
    void quittingWithoutACatalogueKeepsTheLastEditedList_data();
    void quittingWithoutACatalogueKeepsTheLastEditedList();
    void openAndNewLeaveCanFitOnly_data();
    void openAndNewLeaveCanFitOnly();
    void saveAddsTheListExtension_data();
    void saveAddsTheListExtension();
    void aFailedSaveSaysWhyAndIsNotRemembered();
    void optionsDialogColumns();
    void switchingLanguages();
    void helpDialogs();

private:
    // Holds pages opened through openUrl, in order; only helpDialogs fills and checks it.
    QStringList openedUrls;
    // Rebuilt by init before each test, so no list or option written by one test is seen by the
    // next.
    std::unique_ptr<CatalogWriter> data;
    // Keys returned by the catalogue writer for the four effects, in the order init adds them;
    // tests compare these against listed keys and check boxes by them.
    int drive = 0, amp = 0, bass = 0, reverb = 0;
};

namespace {

// An unreadable or missing file gives an empty array, so a comparison against expected bytes fails
// instead of stopping the test.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // QVERIFY only returns from this helper, so a failed open marks the test failed but lets the
    // caller go on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Lists the five model boxes and then the eleven type boxes, 16 in all; filterStates keeps this
// order, so two snapshots can be compared element by element.
QList<QCheckBox*> filterBoxes(Ui::MainWindow& ui) {
    return {ui.checkBox_PX_10, ui.checkBox_PX_20,     ui.checkBox_PX_30,   ui.checkBox_Q1,
            ui.checkBox_Q2,    ui.checkBox_Dynamic,   ui.checkBox_Filter,  ui.checkBox_Drive,
            ui.checkBox_AMP,   ui.checkBox_BassDrive, ui.checkBox_BassAMP, ui.checkBox_Modulation,
            ui.checkBox_SFX,   ui.checkBox_Delay,     ui.checkBox_Reverb,  ui.checkBox_Pedal};
}

QList<bool> filterStates(Ui::MainWindow& ui) {
    QList<bool> states;
    for (QCheckBox* box : filterBoxes(ui))
        states << box->isChecked();
    return states;
}

// One flag per catalogue effect, in the workspace's order, so {false, true, false, false} means
// that only the second effect added by init, amp, is selected.
QList<bool> selectedFlags(MainWindow& w) {
    QList<bool> flags;
    for (const EffectRecord& r : w.workspace().effects())
        flags << r.selected;
    return flags;
}

// Hidden columns read as "<hidden>" instead of their text, which lets a test tell a hidden column
// from a shown column whose header is empty.
QStringList headerTexts(WindowHarness& h) {
    QStringList texts;
    for (int c = 0; c < h.table()->model()->columnCount(); ++c)
        texts << (h.table()->isColumnHidden(c) ? QStringLiteral("<hidden>") : h.header(c));
    return texts;
}

} // namespace

// QtTest runs this before every test function, so each one gets its own catalogue folder.
void ShellGuiTest::init() {
    data = std::make_unique<CatalogWriter>();
    drive = data->addEffectOfBlocks(3, 0x03);
    amp = data->addEffectOfBlocks(2, 0x04);
    CatalogWriter::Effect b;
    b.type = 0x05;
    // The bass effect gets a size and a separate bass size; the block counts that tests expect for
    // it follow from these two values.
    b.size = 2 * 4090;
    b.bassSize = 4 * 4090;
    bass = data->addEffect(b);
    reverb = data->addEffectOfBlocks(1, 0x09);
    // Written before any harness is made, because the window reads the catalogue when it starts.
    QVERIFY(data->writeCatalog());
}

void ShellGuiTest::saveThenOpenRestoresEverything() {
    WindowHarness h(*data);
    MainWindow& w = h.window();
    h.pickModel(ModelQ2);
    h.ui().checkBox_writeDrumSamples->setChecked(false);
    h.setChecked(drive, true);
    h.setChecked(bass, true);
    h.ui().checkBox_PX_20->setChecked(false);
    h.ui().checkBox_AMP->setChecked(false);
    h.ui().checkBox_Pedal->setChecked(false);
    const QList<bool> filters = filterStates(h.ui());
    const QList<bool> selection = selectedFlags(w);
    // These three snapshots are the state that must come back after New and then Open.
    const int used = w.workspace().usage().usedBlocks;

    QDir().mkdir("lists");
    const QString listPath = QDir::current().absoluteFilePath("lists/state.lst");
    h.answerer().chooseFile(listPath);
    h.ui().actionSave->trigger();
    QCOMPARE(h.answerer().dialogTitles, QStringList{"Save"});
    QSettings saved(listPath, QSettings::IniFormat);
    QCOMPARE(saved.value("main/version").toInt(), 1);
    QCOMPARE(saved.value("options/stompBoxIndex").toInt(), int(ModelQ2));
    QCOMPARE(saved.value("filters/Type_Amp").toBool(), false);
    QCOMPARE(saved.value("filters/Type_BassAmp").toBool(), true);
    // A saved list holds exactly these four groups, and the effects group has one key for each
    // catalogue effect, unselected ones too.
    QCOMPARE(saved.childGroups(), QStringList({"effects", "filters", "main", "options"}));
    saved.beginGroup("effects");
    QCOMPARE(saved.childKeys().size(), 4);
    saved.endGroup();

    // New must reset the selection, turn every filter back on and drop usage to 0% before the
    // reopened file can show that it restored anything.
    h.ui().actionNew->trigger();
    QCOMPARE(w.workspace().usage().selectedCount, 0);
    QVERIFY(!filterStates(h.ui()).contains(false));
    QCOMPARE(h.percent(), QStringLiteral("0%"));

    h.answerer().chooseFile(listPath);
    h.ui().actionOpen->trigger();
    QCOMPARE(h.ui().comboBox_selectStompBox->currentIndex(), int(ModelQ2));
    QVERIFY(!h.ui().checkBox_writeDrumSamples->isChecked());
    QVERIFY(h.ui().checkBox_writeDrumSamples->isEnabled());
    QCOMPARE(filterStates(h.ui()), filters);
    QCOMPARE(selectedFlags(w), selection);
    QCOMPARE(w.workspace().usage().usedBlocks, used);
    QCOMPARE(h.ui().lbl_nuberSelectedEffects->text(), QStringLiteral("2"));
    // amp stays out of the table because the AMP filter was saved unchecked.
    QCOMPARE(h.listedKeys(), QList<int>({drive, bass, reverb}));
    QCOMPARE(h.check(0), Qt::Checked);

    // After a save, options.cfg remembers the folder of the last list, not the file itself.
    QSettings options("options.cfg", QSettings::IniFormat);
    QCOMPARE(options.value("main/lastEffectsListPatch").toString(),
             QDir::current().absoluteFilePath("lists"));
}

void ShellGuiTest::listFilesOfOtherShapes() {
    // Keys 9 and 10 are not in the four-effect catalogue, so only 1 and 4 are expected to load;
    // model index 1 is PX-20.
    writeFile(data->path() + "/larger.lst",
              "[options]\nstompBoxIndex=1\nwriteDrumSamples=false\n"
              "[filters]\nPX_10=true\nType_Drive=true\nType_Reverb=true\n"
              "[effects]\n1=true\n4=true\n9=true\n10=true\n");
    // This file has no effects group, so opening it must clear the earlier selection instead of
    // keeping it.
    writeFile(data->path() + "/noEffects.lst",
              "[options]\nstompBoxIndex=4\n[filters]\nPX_10=true\nQ1=true\n"
              "Type_Drive=true\nType_Amp=true\n");
    writeFile(data->path() + "/noFilters.lst", "[options]\nstompBoxIndex=9\n[effects]\n2=true\n");
    WindowHarness h(*data);
    MainWindow& w = h.window();

    h.answerer().chooseFile(QDir::current().absoluteFilePath("larger.lst"));
    h.ui().actionOpen->trigger();
    QCOMPARE(selectedFlags(w), QList<bool>({true, false, false, true}));
    QCOMPARE(h.ui().comboBox_selectStompBox->currentIndex(), int(ModelPx20));
    // On PX-20 the drum samples box is disabled, while the false value from the list is still
    // written into options.cfg.
    QVERIFY(!h.ui().checkBox_writeDrumSamples->isEnabled());
    QCOMPARE(h.listedKeys(), QList<int>({drive, reverb}));
    QCOMPARE(w.workspace().usage().usedBlocks, 3 + 6 + 1);
    QSettings options("options.cfg", QSettings::IniFormat);
    QCOMPARE(options.value("options/writeDrumSamples").toBool(), false);

    h.answerer().chooseFile(QDir::current().absoluteFilePath("noEffects.lst"));
    h.ui().actionOpen->trigger();
    QCOMPARE(selectedFlags(w), QList<bool>({false, false, false, false}));
    // Leaving PX-20 enables the drum box again, and without a writeDrumSamples entry it comes back
    // checked.
    QVERIFY(h.ui().checkBox_writeDrumSamples->isEnabled());
    QVERIFY(h.ui().checkBox_writeDrumSamples->isChecked());
    QCOMPARE(h.listedKeys(), QList<int>({drive, amp}));
    QCOMPARE(h.percent(), QStringLiteral("0%"));

    h.answerer().chooseFile(QDir::current().absoluteFilePath("noFilters.lst"));
    h.ui().actionOpen->trigger();
    // With no filters group every filter box is unchecked, so the table shows no rows even though
    // effect 2 is selected.
    QVERIFY(!filterStates(h.ui()).contains(true));
    QCOMPARE(h.rowCount(), 0);
    QCOMPARE(h.ui().comboBox_selectStompBox->currentIndex(), int(ModelPx10)); // 9: no model
    QCOMPARE(selectedFlags(w), QList<bool>({false, true, false, false}));
    // New turns every filter back on, so all four effects are listed again.
    h.ui().actionNew->trigger();
    QVERIFY(!filterStates(h.ui()).contains(false));
    QCOMPARE(h.rowCount(), 4);
}

namespace {

// Qt's INI reader allocates without bound for this value and aborts.
const QByteArray hostileList = "[options]\nstompBoxIndex=2\n[effects]\n"
                               "1=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n";

} // namespace

// Both files must be refused with a single error message and leave the model, the selection and
// the filters exactly as they were before Open.
void ShellGuiTest::refusedListChangesNothing() {
    writeFile(data->path() + "/hostile.lst", hostileList);
    // The second refused file is 2 MiB of blank lines under an effects heading.
    writeFile(data->path() + "/huge.lst", "[effects]\n" + QByteArray(2 * 1024 * 1024, '\n'));
    WindowHarness h(*data);
    h.pickModel(ModelQ2);
    h.setChecked(amp, true);
    h.ui().checkBox_Drive->setChecked(false);
    const QList<bool> filters = filterStates(h.ui());
    for (const QString name : {"hostile.lst", "huge.lst"}) {
        const QString path = QDir::current().absoluteFilePath(name);
        h.answerer().chooseFile(path);
        h.ui().actionOpen->trigger();
        // The answerer records each message box, so taking the message off the list keeps the
        // count at 1 for the second file too.
        QCOMPARE(h.answerer().seen.size(), 1);
        const QString seen = h.answerer().seen.takeFirst();
        QVERIFY2(seen.startsWith("Error|The effects list " + path) && seen.endsWith("not loaded."),
                 qPrintable(seen));
        QCOMPARE(h.ui().comboBox_selectStompBox->currentIndex(), int(ModelQ2));
        QCOMPARE(selectedFlags(h.window()), QList<bool>({false, true, false, false}));
        QCOMPARE(filterStates(h.ui()), filters);
    }
}

// A refused last list is reported once at start-up and kept under a .refused name; the next start
// must read the newly saved list silently.
void ShellGuiTest::refusedLastListIsSetAsideOnce() {
    writeFile(data->path() + "/lastEditedEffects.lst", hostileList);
    auto h = std::make_unique<WindowHarness>(*data);
    QCOMPARE(h->answerer().seen,
             QStringList("Error|The effects list lastEditedEffects.lst holds values other than "
                         "numbers and true or false and was not loaded.\nIt was kept as "
                         "lastEditedEffects.lst.refused; Stompset starts with an empty list."));
    QCOMPARE(h->window().workspace().usage().selectedCount, 0);
    QVERIFY(!filterStates(h->ui()).contains(false));
    // The refused copy must hold the same bytes as the file that was refused.
    QCOMPARE(readFile("lastEditedEffects.lst.refused"), hostileList);
    h->setChecked(reverb, true);
    // Destroying the harness closes the window, which writes the list with reverb selected for the
    // next start.
    h.reset();

    h = std::make_unique<WindowHarness>(*data);
    QCOMPARE(h->answerer().seen, QStringList());
    QCOMPARE(selectedFlags(h->window()), QList<bool>({false, false, false, true}));
    // The second start must not touch the refused copy again.
    QCOMPARE(readFile("lastEditedEffects.lst.refused"), hostileList);
}

// The answerer cancels every file dialog unless a file was chosen, so neither Save nor Open may
// write a list, change options.cfg or change the selection.
void ShellGuiTest::cancelledDialogsChangeNothing() {
    WindowHarness h(*data);
    h.setChecked(amp, true);
    const QByteArray options = readFile("options.cfg");
    h.ui().actionSave->trigger(); // the answerer cancels the file dialog
    h.ui().actionOpen->trigger();
    QCOMPARE(h.answerer().dialogTitles, QStringList({"Save", "Open"}));
    QCOMPARE(QDir().entryList({"*.lst"}, QDir::Files), QStringList());
    QCOMPARE(readFile("options.cfg"), options);
    QCOMPARE(selectedFlags(h.window()), QList<bool>({false, true, false, false}));
    QCOMPARE(h.window().workspace().usage().usedBlocks, 8);
}

void ShellGuiTest::newAfterLastSelected() {
    // stompBoxIndex 7 makes the window start on lastUsedStompBoxIndex, so index 2 gives PX-30.
    WindowHarness h(*data, "[options]\nstompBoxIndex=7\nlastUsedStompBoxIndex=2\n");
    QCOMPARE(h.ui().comboBox_selectStompBox->currentIndex(), int(ModelPx30));
    h.pickModel(ModelQ1);
    h.setChecked(reverb, true);
    h.ui().checkBox_Delay->setChecked(false);
    // New keeps the model chosen by hand, Q1, while clearing the selection and turning the Delay
    // filter back on.
    h.ui().actionNew->trigger();
    QCOMPARE(h.ui().comboBox_selectStompBox->currentIndex(), int(ModelQ1));
    QCOMPARE(h.percent(), QStringLiteral("0%"));
    QCOMPARE(h.window().workspace().usage().selectedCount, 0);
    QVERIFY(h.ui().checkBox_Delay->isChecked());
    QCOMPARE(h.rowCount(), 4);
}

void ShellGuiTest::startUpFromOptionsAndLastList() {
    // The last list asks for model 5, keeps the drum samples and filters down to PX-10 and Drive
    // with effect 1 selected; when it loads, one effect is listed and one is selected.
    const QByteArray lastList = "[options]\nstompBoxIndex=5\nwriteDrumSamples=true\n"
                                "[filters]\nPX_10=true\nType_Drive=true\n[effects]\n1=true\n";
    // Each case gives options.cfg text, whether a last list exists, and the expected model, drum
    // box state, selected count and listed row count.
    const struct {
        QByteArray options;
        bool withList;
        ModelIndex model;
        bool drumBox;
        int selected;
        int listed;
    } cases[] = {
        {"", false, ModelPx10, true, 0, 4},
        {"[options]\nstompBoxIndex=0\n", true, ModelPx10, true, 1, 1},
        {"[options]\nstartEffectsListIndex=0\n", true, ModelPx10, true, 0, 4},
        {"[options]\nstompBoxIndex=12\nlastUsedStompBoxIndex=-3\nwriteDrumSamples=false\n", false,
         ModelPx10, false, 0, 4},
        {"[options]\nstompBoxIndex=7\nlastUsedStompBoxIndex=6\n", true, ModelQ2P, true, 1, 1},
    };
    // Every case gets a fresh folder: one 3-block effect of type 0x03 and three 1-block effects.
    for (const auto& c : cases) {
        CatalogWriter folder;
        folder.addEffectOfBlocks(3, 0x03);
        for (int i = 0; i < 3; ++i)
            folder.addEffectOfBlocks(1);
        QVERIFY(folder.writeCatalog());
        if (c.withList)
            writeFile(folder.path() + "/lastEditedEffects.lst", lastList);
        // Case notes: with stompBoxIndex 0 and a list, the model comes from the options while the
        // selection comes from the list; startEffectsListIndex 0 starts empty even when the list
        // exists; indexes 12 and -3 fall back to PX-10; 7 takes lastUsedStompBoxIndex 6, which is
        // Q2P.
        WindowHarness h(folder, c.options);
        QCOMPARE(h.ui().comboBox_selectStompBox->currentIndex(), int(c.model));
        QCOMPARE(h.ui().checkBox_writeDrumSamples->isChecked(), c.drumBox);
        QCOMPARE(h.window().workspace().usage().selectedCount, c.selected);
        QCOMPARE(h.rowCount(), c.listed);
        // At start-up neither language action is checked, whatever the options say.
        QVERIFY(!h.ui().actionRussian->isChecked() && !h.ui().actionEnglish->isChecked());
        QCOMPARE(h.window().windowTitle(), QStringLiteral("Stompset - 1.1.1"));
    }
}

// The list selects the bass effect under model 1, but the window starts on PX-10 from options.cfg,
// and usage must be counted for PX-10.
void ShellGuiTest::startUpCountsForTheModelOfTheOptions() {
    // The last list was edited for the bass model; the options start on PX-10.
    QFile list(data->path() + "/lastEditedEffects.lst");
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("[options]\nstompBoxIndex=1\n[filters]\nPX_10=true\nType_BassAmp=true\n"
               "[effects]\n3=true\n");
    list.close();
    WindowHarness h(*data, "[options]\nstompBoxIndex=0\n");
    QCOMPARE(h.ui().comboBox_selectStompBox->currentIndex(), int(ModelPx10));
    // On PX-10 the bass effect counts 2 blocks, matching its size of 2 × 4090, and adds nothing to
    // the bass count.
    QCOMPARE(h.window().workspace().usage().usedBlocks, 2);
    QCOMPARE(h.window().workspace().usage().selectedBassCount, 0);
    // Unchecking it must bring usage back to 0, so no bass blocks are left over from the list's
    // model.
    h.setChecked(bass, false);
    QCOMPARE(h.window().workspace().usage().usedBlocks, 0);
    QCOMPARE(h.window().workspace().usage().selectedBassCount, 0);
}

void ShellGuiTest::quittingSavesTheLastEditedList_data() {
    QTest::addColumn<bool>("byExit");
    QTest::newRow("File, Exit") << true;
    QTest::newRow("closing the window") << false;
}

void ShellGuiTest::quittingSavesTheLastEditedList() {
    QFETCH(bool, byExit);
    auto h = std::make_unique<WindowHarness>(*data);
    h->setChecked(amp, true);
    h->pickModel(ModelQ1P);
    // The quit is queued with a zero timer so that it runs inside the event loop started just
    // below; exec returns once the window is gone.
    if (byExit)
        QTimer::singleShot(0, h->ui().actionExit, &QAction::trigger);
    else
        QTimer::singleShot(0, &h->window(), &QWidget::close);
    QApplication::exec();
    // Destroying the harness finishes the teardown before the saved file is read.
    h.reset();
    QSettings last("lastEditedEffects.lst", QSettings::IniFormat);
    QCOMPARE(last.value("options/stompBoxIndex").toInt(), int(ModelQ1P));
    QCOMPARE(last.value("effects/2").toBool(), true);
    QCOMPARE(last.value("effects/1").toBool(), false);
    // After quitting, no hidden .lastEdited* file may remain next to the list.
    QCOMPARE(QDir().entryList({".lastEdited*"}, QDir::Files | QDir::Hidden), QStringList());
}

// Both rows leave the window with no usable catalogue: one removes the CSV, the other replaces it
// with lines that all fail to parse.
void ShellGuiTest::quittingWithoutACatalogueKeepsTheLastEditedList_data() {
    QTest::addColumn<QByteArray>("catalogue"); // empty: no catalogue file at all
    QTest::newRow("catalogue missing") << QByteArray();
    QTest::newRow("every line damaged") << QByteArray("Header\n1;Short\nx;Bad;key\n");
}

void ShellGuiTest::quittingWithoutACatalogueKeepsTheLastEditedList() {
    QFETCH(QByteArray, catalogue);
    const QByteArray lastList = "[options]\nstompBoxIndex=5\n[effects]\n1=true\n2=true\n";
    writeFile(data->path() + "/lastEditedEffects.lst", lastList);
    const QString csv = data->path() + "/files/effects_settings.csv";
    // The catalogue written by init is removed first, so the missing row really has no file.
    QVERIFY(QFile::remove(csv));
    if (!catalogue.isEmpty())
        writeFile(csv, catalogue);
    auto h = std::make_unique<WindowHarness>(*data);
    // Start-up must report the catalogue problem with one message.
    QCOMPARE(h->answerer().seen.size(), 1);
    QTimer::singleShot(0, h->ui().actionExit, &QAction::trigger);
    QApplication::exec();
    h.reset();
    // Quitting must leave the earlier list byte for byte, instead of overwriting it with an empty
    // selection.
    QCOMPARE(readFile("lastEditedEffects.lst"), lastList);
}

void ShellGuiTest::openAndNewLeaveCanFitOnly_data() {
    QTest::addColumn<bool>("byOpen");
    QTest::newRow("Open") << true;
    QTest::newRow("New") << false;
}

// Open and New must both uncheck "can fit" and enable the filters again, so the list is no longer
// limited to what fits.
void ShellGuiTest::openAndNewLeaveCanFitOnly() {
    QFETCH(bool, byOpen);
    CatalogWriter fit;
    // With the 690-block effect selected, the 1-block effect still fits but the 9-block one does
    // not, so only small is listed.
    const int big = fit.addEffectOfBlocks(690);
    const int small = fit.addEffectOfBlocks(1);
    fit.addEffectOfBlocks(9, 0x09);
    QVERIFY(fit.writeCatalog());
    // This list turns on only PX-10 and the Dynamic type, so after Open the 9-block effect of type
    // 0x09 stays filtered out.
    writeFile(fit.path() + "/dynamics.lst", "[filters]\nPX_10=true\nType_Dynamic=true\n");
    WindowHarness h(fit);
    h.setChecked(big, true);
    h.ui().checkBox_CanFitEffects->setChecked(true);
    QVERIFY(!h.ui().checkBox_PX_10->isEnabled());
    QCOMPARE(h.listedKeys(), QList<int>({small}));

    if (byOpen) {
        h.answerer().chooseFile(QDir::current().absoluteFilePath("dynamics.lst"));
        h.ui().actionOpen->trigger();
    } else {
        h.ui().actionNew->trigger();
    }
    QVERIFY(!h.ui().checkBox_CanFitEffects->isChecked());
    QVERIFY(h.ui().checkBox_PX_10->isEnabled());
    QVERIFY(h.ui().btn_selectEffectsTypesAll->isEnabled());
    QCOMPARE(h.listedKeys(), byOpen ? QList<int>({big, small}) : QList<int>({big, small, 3}));
    // The box answers its next click as it should.
    h.ui().checkBox_CanFitEffects->click();
    // After the click the box is checked and the filter boxes are disabled again, so the two
    // states must differ.
    QVERIFY(h.ui().checkBox_CanFitEffects->isChecked() != h.ui().checkBox_PX_10->isEnabled());
}

// The extension is added only when the file name has none; "my.lists/mysel" shows that a dot in
// the folder name does not count.
void ShellGuiTest::saveAddsTheListExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "mine"
                                  << "mine.lst";
    QTest::newRow("list extension") << "kept.lst"
                                    << "kept.lst";
    QTest::newRow("another extension") << "other.cfg"
                                       << "other.cfg";
    QTest::newRow("dot in the folder name") << "my.lists/mysel"
                                            << "my.lists/mysel.lst";
}

void ShellGuiTest::saveAddsTheListExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    WindowHarness h(*data);
    QVERIFY(QDir::current().mkpath("my.lists"));
    h.answerer().chooseFile(QDir::current().absoluteFilePath(typed));
    h.ui().actionSave->trigger();
    QSettings saved(written, QSettings::IniFormat);
    QCOMPARE(saved.value("main/version").toInt(), 1);
    // The typed path exists on its own only when no extension was added, that is, when typed
    // equals written.
    QCOMPARE(QFile::exists(typed), typed == written);
    QCOMPARE(h.window().statusBar()->currentMessage(),
             "Effects list saved to " +
                 QDir::toNativeSeparators(QDir::current().absoluteFilePath(written)));
}

// Saving into a folder that does not exist must show the error, leave the status bar empty and not
// store that folder as the last list folder.
void ShellGuiTest::aFailedSaveSaysWhyAndIsNotRemembered() {
    WindowHarness h(*data);
    const QString missing = QDir::current().absoluteFilePath("gone/mine.lst");
    h.answerer().chooseFile(missing);
    h.ui().actionSave->trigger();
    QCOMPARE(h.answerer().seen,
             QStringList("Error|The effects list " + QDir::toNativeSeparators(missing) +
                         " could not be saved: its folder does not exist"));
    QCOMPARE(h.window().statusBar()->currentMessage(), QString());
    QSettings options("options.cfg", QSettings::IniFormat);
    QVERIFY(!options.value("main/lastEffectsListPatch").toString().endsWith("gone"));
}

void ShellGuiTest::optionsDialogColumns() {
    WindowHarness h(*data);
    // Columns 4 to 8 belong to the five models; only the middle one carries the "StompBox" header
    // while the others are empty.
    QCOMPARE(headerTexts(h).mid(4, 5), QStringList({"", "", "StompBox", "", ""}));

    // Builds a modal callback that sets the five model column boxes, picks model 3 when accepting
    // or 6 when cancelling, sets the start list index to 0 and presses Ok or Cancel.
    const auto setColumns = [](QList<bool> shown, bool accept) {
        return [shown, accept](QWidget* modal) {
            auto* options = qobject_cast<Options*>(modal);
            QVERIFY(options);
            QVERIFY(!(options->windowFlags() & Qt::WindowContextHelpButtonHint));
            const QList<QCheckBox*> boxes = {
                options->ui->checkBox_PX_10, options->ui->checkBox_PX_20,
                options->ui->checkBox_PX_30, options->ui->checkBox_Q1P, options->ui->checkBox_Q2P};
            for (int c = 0; c < 5; ++c)
                boxes[c]->setChecked(shown[c]);
            options->ui->comboBox_selectStompBox->setCurrentIndex(accept ? 3 : 6);
            options->ui->comboBox_programStart->setCurrentIndex(0);
            QDialogButtonBox::StandardButton button =
                accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel;
            options->ui->buttonBox->button(button)->click();
        };
    };
    // Hiding all five model columns is accepted, and the chosen model and column settings reach
    // options.cfg.
    h.answerer().then(setColumns({false, false, false, false, false}, true));
    h.ui().actionOptions->trigger();
    QCOMPARE(headerTexts(h).mid(4, 5),
             QStringList({"<hidden>", "<hidden>", "<hidden>", "<hidden>", "<hidden>"}));
    QSettings options("options.cfg", QSettings::IniFormat);
    QCOMPARE(options.value("options/stompBoxIndex").toInt(), 3);
    QCOMPARE(options.value("options/startEffectsListIndex").toInt(), 0);
    QCOMPARE(options.value("columns/column_PX-20_visible").toBool(), false);

    h.answerer().then(setColumns({false, false, true, false, false}, true));
    h.ui().actionOptions->trigger();
    QCOMPARE(headerTexts(h).mid(4, 5),
             QStringList({"<hidden>", "<hidden>", "StompBox", "<hidden>", "<hidden>"}));

    // With columns 4, 5 and 7 shown, the "StompBox" label moves to column 5, the middle one of the
    // three.
    h.answerer().then(setColumns({true, true, false, true, false}, true));
    h.ui().actionOptions->trigger();
    QCOMPARE(headerTexts(h).mid(4, 5), QStringList({"", "StompBox", "<hidden>", "", "<hidden>"}));

    // Cancel must leave options.cfg byte for byte and the columns unchanged, even though the
    // dialog was changed to show every column and pick model 6.
    const QByteArray before = readFile("options.cfg");
    h.answerer().then(setColumns({true, true, true, true, true}, false));
    h.ui().actionOptions->trigger();
    QCOMPARE(readFile("options.cfg"), before);
    QCOMPARE(headerTexts(h).mid(4, 5), QStringList({"", "StompBox", "<hidden>", "", "<hidden>"}));
    // All four openings are recorded, the cancelled one too.
    QCOMPARE(h.answerer().dialogTitles, QStringList({"Options", "Options", "Options", "Options"}));
}

void ShellGuiTest::switchingLanguages() {
    WindowHarness h(*data);
    MainWindow& w = h.window();
    h.pickModel(ModelQ2);
    h.setChecked(drive, true);
    h.ui().checkBox_Reverb->setChecked(false);
    const QList<bool> filters = filterStates(h.ui());

    // Switching language retranslates menus, buttons, headers and catalogue descriptions, but
    // keeps the model, the filters, the selection and the checked rows.
    h.ui().actionRussian->trigger();
    QVERIFY(h.ui().actionRussian->isChecked());
    QVERIFY(!h.ui().actionEnglish->isChecked());
    QCOMPARE(h.ui().menuFile->title(), QStringLiteral("Файл"));
    QCOMPARE(h.ui().actionExit->text(), QStringLiteral("Выход"));
    QCOMPARE(h.ui().actionRussian->text(), QStringLiteral("Русский"));
    QCOMPARE(h.ui().btn_selectStompBoxesNone->text(), QStringLiteral("Ни одной"));
    QCOMPARE(h.ui().btn_selectEffectsTypesNone->text(), QStringLiteral("Ни одного"));
    // Effect type labels such as Drive are not translated.
    QCOMPARE(h.ui().checkBox_Drive->text(), QStringLiteral("Drive"));
    QCOMPARE(headerTexts(h).mid(2, 8),
             QStringList({"Название", "Тип", "", "", "Педаль", "", "", "Описание"}));
    QCOMPARE(h.cell(h.rowOfKey(drive), 9).toString(), QStringLiteral("Русский 1"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Stompset - 1.1.1"));
    QCOMPARE(h.ui().comboBox_selectStompBox->currentIndex(), int(ModelQ2));
    QCOMPARE(filterStates(h.ui()), filters);
    // The workspace is indexed by key minus one here, so the drive effect is at index 0.
    QVERIFY(w.workspace().effects()[drive - 1].selected);
    QCOMPARE(h.check(h.rowOfKey(drive)), Qt::Checked);
    QCOMPARE(QSettings("options.cfg", QSettings::IniFormat).value("options/language").toString(),
             QStringLiteral("Russian"));

    QString cancelText;
    // The callback only reads the Cancel text and rejects, so options stay as they were.
    h.answerer().then([&cancelText](QWidget* modal) {
        auto* options = qobject_cast<Options*>(modal);
        cancelText = options->ui->buttonBox->button(QDialogButtonBox::Cancel)->text();
        options->reject();
    });
    h.ui().actionOptions->trigger();
    QCOMPARE(h.answerer().dialogTitles, QStringList{"Параметры"});
    QCOMPARE(cancelText, QStringLiteral("Отмена")); // Qt's own translation

    // Switching back must restore the English header and description and store English in
    // options.cfg.
    h.ui().actionEnglish->trigger();
    QVERIFY(h.ui().actionEnglish->isChecked());
    QVERIFY(!h.ui().actionRussian->isChecked());
    QCOMPARE(h.ui().menuFile->title(), QStringLiteral("File"));
    QCOMPARE(headerTexts(h).at(6), QStringLiteral("StompBox"));
    QCOMPARE(h.cell(h.rowOfKey(drive), 9).toString(), QStringLiteral("English 1"));
    QCOMPARE(QSettings("options.cfg", QSettings::IniFormat).value("options/language").toString(),
             QStringLiteral("English"));
    QVERIFY(w.workspace().effects()[drive - 1].selected);
}

void ShellGuiTest::helpDialogs() {
    // Every https page opened through QDesktopServices goes to openUrl from here on, until the
    // handler is removed at the end.
    QDesktopServices::setUrlHandler("https", this, "openUrl");
    WindowHarness h(*data);
    // The dialogs are opened in Russian, so both their titles and texts are checked translated.
    h.ui().actionRussian->trigger();

    QStringList aboutTexts;
    // The callback reads the About labels, checks that the context help button is absent and that
    // the mail link opens outside, then closes the dialog.
    h.answerer().then([&aboutTexts](QWidget* modal) {
        auto* about = qobject_cast<About*>(modal);
        QVERIFY(about);
        QVERIFY(!(about->windowFlags() & Qt::WindowContextHelpButtonHint));
        aboutTexts << about->ui->lbl_programName->text() << about->ui->lbl_version->text()
                   << about->ui->lbl_versionText->text() << about->ui->lbl_siteText->text()
                   << about->ui->lbl_mailText->text() << about->ui->lbl_site->text()
                   << about->ui->lbl_mail->text();
        QVERIFY(about->ui->lbl_mail->openExternalLinks());
        about->close();
    });
    h.ui().actionAbout->trigger();
    QCOMPARE(aboutTexts,
             QStringList({"Stompset", "1.1.1", "Версия:", "Сайт:", "Электронная почта:",
                          "<a href=\"https://stompset.example.org/\">stompset.example.org</a>",
                          "<a href='mailto:author@stompset.example.org'>"
                          "author@stompset.example.org</a>"}));
    // The window title ends with the same version that About shows.
    QVERIFY(h.window().windowTitle().endsWith(aboutTexts[1]));

    QStringList buttons;
    // Each of the three donate buttons is clicked in turn; every click must open a page and leave
    // the dialog open.
    h.answerer().then([&buttons](QWidget* modal) {
        auto* donate = qobject_cast<Donate*>(modal);
        QVERIFY(donate);
        for (QPushButton* b :
             {donate->ui->btn_yandex, donate->ui->btn_card, donate->ui->btn_paypal}) {
            buttons << b->text();
            b->click();
        }
        QVERIFY(donate->isVisible()); // opening a page keeps the dialog open
        donate->close();
    });
    h.ui().actionDonate->trigger();
    QCOMPARE(h.answerer().dialogTitles, QStringList({"О программе", "Поблагодарить"}));
    QCOMPARE(buttons, QStringList({"Яндекс.Деньги", "Банковская карта", "PayPal"}));
    // The first two buttons open the same page, so three clicks record two distinct pages.
    QCOMPARE(openedUrls, QStringList({"https://wallet.example.org/to/stompset",
                                      "https://wallet.example.org/to/stompset",
                                      "https://pay.example.org/stompset"}));
    // Removing the handler keeps later tests from sending https pages to this object.
    QDesktopServices::unsetUrlHandler("https");
}

QTEST_MAIN(ShellGuiTest)
#include "shell_gui_test.moc"
