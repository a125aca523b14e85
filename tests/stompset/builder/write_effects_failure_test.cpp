/*
 * Drives writeEffects into each way a write can be refused and checks that the refusal changes
 * nothing on disk. Each table case fills a fresh BuilderData folder through prepare, and the test
 * then writes the catalogue, the model's template and a marker updater. It loads the selected keys
 * and calls afterLoad to damage the folder before writing. The check compares the message title
 * and text, the box kind and the marker bytes, and requires that the out folder holds only the
 * updater. Two further fixtures cover a file name patched past the catalogue and an out folder
 * that is missing or blocked.
 */
#include "builder/updater_writer.h"
#include "builder/write_effects.h"
#include "builder_data.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

// Every refusal of a write: its message, and the previous output left exactly
// as it was with nothing written beside it.
namespace {

struct FailureCase {
    const char* name;
    // Model whose template is written and whose layout rules the write follows.
    ModelIndex model;
    // Passed to writeEffects as the drum-samples choice; the PX family ignores it.
    bool drums;
    // Adds the catalogue's modules and returns the keys to select.
    std::function<QList<int>(BuilderData&)> prepare;
    // Changes the data folder between loading the catalogue and writing.
    std::function<void(BuilderData&)> afterLoad;
    QString expected; // "title|text"; "%root" stands for the data folder
};

// Adds a 5000-byte COMP.TDL in category 0x01 and returns a one-key selection holding it; many
// cases reuse it as prepare.
QList<int> oneModule(BuilderData& data) {
    return {data.addModule("COMP.TDL", 0x01, 5000)};
}

// afterLoad for cases whose refusal comes from prepare alone.
void nothing(BuilderData&) {}

// Rewrites the file with only its first size bytes; 4999 of a 5000-byte module leaves it one byte
// short of the size the catalogue recorded.
void truncate(BuilderData& data, const QString& file, int size) {
    data.write(file, data.read(file).left(size));
}

const FailureCase cases[] = {
    {"NothingSelected", ModelPx30, true,
     [](BuilderData& data) {
         // The module is in the catalogue but its key is dropped, so the selection is empty.
         oneModule(data);
         return QList<int>();
     },
     nothing, "Warning|No selected effects"},
    {"PastTheCapacity", ModelPx30, true,
     [](BuilderData& data) {
         // With the six common blocks this asks for 699 blocks; the full-image test fits 698
         // blocks (3 to 700) on PX-10.
         return QList<int>{data.addModule("A.TDL", 0x01, 600 * 4090),
                           data.addModule("B.TDL", 0x03, 93 * 4090)}; // + 6 common blocks
     },
     nothing, "Warning|Memory size is exceeded"},
    {"DrumSamplesTakeTheRoom", ModelQ2, true,
     [](BuilderData& data) {
         // 24 samples of one block each take 24 blocks, leaving 752 for modules on a Q model, so
         // 753 blocks is one too many.
         data.writeDrumSamples(4000);
         return QList<int>{data.addModule("A.TDL", 0x01, 753 * 4090)};
     },
     nothing, "Warning|Memory size is exceeded"},
    {"MoreThan256DirectoryEntries", ModelPx10, true,
     [](BuilderData& data) {
         // 256 modules plus the effect list make 257 directory entries, while the directory takes
         // 255 files beside the list.
         data.addSmallModules(256);
         QList<int> keys;
         for (int key = 1; key <= 256; ++key)
             keys << key;
         return keys;
     },
     nothing, "Warning|Memory size is exceeded"},
    {"DrumSamplesCountAsEntries", ModelQ1, true,
     [](BuilderData& data) {
         // Each of the 24 samples fits one block, so the capacity in blocks is not the limit here;
         // 24 samples plus 232 modules make 256 entries, one past 255.
         data.writeDrumSamples(100);
         data.addSmallModules(232);
         QList<int> keys;
         for (int key = 1; key <= 232; ++key)
             keys << key;
         return keys;
     },
     nothing, "Warning|Memory size is exceeded"},
    {"ModuleGoneSinceLoading", ModelPx30, true, oneModule,
     [](BuilderData& data) { data.remove("effects/COMP.TDL"); },
     "Error|Cannot open file: COMP.TDL"},
    {"ModuleShorterThanRecorded", ModelQ2, false, oneModule,
     [](BuilderData& data) { truncate(data, "effects/COMP.TDL", 4999); },
     "Error|Cannot open file: COMP.TDL"},
    {"ModuleMissingWhenLoaded", ModelPx30, true,
     [](BuilderData& data) { return QList<int>{data.addModule("LATE.TDL", 0x01, -1)}; },
     [](BuilderData& data) { data.write("effects/LATE.TDL", BuilderData::pattern(5000, 3)); },
     "Error|Cannot open file: LATE.TDL"},
    {"ModuleLargerThanTheImage", ModelPx30, true,
     [](BuilderData& data) {
         // The file is made sparse on disk, so the case costs no real space.
         const int key = data.addModule("BIG.TDL", 0x01, -1);
         // Sparse; one block, were the count 32 bits wide.
         CatalogWriter::writeFileOfSize(data.path() + "/files/effects/BIG.TDL",
                                        4090 * ((qint64(1) << 32) + 1));
         return QList<int>{key};
     },
     nothing, "Error|Cannot open file: BIG.TDL"},
    {"EmptyModule", ModelPx30, true,
     [](BuilderData& data) { return QList<int>{data.addModule("EMPTY.TDL", 0x01, 0)}; }, nothing,
     "Error|Cannot open file: EMPTY.TDL"},
    // Left out as a skipped line when the catalogue is loaded, so never selected.
    {"NameTooLongForTheDirectory", ModelPx30, true,
     [](BuilderData& data) { return QList<int>{data.addModule("LONG_NAME_1.TDL", 0x01, 5000)}; },
     nothing, "Warning|No selected effects"},
    {"CommonDriveLibraryMissing", ModelPx10, true,
     [](BuilderData& data) { return QList<int>{data.addModule("OD.TDL", 0x03, 5000)}; },
     [](BuilderData& data) { data.remove("effects/CMN_DRV.TDL"); },
     "Error|Cannot open file: CMN_DRV.TDL"},
    {"CommonBassLibraryShort", ModelPx20, true,
     [](BuilderData& data) {
         // On PX-20 the bass variant B_BAMP.TDL is written after the common bass library, so both
         // come from effects/PX-20.
         return QList<int>{data.addModule("BAMP.TDL", 0x05, 5000, "B_BAMP.TDL", 5000)};
     },
     [](BuilderData& data) { truncate(data, "effects/PX-20/CMN_BASS.TDL", 14570); },
     "Error|Cannot open file: CMN_BASS.TDL"},
    {"BassVariantMissing", ModelPx20, true,
     [](BuilderData& data) {
         return QList<int>{data.addModule("BAMP.TDL", 0x05, 5000, "B_BAMP.TDL", 5000)};
     },
     [](BuilderData& data) { data.remove("effects/PX-20/B_BAMP.TDL"); },
     "Error|Cannot open file: B_BAMP.TDL"},
    {"DrumSampleGone", ModelQ2P, true,
     [](BuilderData& data) {
         // Q2P with drums chosen needs every sample file, including the one removed after loading.
         data.writeDrumSamples(5000);
         return oneModule(data);
     },
     [](BuilderData& data) { data.remove("drums/Kik1.raw"); }, "Error|Cannot open file: Kik1.raw"},
    {"EmptyDrumSample", ModelQ2, true,
     [](BuilderData& data) {
         // Only Snr2.raw is written here, with no bytes, and the refusal names it.
         data.write("drums/Snr2.raw", QByteArray());
         return oneModule(data);
     },
     nothing, "Error|Cannot open file: Snr2.raw"},
    {"FirstProblemInDirectoryOrder", ModelQ2, true,
     [](BuilderData& data) {
         // Q2 writes drum samples ahead of the common library and the modules, so with four files
         // removed the first one met is TomL.raw.
         data.writeDrumSamples(5000);
         return QList<int>{data.addModule("OD.TDL", 0x03, 5000)};
     },
     [](BuilderData& data) {
         data.remove("effects/OD.TDL");
         data.remove("effects/CMN_DRV.TDL");
         data.remove("drums/TomL.raw");
         data.remove("source/TESK Q2.ex_");
     },
     "Error|Cannot open file: TomL.raw"},
    {"TemplateMissing", ModelPx30, true, oneModule,
     [](BuilderData& data) {
         data.remove("source/TESK PX-30.ex_");
         // Points the template search at the data folder itself, which the message then offers as
         // the place to copy from.
         qputenv("TESK_TEMPLATES", QFile::encodeName(data.path()));
     },
     "Error|The updater template %root/files/source/TESK PX-30.ex_ is missing. Copy it from "
     "%root, or make a data folder with templates by running\n"
     "    tesk_demodata --out DIR --templates \"%root\""},
    {"TemplateIsAFolder", ModelQ1, false, oneModule,
     [](BuilderData& data) {
         data.remove("source/TESK Q1.ex_");
         // root ends in the files folder, so this makes a directory exactly where the template
         // file was.
         QDir().mkpath(data.folder().root + "source/TESK Q1.ex_");
     },
     "Error|The template %root/files/source/TESK Q1.ex_ is not a regular file"},
    {"TemplateIsALinkLoop", ModelQ1, false, oneModule,
     [](BuilderData& data) {
         const QString link = data.folder().root + "source/TESK Q1.ex_";
         data.remove("source/TESK Q1.ex_");
         // A link to itself cannot be resolved, which the message reports as a broken link or a
         // loop.
         QFile::link(link, link);
     },
     "Error|The template %root/files/source/TESK Q1.ex_ is a link that leads nowhere (a broken "
     "link or a link loop)"},
};

// Parameterised over cases; each instance gets its own BuilderData folder.
class WriteEffectsFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(WriteEffectsFailure, ShowsItsMessageAndKeepsThePreviousOutput) {
    const FailureCase& c = GetParam();
    BuilderData data;
    // prepare runs before writeCatalog so the catalogue records the modules it added.
    const QList<int> keys = c.prepare(data);
    ASSERT_TRUE(data.writeCatalog());
    data.writeTemplate(c.model);
    const QByteArray previous = "the updater written last time";
    // The marker stands in the output's place so that any change to it shows up.
    ASSERT_TRUE(data.write(updaterFile, previous));
    const BuilderData::Loaded loaded = data.load(keys);
    // Runs after load so the loaded records describe the folder as it was before the damage.
    c.afterLoad(data);

    const WriteOutcome outcome =
        writeEffects(loaded.effects, loaded.drumSamples, {c.model, c.drums, data.folder()});
    // Cleared before any ASSERT can return early, so the variable set by TemplateMissing never
    // reaches the next case.
    qunsetenv("TESK_TEMPLATES");
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(QStringLiteral("%1|%2").arg(outcome.failure->title(), outcome.failure->text()),
              QString(c.expected).replace("%root", data.path()));
    EXPECT_EQ(outcome.failure->box == BuilderMessage::Box::Warning,
              c.expected.startsWith("Warning"));
    EXPECT_EQ(data.read(updaterFile), previous);
    // Hidden files are listed too, so a leftover temporary file beside the updater would fail
    // this.
    EXPECT_EQ(QDir(data.folder().root + "out").entryList(QDir::Files | QDir::Hidden),
              QStringList({"Tesk_updater.exe"}));
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, WriteEffectsFailure, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A record that slipped past the catalogue's name rule: the list would carry
// its module as a group marker. The image writer refuses the name, and the
// message says so before any file is touched.
TEST(WriteEffectsCheck, ModuleNamedLikeAListMarkerIsRefused) {
    // Follows the failure fixture's steps by hand because the name is patched into the loaded
    // record, not into the catalogue.
    BuilderData data;
    const QList<int> keys = oneModule(data);
    ASSERT_TRUE(data.writeCatalog());
    data.writeTemplate(ModelQ2);
    const QByteArray previous = "the updater written last time";
    ASSERT_TRUE(data.write(updaterFile, previous));
    BuilderData::Loaded loaded = data.load(keys);
    // Copying the content under the new name means the file opens, so only the name check can
    // refuse it.
    ASSERT_TRUE(data.write("effects/>>>", data.read("effects/COMP.TDL")));
    loaded.effects[0].fileName = ">>>";

    const WriteOutcome outcome =
        writeEffects(loaded.effects, loaded.drumSamples, {ModelQ2, false, data.folder()});
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->text(), "The flash image is damaged and was not written: "
                                       "\">>>\": not an 8.3 name of letters, digits, '_' and "
                                       "'-'");
    EXPECT_EQ(data.read(updaterFile), previous);
    EXPECT_EQ(QDir(data.folder().root + "out").entryList(QDir::Files | QDir::Hidden),
              QStringList({"Tesk_updater.exe"}));
}

// Q2 folder with one COMP.TDL module for tests that break the out folder instead of the inputs.
class WriteEffectsOutput : public ::testing::Test {
protected:
    void SetUp() override {
        keys = oneModule(data);
        ASSERT_TRUE(data.writeCatalog());
        data.writeTemplate(ModelQ2);
    }
    // Loads the selection on each call and writes for Q2 without drums.
    WriteOutcome write() {
        const BuilderData::Loaded loaded = data.load(keys);
        return writeEffects(loaded.effects, loaded.drumSamples, {ModelQ2, false, data.folder()});
    }
    BuilderData data;
    QList<int> keys;
};

TEST_F(WriteEffectsOutput, AMissingOutFolderIsNotCreated) {
    QDir(data.folder().root + "out").removeRecursively();
    const WriteOutcome outcome = write();
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->text(), "Cannot open file: Tesk_updater.exe");
    // The failed write leaves the folder absent rather than making it.
    EXPECT_FALSE(QFileInfo::exists(data.folder().root + "out"));
}

TEST_F(WriteEffectsOutput, AnOutputThatCannotBeReplacedStaysAsItWas) {
    // A folder in the output's place cannot be renamed over.
    QDir(data.folder().root).mkpath("out/Tesk_updater.exe/kept");
    const WriteOutcome outcome = write();
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->text(), "Cannot open file: Tesk_updater.exe");
    // The blocking folder and its contents survive the failed replace.
    EXPECT_TRUE(QFileInfo(data.folder().root + "out/Tesk_updater.exe/kept").isDir());
    EXPECT_EQ(QDir(data.folder().root + "out")
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"Tesk_updater.exe"}));
}

} // namespace
