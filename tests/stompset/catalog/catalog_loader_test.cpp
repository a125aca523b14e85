/*
 * Tests how the effect catalogue and the drum samples are loaded from a data folder that
 * CatalogWriter lays out. Each test writes catalogue lines and module files, calls
 * loadEffectCatalog or loadDrumSamples on that folder, and checks three things: the records kept,
 * their sizes and block counts, and the names reported. A record whose file is simply absent is
 * kept with zero size, and its bare name goes to unopenedFiles. A line the loader refuses goes to
 * skippedLines with a reason template, left with its %1 unfilled, beside the offending name.
 */
#include "catalog/catalog_loader.h"
#include "catalog/drum_samples.h"
#include "catalog/module_file.h"
#include "catalog_writer.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The loaders look for effects_settings.csv, effects/ and drums/ under this root, which is why the
// tests write to files/... below the writer's path.
DataFolder folderOf(const CatalogWriter& writer) {
    DataFolder folder;
    folder.root = writer.path() + QStringLiteral("/files/");
    return folder;
}

} // namespace

// A size becomes whole 4090-byte blocks, rounded up. For example, 22933 is 5 full blocks plus 2483
// bytes, so 6. Zero and negative sizes take no blocks.
TEST(BlockRule, CountsWholeBlocksOf4090Bytes) {
    const struct {
        qint64 size;
        qint64 blocks;
    } cases[] = {
        {0, 0},
        {-1, 0},
        {1, 1},
        {4090, 1},
        {4091, 2},
        {8180, 2},
        {8181, 3},
        {22933, 6},
        {14571, 4},
        // Past 32 bits the count stays exact instead of wrapping to 1.
        {4090 * ((qint64(1) << 32) + 1), (qint64(1) << 32) + 1},
        {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max() / 4090 + 1}};
    for (const auto& c : cases)
        EXPECT_EQ(blocksForFileSize(c.size), c.blocks) << c.size;
}

// All four pairs of line ending and final-newline flag must give the same two records. The
// Cyrillic name checks that the text round-trips through the file intact.
TEST(CatalogLoader, LineEndingsGiveOneRecordPerDataLine) {
    const struct {
        const char* lineEnd;
        bool finalLineEnd;
    } cases[] = {{"\n", true}, {"\n", false}, {"\r\n", true}, {"\r\n", false}};
    for (const auto& c : cases) {
        CatalogWriter writer;
        CatalogWriter::Effect effect;
        effect.name = QStringLiteral("Эхо");
        writer.addEffect(effect);
        effect.name = QStringLiteral("Last");
        effect.type = 0x0B;
        writer.addEffect(effect);
        ASSERT_TRUE(writer.writeCatalog(c.lineEnd, c.finalLineEnd));
        const CatalogLoad load = loadEffectCatalog(folderOf(writer));
        ASSERT_TRUE(load.catalogOpened);
        ASSERT_EQ(load.effects.size(), 2) << c.lineEnd << c.finalLineEnd;
        // The test sets only the name and type, so the description and the Q2 mark checked here
        // come from the writer's defaults.
        EXPECT_EQ(load.effects[0].name, QStringLiteral("Эхо"));
        EXPECT_EQ(load.effects[0].descriptionRussian, QStringLiteral("Русский 1"));
        // Keys count up from 1 in the order effects are added.
        EXPECT_EQ(load.effects[1].key, 2);
        EXPECT_EQ(load.effects[1].type, 0x0B);
        EXPECT_EQ(load.effects[1].availability[ColumnQ2], QStringLiteral("Q2"));
        EXPECT_TRUE(load.unopenedFiles.isEmpty());
    }
}

// A catalogue with only its header opens and yields no records. Once the file is gone,
// catalogOpened is false, and the catalogue itself is not listed as an unopened module.
TEST(CatalogLoader, HeaderOnlyAndMissingCatalogue) {
    CatalogWriter writer;
    ASSERT_TRUE(writer.writeCatalog());
    CatalogLoad load = loadEffectCatalog(folderOf(writer));
    EXPECT_TRUE(load.catalogOpened);
    EXPECT_TRUE(load.effects.isEmpty());

    QFile::remove(writer.path() + QStringLiteral("/files/effects_settings.csv"));
    load = loadEffectCatalog(folderOf(writer));
    EXPECT_FALSE(load.catalogOpened);
    EXPECT_TRUE(load.effects.isEmpty());
    EXPECT_TRUE(load.unopenedFiles.isEmpty());
}

TEST(CatalogLoader, SizesModulesAndBassVariantsByTheBlockRule) {
    CatalogWriter writer;
    for (qint64 size : {4090, 4091, 8180}) {
        CatalogWriter::Effect effect;
        effect.size = size;
        writer.addEffect(effect);
    }
    CatalogWriter::Effect bass;
    bass.type = 0x05;
    bass.size = 3 * 4090;
    bass.bassSize = 5 * 4090 - 1;
    writer.addEffect(bass);
    CatalogWriter::Effect notBass; // a bass file name on another type is never looked at
    notBass.type = 0x03;
    notBass.bassFileName = QStringLiteral("MISSING.TDL");
    writer.addEffect(notBass);
    ASSERT_TRUE(writer.writeCatalog());

    const CatalogLoad load = loadEffectCatalog(folderOf(writer));
    ASSERT_EQ(load.effects.size(), 5);
    // Records follow catalogue order. The 0x05 bass record's own module is 3 × 4090 bytes, so
    // three blocks. The last record, type 0x03, has a default-sized module of one block.
    const int blocks[] = {1, 2, 2, 3, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(load.effects[i].blocks, blocks[i]) << i;
    EXPECT_EQ(load.effects[1].fileSize, 4091);
    // The bass variant keeps its exact size: 5 × 4090 − 1 = 20449 bytes still rounds up to five
    // blocks.
    EXPECT_EQ(load.effects[3].bassFileSize, 5 * 4090 - 1);
    EXPECT_EQ(load.effects[3].bassBlocks, 5);
    // Type 0x03 takes no bass variant, so MISSING.TDL is neither sized nor reported.
    EXPECT_EQ(load.effects[4].bassBlocks, 0);
    EXPECT_TRUE(load.unopenedFiles.isEmpty());
}

// A size of -1 makes the writer leave the module unwritten. Both records stay loaded. Their
// missing files are zeroed and named without folder, in catalogue order. The second record's main
// module still counts its two blocks.
TEST(CatalogLoader, MissingFilesAreNamedBareAndRecordsKept) {
    CatalogWriter writer;
    CatalogWriter::Effect missing;
    missing.size = -1;
    missing.fileName = QStringLiteral("GONE.TDL");
    writer.addEffect(missing);
    CatalogWriter::Effect bassMissing;
    bassMissing.type = 0x14;
    bassMissing.size = 2 * 4090;
    bassMissing.bassFileName = QStringLiteral("B_GONE.TDL");
    writer.addEffect(bassMissing);
    ASSERT_TRUE(writer.writeCatalog());

    const CatalogLoad load = loadEffectCatalog(folderOf(writer));
    ASSERT_EQ(load.effects.size(), 2);
    EXPECT_EQ(load.unopenedFiles, QStringList({"GONE.TDL", "B_GONE.TDL"}));
    EXPECT_EQ(load.effects[0].fileSize, 0);
    EXPECT_EQ(load.effects[0].blocks, 0);
    EXPECT_EQ(load.effects[1].blocks, 2);
    EXPECT_EQ(load.effects[1].bassFileSize, 0);
    EXPECT_EQ(load.effects[1].bassBlocks, 0);
}

// A name that could never be written is a skipped line that says why, and
// nothing outside the data folder is opened on its account.
TEST(CatalogLoader, NamesOutsideTheDataFolderAreNeverOpened) {
    // SECRET.TDL sits one level above effects/, so any traversal that got through would find and
    // size it. LONGNAME_13.TDL does exist in effects/, so its refusal can only come from its
    // length.
    CatalogWriter writer;
    // A real file one level up that a crafted name would reach.
    ASSERT_TRUE(
        CatalogWriter::writeFileOfSize(writer.path() + QStringLiteral("/files/SECRET.TDL"), 9000));
    ASSERT_TRUE(CatalogWriter::writeFileOfSize(writer.path() + QStringLiteral("/files/effects/") +
                                                   QStringLiteral("LONGNAME_13.TDL"),
                                               9000));
    // The offending name travels in SkippedLine::fileName, not in the reason.
    const char* outside = "its module name \"%1\" names a file outside its folder";
    const struct {
        const char* name;
        const char* reason; // nullptr: loaded, and named as unopened
    } cases[] = {
        {"../SECRET.TDL", outside},
        {"PX-20/../../SECRET.TDL", outside},
        {"..\\SECRET.TDL", outside},
        {"LONGNAME_13.TDL", "its module name \"%1\" is longer than the 12 bytes the pedal keeps"},
        {"", "its module name is empty"},
        {"PX-20", nullptr}};
    for (const auto& c : cases) {
        CatalogWriter::Effect effect;
        effect.size = -1;
        effect.fileName = QString::fromUtf8(c.name);
        writer.addEffect(effect);
    }
    CatalogWriter::Effect bass; // the bass variant's name counts as well
    bass.type = 0x05;
    // The slash alone makes this name unsafe, and the whole record is dropped, not just its bass
    // variant.
    bass.bassFileName = QStringLiteral("PX-20/B.TDL");
    writer.addEffect(bass);
    ASSERT_TRUE(writer.writeCatalog());
    const CatalogLoad load = loadEffectCatalog(folderOf(writer));
    // Only PX-20 passes the name checks. Its size was -1, so it is kept with zero blocks and
    // reported unopened.
    ASSERT_EQ(load.effects.size(), 1);
    EXPECT_EQ(load.effects[0].fileName, QStringLiteral("PX-20"));
    EXPECT_EQ(load.effects[0].blocks, 0);
    EXPECT_EQ(load.unopenedFiles, QStringList("PX-20"));
    // Skipped lines compare as (name, reason) pairs in catalogue order. The empty name comes back
    // as a null QString, which is why c.name[0] is tested below.
    std::vector<std::pair<QString, QString>> skipped;
    for (const SkippedLine& line : load.skippedLines)
        skipped.emplace_back(line.fileName, QString::fromUtf8(line.reason));
    std::vector<std::pair<QString, QString>> expected;
    for (const auto& c : cases)
        if (c.reason)
            expected.emplace_back(c.name[0] ? QString::fromUtf8(c.name) : QString(),
                                  QString::fromUtf8(c.reason));
    expected.emplace_back(QStringLiteral("PX-20/B.TDL"), QString::fromUtf8(outside));
    EXPECT_EQ(skipped, expected);
}

// A module name must fit 12 bytes of UTF-8 and be neither a path nor "..". 160_COMP.TDL fills the
// field exactly and 1600_COMP.TDL is one byte over. The Cyrillic name is twelve characters, but
// its Cyrillic letters take two bytes each.
TEST(ModuleFileName, FitsTheDirectoryNameField) {
    EXPECT_TRUE(isSafeModuleFileName(QStringLiteral("160_COMP.TDL"))); // 12 bytes
    EXPECT_TRUE(isSafeModuleFileName(QStringLiteral("B_GEQ.TDL")));
    EXPECT_FALSE(isSafeModuleFileName(QStringLiteral("1600_COMP.TDL")));
    EXPECT_FALSE(isSafeModuleFileName(QStringLiteral("ЭХО_ABCD.TDL"))); // 16 UTF-8 bytes
    EXPECT_FALSE(isSafeModuleFileName(QStringLiteral("a/b")));
    EXPECT_FALSE(isSafeModuleFileName(QStringLiteral("..")));
}

// parseCatalogLine splits one UTF-8 line on ';' into a record and returns null, or a fault reason.
// The key must be wholly decimal and the type hexadecimal, with or without 0x, so "12a" and empty
// fields fail. Text fields keep their blanks.
TEST(CatalogLine, FieldsAreVerbatimAndBadNumbersAreFaults) {
    const char* const badKey = "its key is not a decimal number";
    const char* const badType = "its type is not a hexadecimal number";
    const struct {
        const char* key;
        const char* type;
        int expectedKey;
        int expectedType;
        const char* fault;
    } cases[] = {{"7", "14", 7, 0x14, nullptr},
                 {"9", "B", 9, 0x0B, nullptr},
                 {"500", "0x16", 500, 0x16, nullptr},
                 {"x", "B", 0, 0, badKey},
                 {"", "0B", 0, 0, badKey},
                 {"12a", "1", 0, 0, badKey},
                 {"3", "zz", 0, 0, badType},
                 {"2", "", 0, 0, badType}};
    for (const auto& c : cases) {
        // Field 0 holds the key and field 12 the type. Fields 4 to 8 hold the availability marks:
        // "PX-10 " with a trailing blank, lower-case q1p, and exact Q2P.
        const QString line = QStringLiteral("%1;Name;F.TDL;;PX-10 ;;;q1p;Q2P; en ;ru;T;%2;z")
                                 .arg(QLatin1String(c.key), QLatin1String(c.type));
        EffectRecord record;
        const char* fault = parseCatalogLine(line.toUtf8(), record);
        EXPECT_STREQ(fault, c.fault) << c.key << ' ' << c.type;
        if (fault)
            continue;
        EXPECT_EQ(record.key, c.expectedKey) << c.key;
        EXPECT_EQ(record.type, c.expectedType) << c.type;
        EXPECT_EQ(record.descriptionEnglish, QStringLiteral(" en "));
        EXPECT_FALSE(isAvailableOn(record, ModelPx10)); // trailing blank
        EXPECT_FALSE(isAvailableOn(record, ModelQ1));   // lower case
        EXPECT_TRUE(isAvailableOn(record, ModelQ2));
        EXPECT_FALSE(record.selected);
    }
}

// A good key-1 record is followed by lines that each fail a different check, then a valid key-500
// line. Loading carries on past each fault, and the first use of a key wins. A line of blanks is
// reported as short rather than passed over.
TEST(CatalogLoader, DamagedLinesAreSkippedWithTheirLineNumbersAndReasons) {
    CatalogWriter writer;
    writer.addEffect({});
    // addLine returns the catalogue line number the text lands on, which the reports must match.
    const int shortLine = writer.addLine(QStringLiteral("2;Only a name"));
    const int nulLine = writer.addLine(QStringLiteral("3;Na") + QChar(0) +
                                       QStringLiteral("me;E3.TDL;;PX-10;;;;;e;r;T;1;x"));
    const int duplicate = writer.addLine(QStringLiteral("1;Again;E1.TDL;;PX-10;;;;;e;r;T;1;x"));
    const int blank = writer.addLine(QStringLiteral("   "));
    writer.addLine(QStringLiteral("500;Late;E1.TDL;;PX-10;;;;;e;r;T;1;x"));
    ASSERT_TRUE(writer.writeCatalog());

    const CatalogLoad load = loadEffectCatalog(folderOf(writer));
    ASSERT_EQ(load.effects.size(), 2);
    EXPECT_EQ(load.effects[1].key, 500);
    EXPECT_TRUE(load.unopenedFiles.isEmpty());
    const QList<std::pair<int, QString>> expected = {
        {shortLine, "it has fewer than 14 fields"},
        {nulLine, "it holds a NUL character"},
        {duplicate, "its key is used by an earlier line"},
        {blank, "it has fewer than 14 fields"}};
    QList<std::pair<int, QString>> skipped;
    for (const SkippedLine& line : load.skippedLines)
        skipped.append({line.line, QString::fromLatin1(line.reason)});
    EXPECT_EQ(skipped, expected);
}

// drumSampleNames fixes both the order and the count of samples. With every file removed, each
// sample is still listed with zero blocks and named unopened in that order. Samples of 100 bytes
// take one block each, 24 in all.
TEST(DrumSamples, SizedInOrderAndMissingOnesReserveNothing) {
    CatalogWriter writer;
    EXPECT_EQ(drumSampleNames().size(), drumSampleCount);
    for (const QString& name : drumSampleNames())
        QFile::remove(writer.path() + QStringLiteral("/files/drums/") + name);
    DrumSamplesLoad load = loadDrumSamples(folderOf(writer));
    EXPECT_EQ(load.unopenedFiles, drumSampleNames());
    EXPECT_EQ(load.totalBlocks, 0);
    ASSERT_EQ(load.samples.size(), drumSampleCount);

    writer.writeDrumSamples(100);
    load = loadDrumSamples(folderOf(writer));
    EXPECT_TRUE(load.unopenedFiles.isEmpty());
    EXPECT_EQ(load.totalBlocks, 24);

    // A missing sample keeps its slot, as Clap.raw at index 0 shows, so indexes into samples stay
    // stable.
    ASSERT_TRUE(CatalogWriter::writeFileOfSize(
        writer.path() + QStringLiteral("/files/drums/Ride.raw"), 4091));
    QFile::remove(writer.path() + QStringLiteral("/files/drums/Clap.raw"));
    load = loadDrumSamples(folderOf(writer));
    EXPECT_EQ(load.unopenedFiles, QStringList{"Clap.raw"});
    EXPECT_EQ(load.samples[0].fileName, QStringLiteral("Clap.raw"));
    EXPECT_EQ(load.samples[0].blocks, 0);
    EXPECT_EQ(load.samples[11].fileName, QStringLiteral("Ride.raw"));
    EXPECT_EQ(load.samples[11].blocks, 2);
    EXPECT_EQ(load.samples[23].fileName, QStringLiteral("TomL.raw"));
    EXPECT_EQ(load.totalBlocks, 24); // one sample fewer, one block more
}

// A module called like a group marker would end the pedal's effect list early:
// its record is left out, with its line named, and the others keep their keys.
TEST(CatalogLoader, ModulesTheEffectListCannotNameAreLeftOut) {
    CatalogWriter writer;
    const QStringList names = {"COMP.TDL", ">>>", "<<<", "<<<A"};
    for (const QString& name : names) {
        CatalogWriter::Effect effect;
        effect.fileName = name;
        writer.addEffect(effect);
    }
    CatalogWriter::Effect bass;
    bass.type = 0x14;
    bass.bassFileName = QStringLiteral(">>>");
    bass.bassSize = 4090;
    writer.addEffect(bass);
    ASSERT_TRUE(writer.writeCatalog());

    const CatalogLoad load = loadEffectCatalog(folderOf(writer));
    ASSERT_EQ(load.effects.size(), 2);
    EXPECT_EQ(load.effects[0].key, 1);
    EXPECT_EQ(load.effects[1].key, 4);
    std::vector<std::pair<int, QString>> skipped;
    for (const SkippedLine& line : load.skippedLines) {
        EXPECT_STREQ(line.reason, "its module name \"%1\" cannot stand in the pedal's effect list");
        skipped.emplace_back(line.line, line.fileName);
    }
    EXPECT_EQ(skipped, (std::vector<std::pair<int, QString>>{{3, ">>>"}, {4, "<<<"}, {6, ">>>"}}));
    EXPECT_TRUE(load.unopenedFiles.isEmpty());
}

// The image holds each common library once, so a record that names one as its
// module would be written once but counted again on the gauge.
TEST(CatalogLoader, ModulesNamedAsACommonLibraryAreLeftOut) {
    // addEffectOfBlocks writes a record with a module of the given number of blocks and returns
    // its key. Library names match regardless of case. A bass variant named after a library drops
    // its record just as a main module would, and the name is reported as written.
    CatalogWriter writer;
    const int kept = writer.addEffectOfBlocks(1);
    const struct {
        const char* file;
        const char* bassFile;
    } cases[] = {{"CMN_DRV.TDL", nullptr},
                 {"cmn_bass.tdl", nullptr},
                 {"B_OWN.TDL", "CMN_BASS.TDL"},
                 {"OWN.TDL", "CMN_DRV.TDL"}};
    for (const auto& c : cases) {
        CatalogWriter::Effect effect;
        effect.fileName = c.file;
        if (c.bassFile) {
            effect.type = 0x14;
            effect.bassFileName = c.bassFile;
            effect.bassSize = 4090;
        }
        writer.addEffect(effect);
    }
    ASSERT_TRUE(writer.writeCatalog());

    const CatalogLoad load = loadEffectCatalog(folderOf(writer));
    ASSERT_EQ(load.effects.size(), 1);
    EXPECT_EQ(load.effects[0].key, kept);
    std::vector<std::pair<int, QString>> skipped;
    for (const SkippedLine& line : load.skippedLines) {
        EXPECT_STREQ(line.reason, "its module name \"%1\" is that of a common library");
        skipped.emplace_back(line.line, line.fileName);
    }
    EXPECT_EQ(
        skipped,
        (std::vector<std::pair<int, QString>>{
            {3, "CMN_DRV.TDL"}, {4, "cmn_bass.tdl"}, {5, "CMN_BASS.TDL"}, {6, "CMN_DRV.TDL"}}));
}
