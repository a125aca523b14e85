// The contract between the two programs, end to end: Stompset's real window
// writes the custom updater from a packed updater build; the updater's images
// are loaded from that file by its resource table; the update engine carries
// them to a simulated pedal; the pedal's flash then holds exactly the
// selection, as the image reader finds it.
#include "builder/updater_writer.h"
#include "builder_data.h"
#include "builds/build_config.h"
#include "engine/update_engine.h"
#include "image_read_back.h"
#include "pedalsim/loopback.h"
#include "pedalsim/pedal_simulator.h"
#include "resources/program_images.h"
#include "window_harness.h"

#include <QtTest>
#include <cstring>
#include <mutex>

namespace {

// What the updater's dialog would show.
class RecordingView : public IUpdateView {
public:
    // Keeps only the last status and every message box. The engine's worker calls these while the
    // test thread reads them after JoinWorker, hence the mutex. Both selections return
    // LOOPBACK_DEVICE.
    void SetStepText(const std::string&) override {}
    void SetStatusText(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        status = text;
    }
    void SetProgressRange(int, int) override {}
    void SetProgressPos(int) override {}
    void EnableDeviceControls(bool) override {}
    void EnableExecute(bool) override {}
    int MidiInSelection() const override { return LOOPBACK_DEVICE; }
    int MidiOutSelection() const override { return LOOPBACK_DEVICE; }
    void ShowMessage(const std::string& title, const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        messages << QString::fromStdString(title + "|" + text);
    }

    std::mutex mutex;
    std::string status;
    QStringList messages;
};

// Flash address the build writes its file-system image to.
uint32_t fileSystemAddress(const BuildConfig& build) {
    // Finds the write step whose resource is the file-system image and returns its flash address.
    // With no such step it returns 0, the start of flash.
    for (int i = 0; i < build.nSteps; ++i)
        if (build.pSteps[i].nKind == STEP_WRITE &&
            build.pSteps[i].nResourceId == build.nFileSystemId)
            return build.pSteps[i].nAddress;
    return 0;
}

} // namespace

class WriteEffectsContractTest : public QObject {
    Q_OBJECT

private slots:
    void pedalHoldsTheSelection_data();
    void pedalHoldsTheSelection();
};

// One row per model. layout is the file order readBack.layout() must give, and groups is the group
// list after group 0. PX-20 expects the bass files CMN_BASS.TDL and B_BDRV.TDL.
void WriteEffectsContractTest::pedalHoldsTheSelection_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("layout"); // after the drum samples on the Q models
    QTest::addColumn<QString>("groups");     // of the effect list, after group 0
    const QStringList px = {"CMN_DRV.TDL@3", "COMP.TDL@9",  "OD.TDL@12",
                            "BDRV.TDL@15",   "HALL.TDL@17", "FLST_SEQ.TDT@1"};
    const QStringList q = {"CMN_DRV.TDL@27", "COMP.TDL@33", "OD.TDL@36",
                           "BDRV.TDL@39",    "HALL.TDL@41", "FLST_SEQ.TDT@1"};
    QTest::newRow("PX-10") << int(ModelPx10) << px
                           << "01:COMP.TDL 03:OD.TDL 09:HALL.TDL 0c:BDRV.TDL";
    QTest::newRow("PX-20") << int(ModelPx20)
                           << QStringList({"CMN_DRV.TDL@3", "CMN_BASS.TDL@9", "COMP.TDL@13",
                                           "OD.TDL@16", "B_BDRV.TDL@19", "HALL.TDL@21",
                                           "FLST_SEQ.TDT@1"})
                           << "01:COMP.TDL 03:OD.TDL 09:HALL.TDL 0c:B_BDRV.TDL";
    QTest::newRow("PX-30") << int(ModelPx30) << px
                           << "01:COMP.TDL 03:OD.TDL 09:HALL.TDL 0c:BDRV.TDL";
    for (ModelIndex model : {ModelQ1, ModelQ1P, ModelQ2, ModelQ2P})
        QTest::newRow(qPrintable(modelName(model)))
            << int(model) << q << "01:COMP.TDL 03:OD.TDL 09:HALL.TDL 14:BDRV.TDL";
}

void WriteEffectsContractTest::pedalHoldsTheSelection() {
    QFETCH(int, model);
    QFETCH(QStringList, layout);
    QFETCH(QString, groups);
    BuilderData data;
    // Four modules with type codes and sizes; only BDRV.TDL has a bass variant, B_BDRV.TDL of 7000
    // bytes.
    const QList<int> keys = {data.addModule("COMP.TDL", 0x01, 11295),
                             data.addModule("OD.TDL", 0x03, 9000),
                             data.addModule("BDRV.TDL", 0x14, 6000, "B_BDRV.TDL", 7000),
                             data.addModule("HALL.TDL", 0x09, 4090)};
    QVERIFY(data.writeCatalog());
    const QString templateName = QStringLiteral("TESK %1.ex_").arg(modelName(model));
    QVERIFY(QFile::copy(QStringLiteral(TESK_TEMPLATES_DIR "/") + templateName,
                        data.folder().root + "source/" + templateName));

    // Stompset writes the updater.
    QStringList started;
    {
        // startUpdater is replaced to record the program instead of launching it. An empty
        // answerer list means the click raised no question.
        WindowHarness h(data.catalog());
        h.pickModel(model);
        h.ui().checkBox_writeDrumSamples->setChecked(true);
        h.window().startUpdater = [&started](const QString& program) {
            started << program;
            return true;
        };
        for (int key : keys)
            h.setChecked(key, true);
        QTest::mouseClick(h.ui().pushButton, Qt::LeftButton);
        QCOMPARE(h.answerer().seen, QStringList());
    }
    QCOMPARE(started, QStringList({"./files/out/Tesk_updater.exe"}));
    const QString updaterPath = data.folder().root + updaterFile;
    QVERIFY(QFileInfo(updaterPath).isExecutable());

    // The image sits where the updater build keeps its file-system image, and
    // the updater finds it there as its own resource.
    const BuildConfig* build = FindBuildConfig(modelName(model).toStdString());
    QVERIFY(build);
    const QByteArray updater = data.read(updaterFile);
    // The writer keeps the template's size, with the file-system image at nFileSystemOffset for
    // nFileSystemSize bytes.
    QCOMPARE(updater.size(), QFileInfo(TESK_TEMPLATES_DIR "/" + templateName).size());
    const auto* at =
        reinterpret_cast<const uint8_t*>(updater.constData()) + build->nFileSystemOffset;
    const flashfs::Bytes written(at, at + build->nFileSystemSize);
    const CProgramImages images(updaterPath.toStdString());
    CImageData resource;
    QVERIFY(images.FindImage("BIN", build->nFileSystemId, resource));
    QCOMPARE(resource.nSize, size_t(build->nFileSystemSize));
    QVERIFY(std::memcmp(resource.pData, written.data(), written.size()) == 0);

    // The updater carries it to the pedal.
    CPedalSimulator pedal(build->acceptedIds[0]);
    // The loopback connects the engine's MIDI ports to the simulator. Start runs before the click
    // so replies are polled as they come, and Stop runs only after JoinWorker has waited out the
    // update.
    CLoopback loopback(pedal);
    RecordingView view;
    CClock clock(0.1);
    CUpdateEngine engine(*build, view, loopback.MidiIn(), loopback.MidiOut(), images, clock);
    loopback.Start([&engine] { engine.PollReplies(); });
    engine.OnBnClickedOk();
    engine.JoinWorker();
    loopback.Stop();
    QCOMPARE(view.messages, QStringList());
    QCOMPARE(view.status, std::string("Version update completed."));

    // The pedal's flash holds exactly the selection.
    const uint32_t address = fileSystemAddress(*build);
    const flashfs::Bytes flash(pedal.Flash().begin() + address,
                               pedal.Flash().begin() + address + build->nFileSystemSize);
    QVERIFY(flash == written);
    const ReadBack readBack = readBackImage(flash);
    QCOMPARE(readBack.error, QString());
    // Q models hold the drum samples first, so mid(drums) skips them. mid(1) drops group 0.
    const int drums = isQFamily(model) ? drumSampleCount : 0;
    QCOMPARE(readBack.layout().mid(drums), layout);
    QCOMPARE(readBack.effectListGroups().mid(1).join(' '), groups);
    for (int i = 0; i < drums; ++i)
        QCOMPARE(readBack.files[i].name, drumSampleNames()[i]);
    for (const ReadBackFile& file : readBack.files) {
        // The expected content is the file as read from the drums, effects and effects/PX-20
        // folders, concatenated.
        QByteArray expected = data.read("drums/" + file.name) + data.read("effects/" + file.name) +
                              data.read("effects/PX-20/" + file.name);
        // On PX-10 and PX-30, the rows expect BDRV.TDL in group 0c rather than the 0x14 it was
        // added with. The expected copy carries 0x0C at byte 0x3C to match.
        if (file.name == "BDRV.TDL" && (model == ModelPx10 || model == ModelPx30))
            expected[0x3C] = 0x0C;
        // FLST_SEQ.TDT is not a data-folder module; its content is checked through
        // effectListGroups above.
        if (file.name != "FLST_SEQ.TDT")
            QVERIFY2(file.data == expected, qPrintable(file.name));
    }
}

QTEST_MAIN(WriteEffectsContractTest)
#include "write_effects_contract_test.moc"
