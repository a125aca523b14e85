// The window as a view of its Workspace: random sequences of what a user does,
// from a fixed seed, and after every step the Workspace agrees with a
// recomputation from scratch and the widgets agree with the Workspace.
#include "app/program_identity.h"
#include "window_harness.h"
#include "workspace_check.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <random>

// step performs one random user action and names it for the failure trail. viewFault compares the
// Workspace with a recomputation and the widgets with the Workspace.
class SequenceGuiTest : public QObject {
    Q_OBJECT

private slots:
    void everyStepAgreesWithARecomputation();
    void stompsetAndTheWriterToolReportADamagedFolderAlike();
    void undoBringsBackWhatUnselectAllAndNewTook();
    void findNarrowsTheListWithFiltersAndFitMode();
    void titleAboutAndVersionOptionShowOneNumber();
    void theFirstStartHintNamesTheTemplatesFolder();
    void theWindowWorksAt800By600WithTheKeyboard();

private:
    QString step(WindowHarness& h, std::mt19937& random, const QString& listFile);
    QString viewFault(WindowHarness& h);
};

QString SequenceGuiTest::step(WindowHarness& h, std::mt19937& random, const QString& listFile) {
    // pick(n) returns a value from 0 to n − 1 and needs n > 0. Each call takes one draw from the
    // generator.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    Ui::MainWindow& ui = h.ui();
    const Workspace& workspace = h.window().workspace();
    // Unselect All and the fit box come often, or the flash stays too full for the mode.
    switch (pick(16)) {
    case 0:
    case 1:
    case 2: {
        // An empty table gives no row to pick. The step is still named, so the trail stays
        // complete.
        if (h.rowCount() == 0)
            return QStringLiteral("no row to click");
        const int row = pick(h.rowCount());
        // The key is read from the key column because row order depends on filters and find text.
        // The click then toggles that row's current check.
        const int key = h.cell(row, ColumnKey).toInt();
        h.setChecked(key, h.check(row) != Qt::Checked);
        return QStringLiteral("click %1").arg(key);
    }
    case 3:
        ui.btn_selectAllEffects->click();
        return QStringLiteral("select all");
    case 4:
    case 5:
    case 6:
        ui.btn_unselectAllEffects->click();
        return QStringLiteral("unselect all");
    case 7: {
        const int model = pick(ModelCount);
        h.pickModel(model);
        return QStringLiteral("model %1").arg(model);
    }
    case 8:
        // The drums box is clicked only when the current model enables it.
        if (ui.checkBox_writeDrumSamples->isEnabled())
            ui.checkBox_writeDrumSamples->click();
        return QStringLiteral("drums");
    case 9:
    case 10:
        ui.checkBox_CanFitEffects->click();
        return QStringLiteral("can fit only");
    case 11: {
        QVector<QCheckBox*> boxes = {ui.checkBox_PX_10, ui.checkBox_Q2, ui.checkBox_Drive,
                                     ui.checkBox_BassAMP, ui.checkBox_Reverb};
        QCheckBox* box = boxes[pick(boxes.size())];
        // Filter boxes are clicked only when enabled; viewFault expects PX_10 to be disabled in
        // fit mode.
        if (box->isEnabled())
            box->click();
        return QStringLiteral("filter ") + box->objectName();
    }
    case 12:
        (workspace.effects().isEmpty() || pick(2) ? ui.actionRussian : ui.actionEnglish)->trigger();
        return QStringLiteral("language");
    case 13:
        ui.actionNew->trigger();
        return QStringLiteral("new");
    case 14: {
        // The upper-case and Cyrillic entries check that find ignores letter case. "xyz" matches
        // nothing, and "" clears the find.
        const QStringList texts = {"", "effect 1", "ENGLISH 1", "русский 2", "РУССКИЙ", "xyz"};
        const QString text = texts[pick(texts.size())];
        ui.lineEdit_find->setText(text);
        return QStringLiteral("find ") + text;
    }
    default:
        // The save dialog would ask before replacing the file.
        if (pick(2) == 0 || !QFile::exists(listFile)) {
            h.window().saveEffectsList(listFile);
            return QStringLiteral("save");
        }
        // The handler is queued before the trigger, because the open dialog runs modally and the
        // answerer's timer must fill it.
        h.answerer().chooseFile(listFile);
        ui.actionOpen->trigger();
        return QStringLiteral("open");
    }
}

// viewFault returns an empty string when everything agrees, or the first disagreement found. The
// recomputation check comes first, then the table's rows, the fit box and filters, the model, the
// count, and each row's check and colour.
QString SequenceGuiTest::viewFault(WindowHarness& h) {
    const Workspace& workspace = h.window().workspace();
    const QString fault = workspaceFault(workspace);
    if (!fault.isEmpty())
        return fault;
    Ui::MainWindow& ui = h.ui();
    QList<int> keys;
    // listed holds indexes into effects in table order. Mapping them to keys lets them be compared
    // with the table's key column.
    for (int index : workspace.listed())
        keys << workspace.effects()[index].key;
    if (h.listedKeys() != keys)
        return QStringLiteral("the table lists other rows");
    if (ui.checkBox_CanFitEffects->isChecked() != workspace.fitMode() ||
        ui.checkBox_PX_10->isEnabled() == workspace.fitMode())
        return QStringLiteral("the box disagrees with the fit mode");
    if (ui.comboBox_selectStompBox->currentIndex() != workspace.model())
        return QStringLiteral("the selector shows another model");
    if (ui.lbl_nuberSelectedEffects->text().toInt() != workspace.usage().selectedCount)
        return QStringLiteral("the count disagrees");
    for (int row = 0; row < h.rowCount(); ++row) {
        const int index = workspace.listed()[row];
        const bool selected = workspace.effects()[index].selected;
        // Selected rows take 0xDDFFDD. Unselected rows alternate by effect index, not by row, so
        // an effect's stripe stays the same when filtering hides rows.
        const QRgb colour = selected ? 0xDDFFDD : index % 2 == 0 ? 0xFFFFFF : 0xF5F5F5;
        if ((h.check(row) == Qt::Checked) != selected || h.background(row, ColumnName) != colour)
            return QStringLiteral("row %1 shows another check or colour").arg(row);
    }
    return QString();
}

void SequenceGuiTest::everyStepAgreesWithARecomputation() {
    CatalogWriter data;
    writeSequenceCatalogue(data);
    const QString listFile = data.path() + QStringLiteral("/sequence.lst");
    // The fixed seed makes every run take the same steps. A failure prints the steps that led to
    // it.
    std::mt19937 random(20261213);
    int fitSteps = 0;
    for (int sequence = 0; sequence < 6; ++sequence) {
        // Each of the six windows starts without that file.
        QFile::remove(data.path() + QStringLiteral("/lastEditedEffects.lst"));
        WindowHarness h(data);
        const Workspace::State start = h.window().workspace().state();
        QStringList steps;
        for (int n = 0; n < 40; ++n) {
            steps << step(h, random, listFile);
            const QString fault = viewFault(h);
            if (!fault.isEmpty())
                QFAIL(qPrintable(fault + QStringLiteral(" after ") + steps.join(", ")));
            // Fit mode is counted over all 240 steps. The final check requires more than 10, so
            // the fit mode was actually exercised.
            fitSteps += h.window().workspace().fitMode() ? 1 : 0;
        }
        // Undoing all of it returns the start exactly; redoing all, the end.
        const Workspace::State end = h.window().workspace().state();
        // Undo runs until its action disables, and the view is checked after every undo.
        while (h.ui().actionUndo->isEnabled()) {
            h.ui().actionUndo->trigger();
            const QString fault = viewFault(h);
            if (!fault.isEmpty())
                QFAIL(qPrintable(fault + QStringLiteral(" undoing ") + steps.join(", ")));
        }
        QVERIFY2(h.window().workspace().state() == start, qPrintable(steps.join(", ")));
        // Redo runs to the end. The state must then equal what the 40 steps left.
        while (h.ui().actionRedo->isEnabled())
            h.ui().actionRedo->trigger();
        QVERIFY2(h.window().workspace().state() == end, qPrintable(steps.join(", ")));
        QCOMPARE(viewFault(h), QString());
    }
    QVERIFY(fitSteps > 10);
}

// The same damaged folder gives the same messages in the window and from the tool.
void SequenceGuiTest::stompsetAndTheWriterToolReportADamagedFolderAlike() {
    // The damaged folder has one good effect, one with a missing file, a short line, a
    // CMN_BASS.TDL entry and a missing drum sample. The window shows three messages for it.
    CatalogWriter data;
    data.addEffectOfBlocks(1);
    CatalogWriter::Effect gone;
    gone.size = -1;
    gone.fileName = QStringLiteral("GONE.TDL");
    data.addEffect(gone);
    data.addLine(QStringLiteral("3;Short"));
    CatalogWriter::Effect common;
    common.fileName = QStringLiteral("CMN_BASS.TDL");
    data.addEffect(common);
    QVERIFY(data.writeCatalog());
    QFile::remove(data.path() + QStringLiteral("/files/drums/Snr2.raw"));
    QFile list(data.path() + QStringLiteral("/plain.lst"));
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write("[effects]\n1=true\n") > 0);
    list.close();

    QStringList shown;
    {
        WindowHarness h(data, "[options]\nlanguage=English\nstartEffectsListIndex=0\n");
        // message is a copy, so replacing the first "|" with ": " reshapes the window's
        // "title|text" into the tool's printed form.
        for (QString message : h.answerer().seen)
            shown << message.replace(message.indexOf(QLatin1Char('|')), 1, QStringLiteral(": "));
    }
    QCOMPARE(shown.size(), 3);
    QProcess tool;
    // The writer tool reads the same folder and list. Its standard error must begin with the
    // window's messages, one per line, in the same order.
    tool.start(QStringLiteral(TESK_WRITER_TOOL),
               {QStringLiteral("--dir"), data.path(), list.fileName()});
    QVERIFY(tool.waitForFinished(30000));
    // The write itself fails after the report: the folder has no templates.
    const QString printed = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(printed.startsWith(shown.join(QLatin1Char('\n')) + QLatin1Char('\n')),
             qPrintable(printed));
}

void SequenceGuiTest::undoBringsBackWhatUnselectAllAndNewTook() {
    CatalogWriter data;
    writeSequenceCatalogue(data);
    WindowHarness h(data);
    QVERIFY(!h.ui().actionUndo->isEnabled());
    h.setChecked(1, true);
    h.setChecked(3, true);
    h.pickModel(ModelPx20);
    const Workspace::State chosen = h.window().workspace().state();
    // Shortcuts reach the active window only.
    h.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window()));
    // New and Unselect All are each followed by Ctrl+Z. Each time, the two selections and the Px20
    // model come back.
    for (const bool useNew : {true, false}) {
        if (useNew)
            h.ui().actionNew->trigger();
        else
            h.ui().btn_unselectAllEffects->click();
        QCOMPARE(h.window().workspace().usage().selectedCount, 0);
        QTest::keyClick(&h.window(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(h.window().workspace().state() == chosen);
        QCOMPARE(h.ui().lbl_nuberSelectedEffects->text(), QStringLiteral("2"));
        QCOMPARE(h.ui().comboBox_selectStompBox->currentIndex(), int(ModelPx20));
    }
    // Ctrl+Shift+Z redoes the last undone step, the Unselect All, so nothing stays selected.
    QTest::keyClick(&h.window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(h.window().workspace().usage().selectedCount, 0);
    QCOMPARE(viewFault(h), QString());
    // Undo and Redo must be the first two entries of the Edit menu, in that order.
    QCOMPARE(h.ui().menuEdit->actions().mid(0, 2),
             QList<QAction*>({h.ui().actionUndo, h.ui().actionRedo}));
}

void SequenceGuiTest::findNarrowsTheListWithFiltersAndFitMode() {
    CatalogWriter data;
    writeSequenceCatalogue(data); // keys 1 to 15; "Effect N", "English N", "Русский N"
    WindowHarness h(data);
    h.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window()));
    QTest::keyClick(&h.window(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(h.ui().lineEdit_find->hasFocus());
    h.ui().lineEdit_find->insert(QStringLiteral("РУССКИЙ 1"));     // keyClicks knows no Cyrillic
    QCOMPARE(h.listedKeys(), QList<int>({1, 11, 12, 13, 14, 15})); // 10 is listed by no box
    h.ui().checkBox_Drive->click();
    // The Drive filter takes key 12 off the list.
    QCOMPARE(h.listedKeys(), QList<int>({1, 11, 13, 14, 15}));
    h.setChecked(1, true); // 300 blocks, 398 free
    h.ui().checkBox_CanFitEffects->click();
    QVERIFY(h.window().workspace().fitMode());
    // Fit mode replaces the filter boxes. Key 10 appears, and the selected key 1 leaves the list.
    QCOMPARE(h.listedKeys(), QList<int>({10, 11, 12, 13, 14})); // 15 does not fit
    // Escape in the find field clears it and lifts the narrowing.
    QTest::keyClick(h.ui().lineEdit_find, Qt::Key_Escape);
    QCOMPARE(h.ui().lineEdit_find->text(), QString());
    QCOMPARE(h.listedKeys().size(), 13); // all but the selected one and the 700-block one
    QCOMPARE(viewFault(h), QString());
}

void SequenceGuiTest::titleAboutAndVersionOptionShowOneNumber() {
    CatalogWriter data;
    QVERIFY(data.writeCatalog());
    QString title;
    {
        WindowHarness h(data);
        title = h.window().windowTitle();
    }
    QProcess program;
    // The built program runs as its own process. Its --version output must carry the same number
    // as the window title.
    program.start(QStringLiteral(STOMPSET_PROGRAM), {QStringLiteral("--version")});
    QVERIFY(program.waitForFinished(30000));
    const QString version = QString::fromUtf8(program.readAllStandardOutput()).trimmed();
    QCOMPARE(version, QStringLiteral("stompset (tesk-pedal-tools) ") + ProgramIdentity::version);
    QVERIFY(title.endsWith(QStringLiteral(" - ") + ProgramIdentity::version));
}

// Started where no catalogue is, with a templates folder known: the hint
// makes a data folder that Write Effects can use.
void SequenceGuiTest::theFirstStartHintNamesTheTemplatesFolder() {
    // The working directory is empty, so no catalogue is found. The templates folder is made known
    // only through TESK_TEMPLATES.
    QTemporaryDir empty, templates;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TESK_TEMPLATES"), templates.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(empty.path());
    const QString data = empty.filePath(QStringLiteral("data"));
    program.start(QStringLiteral(STOMPSET_PROGRAM), {QStringLiteral("--data"), data});
    // The same text waits in a message box that nobody answers here.
    QString hint;
    // Standard error is read for at most 300 × 100 ms. Reading stops once "--data DIR" appears,
    // which the test takes as the end of the hint.
    for (int i = 0; i < 300 && !hint.contains(QLatin1String("--data DIR")); ++i) {
        program.waitForReadyRead(100);
        hint += QString::fromUtf8(program.readAllStandardError());
    }
    // The program waits in its message box, so it is killed rather than left to finish.
    program.kill();
    program.waitForFinished();
    QVERIFY2(hint.contains(QStringLiteral("    tesk_demodata --out \"%1\" --templates \"%2\"\n")
                               .arg(data, templates.path())),
             qPrintable(hint));
}

void SequenceGuiTest::theWindowWorksAt800By600WithTheKeyboard() {
    CatalogWriter data;
    writeSequenceCatalogue(data);
    WindowHarness h(data);
    MainWindow& w = h.window();
    // A title bar and a panel leave some 560 of the 600.
    QVERIFY2(w.minimumSizeHint().width() <= 800 && w.minimumSizeHint().height() <= 540,
             qPrintable(QStringLiteral("%1x%2")
                            .arg(w.minimumSizeHint().width())
                            .arg(w.minimumSizeHint().height())));
    w.resize(800, 540);
    QTest::qWait(50);
    QVERIFY(h.ui().pushButton->isVisible());
    // The button's top-left corner must lie inside the window at 800 × 540.
    QVERIFY(w.rect().contains(h.ui().pushButton->mapTo(&w, QPoint(0, 0))));

    // The description's caption is never cut, even at the smallest width: the table scrolls.
    w.resize(w.minimumSizeHint());
    QTest::qWait(50);
    // The caption width is measured with the header font at 12 points.
    QFont captionFont = h.table()->horizontalHeader()->font();
    captionFont.setPointSize(12);
    QVERIFY(h.table()->horizontalHeader()->sectionSize(ColumnDescription) >=
            QFontMetrics(captionFont).horizontalAdvance(QStringLiteral("Description")));
    // With its margins, in either language, and however narrow the table is.
    QHeaderView* header = h.table()->horizontalHeader();
    for (bool russian : {false, true}) {
        (russian ? h.ui().actionRussian : h.ui().actionEnglish)->trigger();
        QTest::qWait(50);
        // Just short of room for the caption: a stretched section took what was left.
        const int others = header->length() - header->sectionSize(ColumnDescription);
        // The table's frame plus others plus 20 leaves the viewport just 20 pixels wider than the
        // other sections.
        h.table()->setFixedWidth(h.table()->width() - h.table()->viewport()->width() + others + 20);
        QTest::qWait(50);
        // Each visible section must still be at least its size hint. Hidden columns are skipped.
        for (int column = 0; column < EffectsColumnCount; ++column)
            QVERIFY2(header->isSectionHidden(column) ||
                         header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(QStringLiteral("%1 %2: %3 < %4")
                                    .arg(russian ? "ru" : "en")
                                    .arg(column)
                                    .arg(header->sectionSize(column))
                                    .arg(header->sectionSizeHint(column))));
    }
    h.ui().actionEnglish->trigger();
    // setFixedWidth set both limits, so both are reset before the window is resized again.
    h.table()->setMinimumWidth(0);
    h.table()->setMaximumWidth(QWIDGETSIZE_MAX);
    w.resize(800, 540);

    // The full text of a cut cell.
    QCOMPARE(h.cell(0, ColumnDescription, Qt::ToolTipRole).toString(), QStringLiteral("English 1"));

    // Return presses the focused button.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    h.ui().btn_selectAllEffects->setFocus();
    // Return on the focused Select All button must select at least one effect.
    QTest::keyClick(h.ui().btn_selectAllEffects, Qt::Key_Return);
    QVERIFY(w.workspace().usage().selectedCount > 0);

    // Tab goes down the left column before it reaches the table.
    QList<QWidget*> visited;
    // The focus chain is walked from the model selector until the table. The walk stops at 100
    // widgets in case the chain loops.
    for (QWidget* next = h.ui().comboBox_selectStompBox;
         next && next != h.ui().tbl_Effects && visited.size() < 100;
         next = next->nextInFocusChain())
        visited << next;
    QVERIFY(visited.contains(h.ui().checkBox_Q2));
    QVERIFY(visited.contains(h.ui().checkBox_Pedal));
    // Q2 must come before Dynamic in the tab order.
    QVERIFY(visited.indexOf(h.ui().checkBox_Q2) < visited.indexOf(h.ui().checkBox_Dynamic));
}

QTEST_MAIN(SequenceGuiTest)
#include "sequence_gui_test.moc"
