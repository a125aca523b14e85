/*
 * Runs each kind of file through the module, bass-variant and drum-sample loaders as a
 * value-parameterised suite. Each case builds its object at a given path. Both tests then check
 * the recorded size and blocks, and whether the name lands in unopenedFiles, in tooLargeFiles or
 * in neither.
 */
#include "catalog/catalog_loader.h"
#include "catalog/drum_samples.h"
#include "catalog_writer.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

// What can stand at a module's or a drum sample's name, and how loading takes
// it: only a regular file no larger than the whole image is counted.
namespace {

// This size is 2³² + 1 blocks, which a 32-bit count would hold as 1. The case expects it refused
// as too large.
constexpr qint64 wrapsTo1BlockIn32Bits = 4090 * ((qint64(1) << 32) + 1);

enum class Outcome { Counted, Unopened, TooLarge };

struct FileKindCase {
    const char* name;
    std::function<bool(const QString& path)> make;
    Outcome outcome;
    qint64 size; // recorded
    int blocks;  // recorded
};

bool sparse(const QString& path, qint64 size) {
    return CatalogWriter::writeFileOfSize(path, size);
}

// A file of exactly largestImageSize is counted at 791 blocks, and one byte more is refused.
// Refused and unopened kinds all record size 0 and zero blocks.
const FileKindCase cases[] = {
    {"FillsTheWholeImage", [](const QString& p) { return sparse(p, largestImageSize); },
     Outcome::Counted, largestImageSize, 791},
    {"OneByteMore", [](const QString& p) { return sparse(p, largestImageSize + 1); },
     Outcome::TooLarge, 0, 0},
    {"WrapsToOneBlockIn32Bits", [](const QString& p) { return sparse(p, wrapsTo1BlockIn32Bits); },
     Outcome::TooLarge, 0, 0},
    {"Fifo", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
     Outcome::Unopened, 0, 0},
    {"Folder", [](const QString& p) { return QDir().mkpath(p); }, Outcome::Unopened, 0, 0},
};

void PrintTo(const FileKindCase& c, std::ostream* os) {
    *os << c.name;
}

DataFolder folderOf(const CatalogWriter& writer) {
    DataFolder folder;
    folder.root = writer.path() + QStringLiteral("/files/");
    return folder;
}

// Gives the one-name list only when the case's outcome is the one being checked, so every other
// case expects an empty list.
QStringList expectedNames(Outcome wanted, Outcome outcome, const QString& name) {
    return wanted == outcome ? QStringList{name} : QStringList();
}

class FileKind : public ::testing::TestWithParam<FileKindCase> {};

// Record 1 takes the case object as its main module, with a one-block bass variant. Record 2 takes
// it as its bass variant under effects/PX-20/, with a one-block main module, so the other half of
// each record always counts one block.
TEST_P(FileKind, ModuleAndBassVariant) {
    const FileKindCase& c = GetParam();
    CatalogWriter writer;
    CatalogWriter::Effect effect;
    effect.type = 0x14;
    effect.size = -1;
    effect.fileName = QStringLiteral("ODD.TDL");
    effect.bassSize = 4090;
    writer.addEffect(effect);
    effect.bassSize = -1;
    effect.size = 4090;
    effect.fileName = QStringLiteral("PLAIN.TDL");
    effect.bassFileName = QStringLiteral("B_ODD.TDL");
    writer.addEffect(effect);
    ASSERT_TRUE(writer.writeCatalog());
    ASSERT_TRUE(c.make(writer.path() + QStringLiteral("/files/effects/ODD.TDL")));
    ASSERT_TRUE(c.make(writer.path() + QStringLiteral("/files/effects/PX-20/B_ODD.TDL")));

    const CatalogLoad load = loadEffectCatalog(folderOf(writer));
    ASSERT_EQ(load.effects.size(), 2);
    EXPECT_EQ(load.effects[0].fileSize, c.size);
    EXPECT_EQ(load.effects[0].blocks, c.blocks);
    EXPECT_EQ(load.effects[0].bassBlocks, 1);
    EXPECT_EQ(load.effects[1].bassFileSize, c.size);
    EXPECT_EQ(load.effects[1].bassBlocks, c.blocks);
    EXPECT_EQ(load.unopenedFiles, expectedNames(Outcome::Unopened, c.outcome, "ODD.TDL") +
                                      expectedNames(Outcome::Unopened, c.outcome, "B_ODD.TDL"));
    EXPECT_EQ(load.tooLargeFiles, expectedNames(Outcome::TooLarge, c.outcome, "ODD.TDL") +
                                      expectedNames(Outcome::TooLarge, c.outcome, "B_ODD.TDL"));
}

// Kik1.raw sits at index 8 in sample order. The other 23 samples of 100 bytes add one block each,
// hence 23 + blocks.
TEST_P(FileKind, DrumSample) {
    const FileKindCase& c = GetParam();
    CatalogWriter writer;
    writer.writeDrumSamples(100);
    const QString path = writer.path() + QStringLiteral("/files/drums/Kik1.raw");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(c.make(path));

    const DrumSamplesLoad load = loadDrumSamples(folderOf(writer));
    ASSERT_EQ(load.samples.size(), drumSampleCount);
    EXPECT_EQ(load.samples[8].fileName, QStringLiteral("Kik1.raw"));
    EXPECT_EQ(load.samples[8].fileSize, c.size);
    EXPECT_EQ(load.samples[8].blocks, c.blocks);
    EXPECT_EQ(load.totalBlocks, 23 + c.blocks);
    EXPECT_EQ(load.unopenedFiles, expectedNames(Outcome::Unopened, c.outcome, "Kik1.raw"));
    EXPECT_EQ(load.tooLargeFiles, expectedNames(Outcome::TooLarge, c.outcome, "Kik1.raw"));
}

// Each instance is named after its case, so failures name the kind of file.
INSTANTIATE_TEST_SUITE_P(Cases, FileKind, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
