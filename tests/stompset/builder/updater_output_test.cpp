/*
 * Tests how writeEffects puts the updater at out/Tesk_updater.exe. Whatever holds that name (a
 * file, a link to a file, folder or nothing, or a FIFO) must become a regular owner-executable
 * file, and link targets stay untouched. Leftovers of the exact temporary shape are removed on the
 * next write, while look-alikes stay. A write cut short by a file-size limit or a held folder lock
 * must leave the previous updater as it was. The UpdaterOutput fixture prepares one module, the Q2
 * template and a folder "elsewhere".
 */
#include "builder/write_effects.h"
#include "builder_data.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// The output updater's name: whatever stands there is replaced, never followed,
// and a write that does not complete leaves it as it was.
namespace {

class UpdaterOutput : public ::testing::Test {
public:
    void SetUp() override {
        keys = {data.addModule("COMP.TDL", 0x01, 5000)};
        ASSERT_TRUE(data.writeCatalog());
        data.writeTemplate(ModelQ2);
        ASSERT_TRUE(QDir(data.path()).mkpath("elsewhere"));
    }
    // Each call reloads the catalogue with the fixture's keys and writes a Q2 updater into the
    // data folder.
    WriteOutcome write() {
        const BuilderData::Loaded loaded = data.load(keys);
        return writeEffects(loaded.effects, loaded.drumSamples, {ModelQ2, false, data.folder()});
    }
    // With no name this is the out folder itself, with a trailing slash.
    QString outPath(const QString& name = QString()) const {
        return data.folder().root + "out/" + name;
    }
    QString elsewhere(const QString& name) const { return data.path() + "/elsewhere/" + name; }
    // System is included so that broken symlinks and FIFOs are listed, and Hidden so that dot
    // temporaries are listed.
    QStringList outEntries() const {
        return QDir(outPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                         QDir::System);
    }
    // The link is made even when the target does not exist yet.
    bool link(const QString& target, const QString& name) const {
        return ::symlink(QFile::encodeName(target).constData(),
                         QFile::encodeName(outPath(name)).constData()) == 0;
    }
    static bool writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // A failed read gives "(unreadable)" rather than an empty array, so it never matches expected
    // content by accident.
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    BuilderData data;
    QList<int> keys;
};

struct OutputNameCase {
    const char* name;
    // Puts something at the output name; may use the folder "elsewhere".
    std::function<void(UpdaterOutput&)> prepare;
};

const QByteArray precious = "a file the user keeps elsewhere";

// elsewhere("") ends in a slash, so LinkToAFolder points at the folder itself.
const OutputNameCase outputNameCases[] = {
    {"Nothing", [](UpdaterOutput&) {}},
    {"PreviousUpdater",
     [](UpdaterOutput& t) { ASSERT_TRUE(t.writeFile(t.outPath("Tesk_updater.exe"), "old")); }},
    {"LinkToAFileElsewhere",
     [](UpdaterOutput& t) {
         // The target's content is checked after the write to prove the link was not followed.
         ASSERT_TRUE(t.writeFile(t.elsewhere("precious"), precious));
         ASSERT_TRUE(t.link(t.elsewhere("precious"), "Tesk_updater.exe"));
     }},
    {"LinkToNothingYet",
     [](UpdaterOutput& t) { ASSERT_TRUE(t.link(t.elsewhere("created"), "Tesk_updater.exe")); }},
    {"LinkToAFolder",
     [](UpdaterOutput& t) { ASSERT_TRUE(t.link(t.elsewhere(""), "Tesk_updater.exe")); }},
    {"Fifo",
     [](UpdaterOutput& t) {
         // Opening a FIFO for writing blocks until a reader appears, so following this name would
         // stall the write.
         ASSERT_EQ(::mkfifo(QFile::encodeName(t.outPath("Tesk_updater.exe")).constData(), 0600), 0);
     }},
};

void PrintTo(const OutputNameCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputNameTest : public UpdaterOutput,
                       public ::testing::WithParamInterface<OutputNameCase> {};

// ASSERT_NO_FATAL_FAILURE is needed because an ASSERT inside prepare only returns from the lambda.
// The listing of elsewhere taken before the write must still match afterwards, so nothing was
// created through a link.
TEST_P(OutputNameTest, IsReplacedByTheUpdaterAndNothingElseChanges) {
    ASSERT_NO_FATAL_FAILURE(GetParam().prepare(*this));
    const QStringList before =
        QDir(elsewhere("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    ASSERT_FALSE(write().failure);

    const QFileInfo output(outPath("Tesk_updater.exe"));
    EXPECT_TRUE(output.isFile() && !output.isSymLink());
    EXPECT_TRUE(output.permission(QFile::ExeOwner));
    EXPECT_EQ(output.size(), data.read("source/TESK Q2.ex_").size());
    EXPECT_EQ(outEntries(), QStringList({"Tesk_updater.exe"}));
    EXPECT_EQ(QDir(elsewhere("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (before.contains("precious")) {
        EXPECT_EQ(readFile(elsewhere("precious")), precious);
        // No executable bit on the target shows that the permission change was not applied through
        // the link.
        EXPECT_FALSE(QFileInfo(elsewhere("precious")).permission(QFile::ExeOwner));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputNameTest, ::testing::ValuesIn(outputNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Removed leftovers have the shape ".Tesk_updater.exe-" + six letters or digits + ".tmp": the two
// files and both links. The links go but their targets stay. The kept names differ in prefix,
// length, character set, suffix or leading dot, or, like "folder", are directories.
TEST_F(UpdaterOutput, TemporariesOfKilledWritesGoAtTheNextWrite) {
    // Leftovers of the same shape as a temporary, and neighbours that only look alike.
    ASSERT_TRUE(writeFile(outPath(".Tesk_updater.exe-a1B2c3.tmp"), QByteArray(4 << 20, 'k')));
    ASSERT_TRUE(writeFile(outPath(".Tesk_updater.exe-ZZZZZZ.tmp"), "killed too"));
    ASSERT_TRUE(writeFile(elsewhere("precious"), precious));
    ASSERT_TRUE(link(elsewhere("precious"), ".Tesk_updater.exe-Lnk000.tmp"));
    ASSERT_TRUE(link(elsewhere(""), ".Tesk_updater.exe-LnkDir.tmp"));
    const QStringList kept = {".Other.exe-a1B2c3.tmp",         ".Tesk_updater.exe-ab_c-d.tmp",
                              ".Tesk_updater.exe-abc.tmp",     ".Tesk_updater.exe-folder.tmp",
                              ".Tesk_updater.exe-a1B2c3.tmpx", "Tesk_updater.exe.a1B2c3",
                              "Tesk_updater.exe.backup"};
    for (const QString& name : kept)
        if (name.contains("folder"))
            ASSERT_TRUE(QDir(outPath()).mkpath(name + "/inside"));
        else
            ASSERT_TRUE(writeFile(outPath(name), "a user's own"));

    ASSERT_FALSE(write().failure);

    // Each kept name, plus the new updater, sorted to match the listing's order.
    QStringList expected = QStringList(kept) << "Tesk_updater.exe";
    expected.sort();
    EXPECT_EQ(outEntries(), expected);
    EXPECT_EQ(readFile(elsewhere("precious")), precious);
}

// The disk fills part-way through the updater: with a file size limit write()
// fails with EFBIG instead of the process ending.
class FileSizeLimit {
public:
    // The soft limit is changed for the whole process while the object lives. SIG_IGN on SIGXFSZ
    // makes an oversized write fail with EFBIG instead of ending the test run. The destructor
    // restores both the limit and the handler.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

// Another Stompset writing into the same folder at this moment.
class FolderBusy {
public:
    // Holds an exclusive flock on the folder until destruction. If the folder cannot be opened, fd
    // is −1 and the EXPECT reports the failing flock.
    explicit FolderBusy(const QString& folder)
        : fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY)) {
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
    }
    ~FolderBusy() { ::close(fd); }

private:
    int fd;
};

// Ways for the write itself to fail once the image is composed; the guard
// holds the condition for the length of the write.
struct CutShortCase {
    const char* name;
    // shared_ptr<void> keeps either guard type alive and still runs its own destructor.
    std::function<std::shared_ptr<void>(UpdaterOutput&)> during;
};

// 1 MiB is below the Q2 updater, whose image alone is 0x315000 bytes, so the limit is hit part-way
// through.
const CutShortCase cutShortCases[] = {
    {"DiskFullPartWay", [](UpdaterOutput&) { return std::make_shared<FileSizeLimit>(1 << 20); }},
    {"AnotherWriteInProgress",
     [](UpdaterOutput& t) { return std::make_shared<FolderBusy>(t.outPath()); }},
};

void PrintTo(const CutShortCase& c, std::ostream* os) {
    *os << c.name;
}

class CutShort : public UpdaterOutput, public ::testing::WithParamInterface<CutShortCase> {};

// The previous updater is given mode 0600, so a rewrite that altered permissions would show in the
// masked comparison.
TEST_P(CutShort, LeavesThePreviousUpdaterAsItWas) {
    const QByteArray previous = "the updater written last time";
    ASSERT_TRUE(writeFile(outPath("Tesk_updater.exe"), previous));
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(outPath("Tesk_updater.exe"), mode));
    WriteOutcome outcome;
    {
        // The guard is released at the end of this block, so the reads below are not limited or
        // locked.
        const std::shared_ptr<void> guard = GetParam().during(*this);
        outcome = write();
    }
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->text(), "Cannot open file: Tesk_updater.exe");
    EXPECT_EQ(readFile(outPath("Tesk_updater.exe")), previous);
    // Owner, group and others; not what the current user may do.
    EXPECT_EQ(QFileInfo(outPath("Tesk_updater.exe")).permissions() & 0x7077, mode);
    // No temporary of the failed write may remain beside the updater.
    EXPECT_EQ(outEntries(), QStringList({"Tesk_updater.exe"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, CutShort, ::testing::ValuesIn(cutShortCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
