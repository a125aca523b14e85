/*
 * Presses Write Effects in the real window through WindowHarness and checks what the user sees.
 * init builds a fresh data folder for each test with four modules, two of them sharing the file
 * name COMP.TDL, and writes every model's template. press swaps the window's updater starter for a
 * recorder, ticks the keys and clicks the button. Tests then compare the boxes the answerer saw
 * and their icons, the recorded start requests, the status-bar line and the image read back from
 * the written updater.
 */
#include "builder_data.h"
#include "image_read_back.h"
#include "window_harness.h"

#include <QDir>
#include <QStatusBar>
#include <QtTest>

// "Write Effects" through the real window: the model and drum box it reads,
// the boxes it shows, and the start of the written updater.
class WriteEffectsGuiTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void writesForTheChosenTargetAndStartsTheUpdater();
    void refusals_data();
    void refusals();
    void messagesInRussian();
    void aMissingTemplateTellsHowToGetTemplates_data();
    void aMissingTemplateTellsHowToGetTemplates();
    void anotherModelsTemplateIsNamedInTheErrorBox();
    void aModuleNamedTwiceIsWrittenAndCountedOnce();

private:
    // Presses the button with the keys checked; the starter records instead of starting.
    void press(WindowHarness& h, const QList<int>& keys);

    // Replaced in init so that each test starts from an untouched data folder.
    std::unique_ptr<BuilderData> data;
    // Programs the recording starter was asked to run; an empty list means no updater was started.
    QStringList started;
    // Catalogue keys set by init; twin is a second record for the same file as comp.
    int comp = 0, drive = 0, huge = 0, twin = 0;
};

void WriteEffectsGuiTest::init() {
    data = std::make_unique<BuilderData>();
    comp = data->addModule("COMP.TDL", 0x01, 5000);
    drive = data->addModule("OD.TDL", 0x03, 9000);
    // 699 blocks, more than a PX-30 image holds, used by the capacity refusal.
    huge = data->addModule("HUGE.TDL", 0x02, 699 * 4090);
    twin = data->addModule("COMP.TDL", 0x01, 5000);
    QVERIFY(data->writeCatalog());
    data->writeTemplates();
    started.clear();
}

void WriteEffectsGuiTest::press(WindowHarness& h, const QList<int>& keys) {
    // Returning true reports a successful start without running anything.
    h.window().startUpdater = [this](const QString& program) {
        started << program;
        return true;
    };
    // Keys are only ticked, never unticked, so earlier ticks stay in the selection.
    for (int key : keys)
        h.setChecked(key, true);
    QTest::mouseClick(h.ui().pushButton, Qt::LeftButton);
}

void WriteEffectsGuiTest::writesForTheChosenTargetAndStartsTheUpdater() {
    WindowHarness h(data->catalog());
    // Q2 is chosen with the drum box cleared, so no drum samples enter this first write.
    h.pickModel(ModelQ2);
    h.ui().checkBox_writeDrumSamples->setChecked(false);
    press(h, {drive, comp});
    QCOMPARE(h.answerer().seen, QStringList());
    // Only a successful write starts the updater, at the relative output path.
    QCOMPARE(started, QStringList({"./files/out/Tesk_updater.exe"}));
    ReadBack readBack = readBackImage(imageInUpdater(data->read(updaterFile), ModelQ2));
    QCOMPARE(readBack.error, QString());
    QCOMPARE(readBack.layout(),
             QStringList({"CMN_DRV.TDL@3", "COMP.TDL@9", "OD.TDL@11", "FLST_SEQ.TDT@1"}));
    // 6 + 2 + 3 = 11 blocks, counted for two selected effects; the common library is not counted
    // as an effect.
    QCOMPARE(h.window().statusBar()->currentMessage(),
             QStringLiteral("Updater written to %1: 2 effects, 11 blocks")
                 .arg(QDir::toNativeSeparators(
                     QDir::current().absoluteFilePath("files/out/Tesk_updater.exe"))));

    // The line goes once the selection is no longer the one written.
    h.setChecked(drive, false);
    QCOMPARE(h.window().statusBar()->currentMessage(), QString());
    h.setChecked(drive, true);

    h.ui().checkBox_writeDrumSamples->setChecked(true);
    QTest::mouseClick(h.ui().pushButton, Qt::LeftButton);
    QVERIFY(!h.window().statusBar()->currentMessage().isEmpty());
    readBack = readBackImage(imageInUpdater(data->read(updaterFile), ModelQ2));
    // With drums on, the 24 samples take blocks 3 to 26 and every module moves 24 blocks later.
    QCOMPARE(readBack.layout().first(), QString("Clap.raw@3"));
    QCOMPARE(readBack.layout().mid(24),
             QStringList({"CMN_DRV.TDL@27", "COMP.TDL@33", "OD.TDL@35", "FLST_SEQ.TDT@1"}));
    // The second click started the updater again, without press re-installing the recorder.
    QCOMPARE(started.size(), 2);

    // A refused write leaves no line about the earlier one.
    QVERIFY(QDir(data->folder().root + "out").removeRecursively());
    QTest::mouseClick(h.ui().pushButton, Qt::LeftButton);
    // Removing out makes the third write fail when it opens the output.
    QCOMPARE(h.answerer().seen, QStringList("Error|Cannot open file: Tesk_updater.exe"));
    QCOMPARE(h.window().statusBar()->currentMessage(), QString());
}

void WriteEffectsGuiTest::refusals_data() {
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("icon");
    QTest::newRow("nothing selected") << ""
                                      << ""
                                      << "Warning|No selected effects" << int(QMessageBox::Warning);
    QTest::newRow("past the capacity")
        << "huge"
        << ""
        << "Warning|Memory size is exceeded" << int(QMessageBox::Warning);
    QTest::newRow("module gone") << "comp"
                                 << "effects/COMP.TDL"
                                 << "Error|Cannot open file: COMP.TDL"
                                 << int(QMessageBox::Critical);
    QTest::newRow("common library gone")
        << "drive"
        << "effects/CMN_DRV.TDL"
        << "Error|Cannot open file: CMN_DRV.TDL" << int(QMessageBox::Critical);
    QTest::newRow("out folder gone")
        << "comp"
        << "out"
        << "Error|Cannot open file: Tesk_updater.exe" << int(QMessageBox::Critical);
}

// The marker is written only when out stays, since the updater file lives inside out.
void WriteEffectsGuiTest::refusals() {
    QFETCH(QString, selection);
    QFETCH(QString, removed);
    QFETCH(QString, shown);
    QFETCH(int, icon);
    const QByteArray previous = "the updater written last time";
    if (removed != "out")
        QVERIFY(data->write(updaterFile, previous));
    WindowHarness h(data->catalog());
    h.pickModel(ModelPx30);
    if (removed == "out")
        QVERIFY(QDir(data->folder().root + "out").removeRecursively());
    else if (!removed.isEmpty())
        QVERIFY(data->remove(removed));
    const QMap<QString, int> keys{{"comp", comp}, {"drive", drive}, {"huge", huge}};
    // An empty selection string means no key is ticked.
    press(h, selection.isEmpty() ? QList<int>() : QList<int>{keys[selection]});
    QCOMPARE(h.answerer().seen, QStringList({shown}));
    // Warnings show the warning icon and errors the critical one.
    QCOMPARE(h.answerer().icons, QList<QMessageBox::Icon>({QMessageBox::Icon(icon)}));
    QCOMPARE(started, QStringList());
    // A refused write sets no status line.
    QCOMPARE(h.window().statusBar()->currentMessage(), QString());
    if (removed != "out")
        QCOMPARE(data->read(updaterFile), previous);
}

void WriteEffectsGuiTest::messagesInRussian() {
    WindowHarness h(data->catalog());
    // The language is switched before any press, so both boxes and the status line come out in
    // Russian.
    h.ui().actionRussian->trigger();
    h.pickModel(ModelPx10);
    data->remove("effects/COMP.TDL");
    // First press with nothing ticked gives the warning; the second ticks comp, whose file is
    // gone.
    press(h, {});
    press(h, {comp});
    QCOMPARE(h.answerer().seen,
             QStringList({QString::fromUtf8("Предупреждение|Нет выбраееых эффектов"),
                          QString::fromUtf8("Ошибка|Не удалось открыть файл: COMP.TDL")}));
    // Unticking comp leaves only drive, whose files are present, so this write succeeds.
    h.setChecked(comp, false);
    press(h, {drive});
    QVERIFY(h.window().statusBar()->currentMessage().startsWith(
        QString::fromUtf8("Программа обновления записана в ")));
}

void WriteEffectsGuiTest::aMissingTemplateTellsHowToGetTemplates_data() {
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("shown");
    QTest::newRow("templates folder known")
        << true << false
        << "Error|The updater template ./files/source/TESK PX-30.ex_ is missing. Copy it from "
           "FOLDER, or make a data folder with templates by running\n"
           "    tesk_demodata --out DIR --templates \"FOLDER\"";
    QTest::newRow("none known")
        << false << false
        << "Error|The updater template ./files/source/TESK PX-30.ex_ is missing. To make a data "
           "folder with templates, run\n"
           "    tesk_demodata --out DIR --templates TEMPLATES\n"
           "where TEMPLATES is the folder of the updater templates \"TESK <model>.ex_\" (an "
           "installed package has them in share/tesk-pedal-tools/templates).";
    QTest::newRow("known, in Russian")
        << true << true
        << QString::fromUtf8("Ошибка|Шаблон программы обновления ./files/source/TESK PX-30.ex_ "
                             "отсутствует. Скопируйте его из FOLDER или создайте папку данных "
                             "с шаблонами командой\n"
                             "    tesk_demodata --out DIR --templates \"FOLDER\"");
}

// A data folder made without --templates: the box says where templates are.
void WriteEffectsGuiTest::aMissingTemplateTellsHowToGetTemplates() {
    QFETCH(bool, known);
    QFETCH(bool, russian);
    QFETCH(QString, shown);
    QTemporaryDir templates;
    // known points at an existing temporary folder; otherwise at a path inside it that does not
    // exist, which switches the message to the generic advice.
    const QString folder = known ? templates.path() : templates.filePath("gone");
    qputenv("TESK_TEMPLATES", QFile::encodeName(folder));
    QVERIFY(data->remove("source/TESK PX-30.ex_"));
    WindowHarness h(data->catalog());
    if (russian)
        h.ui().actionRussian->trigger();
    h.pickModel(ModelPx30);
    press(h, {comp});
    // Cleared right after the press, before any comparison can stop the test.
    qunsetenv("TESK_TEMPLATES");
    // The FOLDER placeholder in the expected text becomes the path given in the variable.
    QCOMPARE(h.answerer().seen, QStringList(shown.replace("FOLDER", folder)));
    QCOMPARE(started, QStringList());
}

void WriteEffectsGuiTest::anotherModelsTemplateIsNamedInTheErrorBox() {
    // The PX-30 slot holds PX-20 template bytes, which the check recognises by model.
    QVERIFY(data->write("source/TESK PX-30.ex_", BuilderData::templateBytes(ModelPx20)));
    const QByteArray previous = "the updater written last time";
    QVERIFY(data->write(updaterFile, previous));
    WindowHarness h(data->catalog());
    h.pickModel(ModelPx30);
    press(h, {comp});
    h.ui().actionRussian->trigger();
    // A second click after the language switch shows the same refusal in Russian.
    QTest::mouseClick(h.ui().pushButton, Qt::LeftButton);
    QCOMPARE(h.answerer().seen,
             QStringList({"Error|The template ./files/source/TESK PX-30.ex_ is the updater of "
                          "PX-20, not of PX-30",
                          QString::fromUtf8("Ошибка|Шаблон ./files/source/TESK PX-30.ex_ — "
                                            "программа обновления для PX-20, а не для PX-30")}));
    QCOMPARE(h.answerer().icons,
             QList<QMessageBox::Icon>({QMessageBox::Critical, QMessageBox::Critical}));
    QCOMPARE(started, QStringList());
    // Neither refused write touched the previous output.
    QCOMPARE(data->read(updaterFile), previous);
}

void WriteEffectsGuiTest::aModuleNamedTwiceIsWrittenAndCountedOnce() {
    WindowHarness h(data->catalog());
    h.pickModel(ModelPx30);
    h.setChecked(comp, true);
    h.setChecked(twin, true);
    // The counter shows both ticked records, while the file counts once in the used blocks: 5000
    // bytes make 2 blocks.
    QCOMPARE(h.ui().lbl_nuberSelectedEffects->text(), QStringLiteral("2"));
    QCOMPARE(h.window().workspace().usage().usedBlocks, 2);
    // Unticking one of the two leaves the file in the image.
    h.setChecked(twin, false);
    QCOMPARE(h.window().workspace().usage().usedBlocks, 2);
    press(h, {twin});
    QCOMPARE(h.answerer().seen, QStringList());
    const ReadBack readBack = readBackImage(imageInUpdater(data->read(updaterFile), ModelPx30));
    QCOMPARE(readBack.error, QString());
    QCOMPARE(readBack.layout(), QStringList({"COMP.TDL@3", "FLST_SEQ.TDT@1"}));
    // The list carries COMP.TDL in one group only, once.
    QCOMPARE(readBack.effectListGroups(), QStringList({"00:", "01:COMP.TDL"}));
}

QTEST_MAIN(WriteEffectsGuiTest)
#include "write_effects_gui_test.moc"
