/*
 * Checks writeDemoData by writing demo data into temporary folders and reading it back through the
 * catalogue and drum-sample loaders, by comparing byte digests of separate runs, and by running
 * the command-line tool. Each test owns a QTemporaryDir, so its files go when the test ends, and
 * folderIn points a DataFolder at the files/ folder the writer fills. treeDigest hashes sorted
 * relative names together with contents, so two trees match only when both agree. The
 * parameterised Target suite builds what already stands at files/ from a table, then checks
 * whether writing goes ahead and that nothing under elsewhere/ changes.
 */
#include "catalog/catalog_loader.h"
#include "catalog/drum_samples.h"
#include "catalog/model_index.h"
#include "demodata/demo_data.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The root keeps its trailing slash, and the folders derived from it are joined to file names by
// plain concatenation in the tests below.
DataFolder folderIn(const QTemporaryDir& dir) {
    DataFolder folder;
    folder.root = dir.path() + QStringLiteral("/files/");
    return folder;
}

// A missing or unreadable file gives an empty array, so comparisons against expected bytes fail
// rather than abort the test.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Digest of every file under a folder, names included.
QByteArray treeDigest(const QString& root) {
    // Paths are kept relative to root, so two different temporary folders holding the same files
    // give the same digest; sorting removes any dependence on the iterator's order.
    QStringList paths;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    // root has no trailing slash, so for root /tmp/a and file /tmp/a/files/x mid keeps /files/x,
    // and root + path below turns it back into the full path. A missing folder yields no paths and
    // so the digest of empty input.
    while (it.hasNext())
        paths << it.next().mid(root.size());
    paths.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& path : paths) {
        // The name is hashed before the bytes, so renaming a file changes the digest even when its
        // contents stay the same.
        hash.addData(path.toUtf8());
        hash.addData(readAll(root + path));
    }
    return hash.result();
}

} // namespace

TEST(DemoData, CatalogueLoadsCleanAndCoversEveryCase) {
    QTemporaryDir dir;
    QString error;
    // The options are the output folder, the effect count and an empty templates folder, so no
    // templates are copied.
    ASSERT_TRUE(writeDemoData({dir.path(), demoBaseEffectCount, QString()}, &error))
        << error.toStdString();
    const CatalogLoad load = loadEffectCatalog(folderIn(dir));
    ASSERT_TRUE(load.catalogOpened);
    EXPECT_TRUE(load.unopenedFiles.isEmpty()) << load.unopenedFiles.join(' ').toStdString();
    ASSERT_EQ(load.effects.size(), demoBaseEffectCount);

    QSet<int> types;
    QSet<QString> marks;
    int blocksTotal = 0;
    for (int i = 0; i < load.effects.size(); ++i) {
        const EffectRecord& r = load.effects[i];
        // Keys must run 1, 2, 3 and so on in catalogue order, with no gaps.
        EXPECT_EQ(r.key, i + 1);
        types << r.type;
        for (const QString& mark : r.availability)
            marks << mark;
        EXPECT_GT(r.blocks, 0);
        if (isBassType(r.type)) {
            // A bass type must also report bass blocks; the effect name is printed to show which
            // record fell short.
            EXPECT_GT(r.bassBlocks, 0) << r.name.toStdString();
        }
        EXPECT_FALSE(r.descriptionRussian.isEmpty());
        EXPECT_NE(r.descriptionRussian, r.descriptionEnglish);
        blocksTotal += r.blocks;
        // The module file must be longer than offset 0x3C, and the byte there must equal the
        // record's type.
        const QByteArray module = readAll(folderIn(dir).effectsFolder() + r.fileName);
        ASSERT_GT(module.size(), 0x3C);
        EXPECT_EQ(int(quint8(module[0x3C])), r.type) << r.fileName.toStdString();
    }
    // The base catalogue must cover exactly this set of types, no more and no fewer.
    EXPECT_EQ(types, QSet<int>({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                                0x14, 0x16}));
    // Every model mark must be used by at least one effect.
    for (const char* mark : {"PX-10", "PX-20", "PX-30", "Q1", "Q1P", "Q2", "Q2P"})
        EXPECT_TRUE(marks.contains(QString::fromLatin1(mark))) << mark;
    EXPECT_GT(blocksTotal, 698); // selecting everything overflows

    const QByteArray drive = readAll(folderIn(dir).effectsFolder() + "CMN_DRV.TDL");
    const QByteArray bass = readAll(folderIn(dir).bassFolder() + "CMN_BASS.TDL");
    // The two common files have fixed sizes and carry the same byte at offset 0x3C.
    EXPECT_EQ(drive.size(), 22933);
    EXPECT_EQ(bass.size(), 14571);
    EXPECT_EQ(drive[0x3C], char(0x0F));
    EXPECT_EQ(bass[0x3C], char(0x0F));

    const DrumSamplesLoad drums = loadDrumSamples(folderIn(dir));
    EXPECT_TRUE(drums.unopenedFiles.isEmpty());
    // The drum samples must total strictly between 24 and 200 blocks.
    EXPECT_GT(drums.totalBlocks, 24);
    EXPECT_LT(drums.totalBlocks, 200);
    // With no templates folder, out and source are expected to hold no entries.
    EXPECT_TRUE(QDir(dir.path() + "/files/out").isEmpty());
    EXPECT_TRUE(QDir(dir.path() + "/files/source").isEmpty());
}

// Two writes of 40 effects into separate folders must give byte-identical trees, names included.
TEST(DemoData, SameBytesOnEveryRun) {
    QTemporaryDir first, second;
    QString error;
    ASSERT_TRUE(writeDemoData({first.path(), 40, QString()}, &error));
    ASSERT_TRUE(writeDemoData({second.path(), 40, QString()}, &error));
    EXPECT_EQ(treeDigest(first.path()), treeDigest(second.path()));
}

// A catalogue of 1000 records still leaves demoBaseEffectCount + 1 files in the effects folder, so
// the records past the base ones reuse the base module files instead of adding new ones.
TEST(DemoData, LargeCataloguesReuseTheBaseModules) {
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(writeDemoData({dir.path(), 1000, QString()}, &error));
    const CatalogLoad load = loadEffectCatalog(folderIn(dir));
    EXPECT_EQ(load.effects.size(), 1000);
    EXPECT_TRUE(load.unopenedFiles.isEmpty());
    // The last record's key equals the count, so keys keep running past the base records.
    EXPECT_EQ(load.effects[999].key, 1000);
    EXPECT_EQ(QDir(folderIn(dir).effectsFolder()).entryList(QDir::Files).size(),
              demoBaseEffectCount + 1);
}

TEST(DemoData, TemplatesAreCopiedOnlyWhenAllSevenExist) {
    QTemporaryDir templates, dir;
    // Every model's template is made except Q1P; each holds its own model name as its bytes, so a
    // copy can be traced to its source at the check below.
    for (ModelIndex m = 0; m < ModelCount; ++m) {
        if (m == ModelQ1P)
            continue;
        QFile file(templates.filePath("TESK " + modelName(m) + ".ex_"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(modelName(m).toLatin1());
    }
    QString error;
    // With one template missing, the write fails, and the error names the missing file.
    EXPECT_FALSE(writeDemoData({dir.path(), 5, templates.path()}, &error));
    EXPECT_TRUE(error.contains("TESK Q1P.ex_")) << error.toStdString();
    EXPECT_FALSE(QDir(dir.path() + "/files").exists()); // nothing half-written

    QFile q1p(templates.filePath("TESK Q1P.ex_"));
    ASSERT_TRUE(q1p.open(QIODevice::WriteOnly));
    q1p.write("Q1P");
    q1p.close();
    // Once all seven templates exist the write succeeds, and each one is copied byte for byte into
    // source.
    ASSERT_TRUE(writeDemoData({dir.path(), 5, templates.path()}, &error));
    EXPECT_EQ(readAll(dir.path() + "/files/source/TESK PX-20.ex_"), QByteArray("PX-20"));
    EXPECT_EQ(QDir(dir.path() + "/files/source").entryList(QDir::Files).size(), 7);
}

namespace {

// What may already stand where files/ goes, and whether the data are written.
struct TargetCase {
    // Names the case in test output and in the instance name.
    const char* name;
    // Paths relative to the working directory; "elsewhere/" lies outside files/.
    QStringList files;                    // regular files to make
    QStringList folders;                  // folders to make
    QList<QPair<QString, QString>> links; // link -> target
    // force goes into the options; written is the result writeDemoData must return.
    bool force;
    bool written;
};

// The cases cover a missing, empty or non-empty files/, a hidden file, a link or plain file in its
// place, and, with force, links inside files/ pointing outside it. A dangling link to missing
// checks that writing never follows a link and creates its target.
const TargetCase targetCases[] = {
    {"NoFilesYet", {}, {}, {}, false, true},
    {"EmptyFilesFolder", {}, {"files"}, {}, false, true},
    {"NotEmptyIsRefused", {"files/notes.txt"}, {}, {}, false, false},
    {"HiddenFileIsNotEmpty", {"files/.keep"}, {}, {}, false, false},
    {"LinkIsRefused", {}, {"elsewhere"}, {{"files", "elsewhere"}}, false, false},
    {"AFileInItsPlaceIsRefused", {"files"}, {}, {}, false, false},
    {"ForceKeepsWhatItDoesNotWrite", {"files/notes.txt"}, {}, {}, true, true},
    {"ForceReplacesTheFolderLink", {}, {"elsewhere"}, {{"files", "elsewhere"}}, true, true},
    {"ForceReplacesInnerFolderLinks",
     {},
     {"elsewhere", "files"},
     {{"files/effects", "elsewhere"}, {"files/drums", "missing"}},
     true,
     true},
    {"ForceReplacesFileLinks",
     {"elsewhere/precious", "elsewhere/sample"},
     {"files/drums"},
     {{"files/effects_settings.csv", "elsewhere/precious"},
      {"files/drums/Clap.raw", "elsewhere/sample"}},
     true,
     true},
    {"ForceReplacesAFileInAFoldersPlace", {"files/out"}, {"files"}, {}, true, true},
};

// Lets googletest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

// True only when the file opened and every byte was written.
bool makeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class Target : public ::testing::TestWithParam<TargetCase> {};

} // namespace

TEST_P(Target, FilesFolderIsNewEmptyOrForcedAndNothingOutsideChanges) {
    const TargetCase& c = GetParam();
    QTemporaryDir dir;
    const QDir root(dir.path());
    // Folders come first, files next with their parent folders, and links last, so a link can
    // point at what was made before it.
    for (const QString& folder : c.folders)
        ASSERT_TRUE(root.mkpath(folder));
    for (const QString& file : c.files)
        ASSERT_TRUE(root.mkpath(QFileInfo(root.filePath(file)).path()) &&
                    makeFile(root.filePath(file), "kept: " + file.toUtf8()));
    for (const auto& [link, target] : c.links)
        ASSERT_TRUE(QFile::link(root.filePath(target), root.filePath(link)));
    // Taken before writing; if elsewhere does not exist, both digests are of empty input and still
    // compare equal.
    const QByteArray elsewhere = treeDigest(root.filePath("elsewhere"));

    QString error;
    DemoDataOptions options{dir.path(), 5, QString()};
    options.force = c.force;
    EXPECT_EQ(writeDemoData(options, &error), c.written) << error.toStdString();

    EXPECT_EQ(treeDigest(root.filePath("elsewhere")), elsewhere);
    // Writing through the dangling files/drums link would create missing.
    EXPECT_FALSE(QFileInfo::exists(root.filePath("missing")));
    for (const QString& file : c.files) {
        // When writing goes ahead, only notes.txt has to survive; the other made files are either
        // replaced by the writer or lie under elsewhere, which the digest above covers.
        if (!c.written || file == "files/notes.txt") {
            EXPECT_EQ(readAll(root.filePath(file)), "kept: " + file.toUtf8()) << file.toStdString();
        }
    }
    // A refused write must end with this message and must leave no catalogue file behind.
    if (!c.written) {
        EXPECT_TRUE(error.endsWith("files is not empty; --force writes over it"))
            << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(root.filePath("files/effects_settings.csv")));
        return;
    }
    // After a forced write, folders and files that were links must have become real ones.
    for (const char* folder : {"files", "files/effects", "files/drums", "files/out"}) {
        const QFileInfo info(root.filePath(folder));
        EXPECT_TRUE(info.isDir() && !info.isSymLink()) << folder;
    }
    for (const char* file : {"files/effects_settings.csv", "files/drums/Clap.raw"}) {
        const QFileInfo info(root.filePath(file));
        EXPECT_TRUE(info.isFile() && !info.isSymLink()) << file;
    }
    const CatalogLoad load = loadEffectCatalog(folderIn(dir));
    EXPECT_EQ(load.effects.size(), 5);
    EXPECT_TRUE(load.unopenedFiles.isEmpty());
}

// Each instance is named after its case, for example
// Cases/Target.FilesFolderIsNewEmptyOrForcedAndNothingOutsideChanges/NoFilesYet.
INSTANTIATE_TEST_SUITE_P(Cases, Target, ::testing::ValuesIn(targetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DemoData, ProgramBoundsTheEffectCountAndNeedsForceToWriteAgain) {
    QTemporaryDir dir;
    // Runs the tool with --out fixed to the test folder. It returns the exit code, or -1 when the
    // program did not end normally, and it stores standard error only when asked.
    const auto run = [&](const QStringList& arguments, QByteArray* errors = nullptr) {
        QProcess program;
        program.start(TESK_DEMODATA_TOOL, QStringList{"--out", dir.path()} + arguments);
        EXPECT_TRUE(program.waitForFinished(60000));
        if (errors)
            *errors = program.readAllStandardError();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    };
    // Negative, too large, past the int range, non-numeric and empty counts all give exit code 2
    // and the same one-line message. None of them creates files/.
    for (const char* count : {"-1", "100001", "2147483648", "ten", ""}) {
        QByteArray errors;
        EXPECT_EQ(run({"--effects", count}, &errors), 2) << count;
        EXPECT_EQ(errors, "tesk_demodata: --effects needs a count from 0 to 100000 (see --help)\n")
            << count;
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("files")));

    // The first write goes into a fresh folder. A second write, even with another count, is
    // refused with exit code 1 until --force is given, and the forced write then replaces the
    // catalogue with 4 effects.
    EXPECT_EQ(run({"--effects", "3"}), 0);
    QByteArray errors;
    EXPECT_EQ(run({"--effects", "4"}, &errors), 1);
    EXPECT_TRUE(errors.endsWith("files is not empty; --force writes over it\n")) << errors.data();
    EXPECT_EQ(run({"--effects", "4", "--force"}), 0);
    EXPECT_EQ(loadEffectCatalog(folderIn(dir)).effects.size(), 4);
}
