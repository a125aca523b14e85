/*
 * Runs whole writes from a data folder to the output updater and reads the image back as the pedal
 * would see it. The WriteEffects fixture loads the keys, writes, requires no failure and the
 * expected output path, then keeps the updater bytes and the extracted image for byte-level
 * checks. The tests cover block layout and lengths, common and bass libraries, drum samples,
 * category rewrites, the exact capacity and directory limits, and replacement of an earlier
 * output.
 */
#include "builder/updater_template.h"
#include "builder/updater_writer.h"
#include "builder/write_effects.h"
#include "builder_data.h"
#include "image_read_back.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>

// Whole writes from a data folder to the output updater, read back through the
// image reader as the pedal would get them.
namespace {

// "none" for no message lets EXPECT_EQ print the refusal text when a write fails.
QString describe(const std::optional<BuilderMessage>& message) {
    return message ? QStringLiteral("%1|%2").arg(message->title(), message->text())
                   : QStringLiteral("none");
}

// True when bytes from index from up to but excluding to all hold 0xFF, the erased value.
bool allErased(const flashfs::Bytes& image, size_t from, size_t to) {
    return std::all_of(image.begin() + from, image.begin() + to,
                       [](uint8_t b) { return b == 0xFF; });
}

class WriteEffects : public ::testing::Test {
protected:
    // Writes for the keys and returns the image read back from the output updater.
    ReadBack write(const QList<int>& keys, ModelIndex model, bool drums = true) {
        const BuilderData::Loaded loaded = data.load(keys);
        const WriteOutcome outcome =
            writeEffects(loaded.effects, loaded.drumSamples, {model, drums, data.folder()});
        EXPECT_EQ(describe(outcome.failure), QStringLiteral("none"));
        EXPECT_EQ(outcome.updaterPath, updaterOutputPath(data.folder()));
        updater = data.read(updaterFile);
        image = imageInUpdater(updater, model);
        ReadBack readBack = readBackImage(image);
        EXPECT_EQ(readBack.error, QString());
        return readBack;
    }

    QByteArray module(const QString& name) const { return data.read("effects/" + name); }

    BuilderData data;
    QByteArray updater;
    flashfs::Bytes image;
};

TEST_F(WriteEffects, OneModuleOnPx30LeavesTheTemplateAroundAFreshImage) {
    const int comp = data.addModule("COMP.TDL", 0x01, 11295);
    ASSERT_TRUE(data.writeCatalog());
    data.writeTemplate(ModelPx30);
    const ReadBack readBack = write({comp}, ModelPx30);

    // The output must keep the template's size and every byte before the image.
    const QByteArray templ = data.read("source/TESK PX-30.ex_");
    ASSERT_EQ(updater.size(), templ.size());
    const int offset = 0x13F228, size = 0x2C7000;
    EXPECT_EQ(updater.left(offset), templ.left(offset));
    // Beyond the image only the image's checksum entry differs.
    const qint64 field = checkTemplate(templ, ModelPx30, QString()).place.checksumOffset;
    ASSERT_GT(field, offset + size);
    QByteArray restored = updater;
    // Putting the template's four checksum bytes back makes the tail after the image comparable as
    // a whole.
    restored.replace(int(field), 4, templ.mid(field, 4));
    EXPECT_EQ(restored.mid(offset + size), templ.mid(offset + size));

    EXPECT_EQ(flashfs::Bytes(image.begin(), image.begin() + 10),
              (flashfs::Bytes{0x55, 0xAA, 0x00, 0x01, 0x04, 0x00, 0xC8, 0x00, 0xC7, 0x02}));
    EXPECT_EQ(flashfs::Bytes(image.begin() + 0x3000, image.begin() + 0x3008),
              (flashfs::Bytes{0x01, 0xA5, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(readBack.layout(), QStringList({"COMP.TDL@3", "FLST_SEQ.TDT@1"}));
    EXPECT_EQ(readBack.content("COMP.TDL"), module("COMP.TDL"));
    // The effect list is always block 1 and its content is checked only by size here.
    EXPECT_EQ(readBack.content("FLST_SEQ.TDT").size(), 4108);
    // Lengths of the module's three blocks: 4090, 4090, 3115.
    for (auto [block, length] : {std::pair{3, 4090}, {4, 4090}, {5, 3115}})
        EXPECT_EQ(flashfs::getU16(&image[flashfs::blockOffset(block) + 4]), length);
    EXPECT_TRUE(allErased(image, 0x5000, 0xB000)); // slots 1 to 3
    // Everything after the module's last block, block 5, is erased.
    EXPECT_TRUE(allErased(image, flashfs::blockOffset(6), image.size()));
    EXPECT_EQ(readBack.effectListGroups(), QStringList({"00:", "01:COMP.TDL"}));
    // The written updater is executable for its owner.
    EXPECT_TRUE(QFileInfo(data.folder().root + updaterFile).permission(QFile::ExeOwner));
}

TEST_F(WriteEffects, BassModelTakesTheBassVariantAfterTheCommonBassLibrary) {
    const int bass = data.addModule("BAMP.TDL", 0x05, 9000, "B_BAMP.TDL", 12000);
    ASSERT_TRUE(data.writeCatalog());
    data.writeTemplate(ModelPx20);
    data.writeTemplate(ModelPx10);

    const ReadBack px20 = write({bass}, ModelPx20);
    // CMN_BASS takes blocks 3 to 6, and the 12000-byte variant follows at 7.
    EXPECT_EQ(px20.layout(), QStringList({"CMN_BASS.TDL@3", "B_BAMP.TDL@7", "FLST_SEQ.TDT@1"}));
    EXPECT_EQ(px20.content("CMN_BASS.TDL"), data.read("effects/PX-20/CMN_BASS.TDL"));
    EXPECT_EQ(px20.content("B_BAMP.TDL"), data.read("effects/PX-20/B_BAMP.TDL"));
    EXPECT_EQ(px20.effectListGroups(), QStringList({"00:", "05:B_BAMP.TDL"}));

    const ReadBack px10 = write({bass}, ModelPx10);
    // PX-10 writes the base module itself, with no common bass library.
    EXPECT_EQ(px10.layout(), QStringList({"BAMP.TDL@3", "FLST_SEQ.TDT@1"}));
    EXPECT_EQ(px10.content("BAMP.TDL"), module("BAMP.TDL"));
}

TEST_F(WriteEffects, DriveAndAmpShareOneCommonDriveLibraryAheadOfTheModules) {
    const int comp = data.addModule("COMP.TDL", 0x01, 5000);
    const int drive = data.addModule("OD.TDL", 0x03, 4090);
    const int amp = data.addModule("AMP.TDL", 0x04, 8181);
    ASSERT_TRUE(data.writeCatalog());
    data.writeTemplate(ModelQ1);
    const ReadBack readBack = write({comp, drive, amp}, ModelQ1, false);
    // CMN_DRV takes blocks 3 to 8, COMP 5000 bytes at 9 and 10, OD one block at 11, and AMP at 12;
    // one byte past two blocks, 8181 needs 3.
    EXPECT_EQ(readBack.layout(), QStringList({"CMN_DRV.TDL@3", "COMP.TDL@9", "OD.TDL@11",
                                              "AMP.TDL@12", "FLST_SEQ.TDT@1"}));
    EXPECT_EQ(readBack.content("CMN_DRV.TDL"), data.read("effects/CMN_DRV.TDL"));
    EXPECT_EQ(readBack.content("AMP.TDL"), module("AMP.TDL"));
    // A module of exactly one block's payload fills its block.
    EXPECT_EQ(flashfs::getU16(&image[flashfs::blockOffset(11) + 4]), 4090);
    EXPECT_EQ(readBack.effectListGroups(),
              QStringList({"00:", "01:COMP.TDL", "03:OD.TDL", "04:AMP.TDL"}));
}

TEST_F(WriteEffects, DrumSamplesLeadOnQ2OnlyWhenChosen) {
    const int reverb = data.addModule("HALL.TDL", 0x09, 7000);
    ASSERT_TRUE(data.writeCatalog());
    data.writeDrumSamples(5000); // two blocks each
    data.writeTemplate(ModelQ2);
    data.writeTemplate(ModelPx30);

    const ReadBack withDrums = write({reverb}, ModelQ2, true);
    QStringList expected;
    for (int i = 0; i < drumSampleCount; ++i)
        expected << QStringLiteral("%1@%2").arg(drumSampleNames()[i]).arg(3 + 2 * i);
    expected << "HALL.TDL@51"
             << "FLST_SEQ.TDT@1";
    EXPECT_EQ(withDrums.layout(), expected);
    EXPECT_EQ(withDrums.content("TomL.raw"), data.read("drums/TomL.raw"));

    EXPECT_EQ(write({reverb}, ModelQ2, false).layout(),
              QStringList({"HALL.TDL@3", "FLST_SEQ.TDT@1"}));
    // The PX family carries no drums whatever the box says.
    EXPECT_EQ(write({reverb}, ModelPx30, true).layout(),
              QStringList({"HALL.TDL@3", "FLST_SEQ.TDT@1"}));
}

TEST_F(WriteEffects, BassDrivesTakeThePxCategoryOnPx10AndPx30Only) {
    const int drive14 = data.addModule("BDRV.TDL", 0x14, 6000, "B_BDRV.TDL", 6000);
    const int drive16 = data.addModule("BFUZ.TDL", 0x16, 6000, "B_BFUZ.TDL", 6000);
    ASSERT_TRUE(data.writeCatalog());
    data.writeTemplates();
    const QByteArray before14 = module("BDRV.TDL"), before16 = module("BFUZ.TDL");

    struct Case {
        ModelIndex model;
        char category14, category16;
        QString groups;
    };
    // Category 0x14 becomes 0x0C and 0x16 becomes 0x0D on PX-10 and PX-30; Q1 keeps the originals.
    for (const Case& c : {Case{ModelPx10, 0x0C, 0x0D, "0c:BDRV.TDL|0d:BFUZ.TDL"},
                          Case{ModelPx30, 0x0C, 0x0D, "0c:BDRV.TDL|0d:BFUZ.TDL"},
                          Case{ModelQ1, 0x14, 0x16, "14:BDRV.TDL|16:BFUZ.TDL"}}) {
        SCOPED_TRACE(modelName(c.model).toStdString());
        const ReadBack readBack = write({drive14, drive16}, c.model);
        QByteArray expected14 = before14, expected16 = before16;
        // Offset 0x3C is the byte the image copy carries as the module's category.
        expected14[0x3C] = c.category14;
        expected16[0x3C] = c.category16;
        EXPECT_EQ(readBack.content("BDRV.TDL"), expected14);
        EXPECT_EQ(readBack.content("BFUZ.TDL"), expected16);
        EXPECT_EQ(readBack.effectListGroups().mid(1).join('|'), c.groups);
    }
    // The bass model's own variants are written as they are.
    const ReadBack px20 = write({drive14, drive16}, ModelPx20);
    EXPECT_EQ(px20.content("B_BDRV.TDL"), data.read("effects/PX-20/B_BDRV.TDL"));
    // PX-20's bass variants list under the same 0c and 0d groups.
    EXPECT_EQ(px20.effectListGroups().mid(1).join('|'), "0c:B_BDRV.TDL|0d:B_BFUZ.TDL");
    // The files on disk stay as they were.
    EXPECT_EQ(module("BDRV.TDL"), before14);
    EXPECT_EQ(module("BFUZ.TDL"), before16);
}

TEST_F(WriteEffects, AnExactlyFullImageEndsAtTheLastDataBlock) {
    const int big = data.addModule("BIG.TDL", 0x01, 600 * 4090);
    const int pxRest = data.addModule("PXREST.TDL", 0x02, 98 * 4090);
    const int qRest = data.addModule("QREST.TDL", 0x02, 152 * 4090 - 17);
    ASSERT_TRUE(data.writeCatalog());
    data.writeDrumSamples(4000); // 24 blocks in all: the Q capacity becomes 752
    data.writeTemplate(ModelPx10);
    data.writeTemplate(ModelQ2P);

    const ReadBack px = write({big, pxRest}, ModelPx10);
    // 600 + 98 blocks fill blocks 3 to 700 exactly.
    EXPECT_EQ(px.layout(), QStringList({"BIG.TDL@3", "PXREST.TDL@603", "FLST_SEQ.TDT@1"}));
    EXPECT_EQ(px.lastUsedBlock(), 700);
    EXPECT_EQ(px.content("PXREST.TDL"), module("PXREST.TDL"));
    EXPECT_EQ(flashfs::getU16(&image[flashfs::blockOffset(700) + 4]), 4090);

    const ReadBack q = write({big, qRest}, ModelQ2P, true);
    EXPECT_EQ(q.lastUsedBlock(), 778);
    // Drums take blocks 3 to 26, BIG 27 to 626 and QREST 627 to 778; 17 bytes short of 152 blocks
    // still needs 152, so 600 + 152 meets the 752 left.
    EXPECT_EQ(q.layout().mid(24), QStringList({"BIG.TDL@27", "QREST.TDL@627", "FLST_SEQ.TDT@1"}));
    EXPECT_EQ(q.content("QREST.TDL"), module("QREST.TDL"));
    // Every file, the drum samples included, sits in an unbroken run of blocks.
    for (const ReadBackFile& file : q.files)
        EXPECT_TRUE(file.consecutive) << file.name.toStdString();
}

TEST_F(WriteEffects, AModuleGrownSinceLoadingIsWrittenAtItsRecordedSize) {
    const int comp = data.addModule("COMP.TDL", 0x01, 5000);
    ASSERT_TRUE(data.writeCatalog());
    data.writeTemplate(ModelQ2);
    const BuilderData::Loaded loaded = data.load({comp});
    const QByteArray recorded = module("COMP.TDL");
    data.write("effects/COMP.TDL", recorded + QByteArray(9000, 'x'));
    ASSERT_FALSE(
        writeEffects(loaded.effects, loaded.drumSamples, {ModelQ2, false, data.folder()}).failure);
    // Only the 5000 bytes recorded at load go into the image; the appended bytes are ignored.
    EXPECT_EQ(readBackImage(imageInUpdater(data.read(updaterFile), ModelQ2)).content("COMP.TDL"),
              recorded);
}

TEST_F(WriteEffects, ThePreviousOutputIsReplacedWhole) {
    const int comp = data.addModule("COMP.TDL", 0x01, 5000);
    ASSERT_TRUE(data.writeCatalog());
    data.writeTemplate(ModelQ1P);
    // A 9 MiB output with no execute bits stands in the updater's place.
    ASSERT_TRUE(data.write(updaterFile, QByteArray(9 * 1024 * 1024, 'p')));
    QFile::setPermissions(data.folder().root + updaterFile,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    write({comp}, ModelQ1P);
    // The new file has the template's size, so nothing of the larger old file remains.
    EXPECT_EQ(updater.size(), data.read("source/TESK Q1P.ex_").size());
    const QFileInfo output(data.folder().root + updaterFile);
    EXPECT_TRUE(output.permission(QFile::ExeOwner | QFile::ExeGroup));
    EXPECT_EQ(QDir(data.folder().root + "out").entryList(QDir::Files | QDir::Hidden),
              QStringList({"Tesk_updater.exe"}));
}

TEST_F(WriteEffects, TheDirectoryTakes255FilesBesideTheList) {
    data.addSmallModules(255);
    ASSERT_TRUE(data.writeCatalog());
    data.writeTemplate(ModelPx30);
    QList<int> keys;
    for (int key = 1; key <= 255; ++key)
        keys << key;
    const ReadBack readBack = write(keys, ModelPx30);
    // 255 modules plus the effect list make 256 entries.
    ASSERT_EQ(readBack.files.size(), 256u);
    EXPECT_EQ(readBack.layout().back(), "FLST_SEQ.TDT@1");
    // The 255th module sits at 3 + 254 = 257, each small module taking one block.
    EXPECT_EQ(readBack.layout()[254], "M254.TDL@257");
}

} // namespace
