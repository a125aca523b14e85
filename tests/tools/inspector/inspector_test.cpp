// Runs the real tesk-flashfs program on files made here.
#include "device_image.h"
#include "flashfs/effect_list.h"
#include "flashfs/image_writer.h"
#include "resources/resource_table.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace flashfs;
namespace fs = std::filesystem;

namespace {

// Each test gets its own folder under the system temporary folder, removed with all its contents
// in TearDown.
class Inspector : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tesk-flashfs-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the writable buffer, so pattern holds the created
        // folder's path afterwards.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    // Writes the bytes unchanged in binary mode, replacing any earlier file of that name.
    void writeFile(const std::string& name, const Bytes& data) const {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), data.size());
    }

    Bytes readBack(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        // A missing file leaves the stream failed, so the iterator starts at end and the result is
        // empty.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // Exit status; the program's standard output lands in `output`, its errors in `errors`.
    int run(const std::string& arguments) {
        // The shell redirects the tool's two streams into the files stdout and stderr in the test
        // folder. Those two files count among the folder's entries in later checks.
        const std::string command = std::string(TESK_FLASHFS_TOOL) + " " + arguments + " >" +
                                    path("stdout") + " 2>" + path("stderr");
        const int status = std::system(command.c_str());
        const Bytes out = readBack("stdout"), err = readBack("stderr");
        output.assign(out.begin(), out.end());
        errors.assign(err.begin(), err.end());
        // A run killed by a signal gives -1, which no expected exit code matches.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path folder;
    std::string output, errors;
};

std::vector<ImageFile> sampleFiles() {
    // Two modules of 11295 and 4090 bytes, made with different pattern seeds so their contents
    // differ.
    return {{"COMP.TDL", patternBytes(11295, 1)}, {"B_OD.TDL", patternBytes(4090, 2)}};
}

Bytes sampleImage(ImageFamily family) {
    // The effect list gives COMP.TDL type 0x01 and B_OD.TDL type 0x14, and it is written as a
    // fresh image of the chosen family.
    const Bytes list = encodeEffectList({{"COMP.TDL", 0x01}, {"B_OD.TDL", 0x14}}, family).value;
    return writeFreshImage(family, sampleFiles(), list).value;
}

// Program bytes, the image at `offset`, then optionally the resource table.
Bytes fakeProgram(const Bytes& image, uint32_t offset, uint32_t imageId, bool withTable) {
    // Filler bytes fill the space up to offset, so the image begins exactly there; 100 bytes of
    // 0xCC follow it.
    Bytes program = patternBytes(offset, 9);
    program.insert(program.end(), image.begin(), image.end());
    program.resize(program.size() + 100, 0xCC);
    if (withTable) {
        // The table has two BIN entries: id 136 spanning 0x40000 bytes from offset 0, and imageId
        // at the image's real place and size.
        const std::vector<CResourceEntry> entries = {
            {"BIN", 136, RESOURCE_LANGUAGE_JAPANESE, 0, 0x40000},
            {"BIN", imageId, RESOURCE_LANGUAGE_JAPANESE, offset, uint32_t(image.size())}};
        const Bytes table = EncodeResourceTable(entries, uint32_t(program.size()));
        program.insert(program.end(), table.begin(), table.end());
    }
    return program;
}

} // namespace

// With a table, the image is found through its resource entry. Without one, it is found at the
// offset given for each build, and the output names how it was found.
TEST_F(Inspector, ListsTheImageOfAnUpdaterFoundByResourceOrOffset) {
    struct Case {
        const char* what;
        Bytes program;
        const char* origin;
    } cases[] = {
        {"PX-10 build with its resource table",
         fakeProgram(sampleImage(ImageFamily::Px), 0x13D228, 137, true),
         "PX image in resource BIN 137 at offset 0x13D228"},
        {"Q build without a table", fakeProgram(sampleImage(ImageFamily::Q), 0xBF7F0, 136, false),
         "Q image at offset 0xBF7F0"},
        {"PX-30 build without a table",
         fakeProgram(sampleImage(ImageFamily::Px), 0x13F228, 137, false),
         "PX image at offset 0x13F228"},
        {"PX-10 build without a table",
         fakeProgram(sampleImage(ImageFamily::Px), 0x13D228, 137, false),
         "PX image at offset 0x13D228"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("updater.exe", c.program);
        ASSERT_EQ(run("list " + path("updater.exe")), 0) << errors;
        EXPECT_NE(output.find(c.origin), std::string::npos) << output;
        // Every case must list COMP.TDL with its full size and the generated FLST_SEQ.TDT line.
        EXPECT_NE(output.find("COMP.TDL           11295      3      3  3-5\n"), std::string::npos)
            << output;
        EXPECT_NE(output.find("FLST_SEQ.TDT        4108      1      2  1-2\n"), std::string::npos);
    }
    // This uses the last file the loop wrote; each group comes out with its modules, and an empty
    // group shows (empty).
    ASSERT_EQ(run("effects " + path("updater.exe")), 0) << errors;
    EXPECT_EQ(output, "group 0x00: (empty)\ngroup 0x01: COMP.TDL\ngroup 0x0C: B_OD.TDL\n");
}

TEST_F(Inspector, ExtractsAndCreatesExactlyTheFiles) {
    const std::vector<ImageFile> files = sampleFiles();
    for (const ImageFile& file : files)
        writeFile(file.name, file.data);
    // The :01 and :14 suffixes give each module its type, so the created file must equal the image
    // built in-process for the Q family.
    ASSERT_EQ(run("create " + path("made.img") + " q " + path("COMP.TDL") + ":01 " +
                  path("B_OD.TDL") + ":14"),
              0)
        << errors;
    EXPECT_EQ(readBack("made.img"), sampleImage(ImageFamily::Q));

    ASSERT_EQ(run("extract " + path("made.img") + " " + path("out")), 0) << errors;
    for (const ImageFile& file : files)
        EXPECT_EQ(readBack("out/" + file.name), file.data) << file.name;
    // Extraction also writes the generated effect list, exactly EffectListSize bytes long.
    EXPECT_EQ(readBack("out/FLST_SEQ.TDT").size(), EffectListSize);
    // When a file name is given, only that file is extracted.
    ASSERT_EQ(run("extract " + path("made.img") + " " + path("one") + " B_OD.TDL"), 0) << errors;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "one"), {}), 1);
}

TEST_F(Inspector, DamagedImagesAndBadUsageFail) {
    DeviceImage image = deviceWrittenImage();
    // A missing file exits with 1, and a sound image reports its file count.
    ASSERT_EQ(run("check " + path("missing.img")), 1);
    writeFile("sound.img", image.bytes);
    ASSERT_EQ(run("check " + path("sound.img")), 0) << output;
    EXPECT_NE(output.find("Q image file is sound, 3 files"), std::string::npos) << output;

    // The three edits must each count as a problem; the expected first one is COMP.TDL's chain
    // reaching a block the file already uses.
    image.setEntry(0, 0, 778, 40000, "COMP.TDL");
    image.setBlockHeader(2, 1, 778, 4090);
    image.setEntry(0, 4, 900, 1, "../x");
    writeFile("damaged.img", image.bytes);
    EXPECT_EQ(run("check " + path("damaged.img")), 1);
    EXPECT_NE(
        output.find("is damaged, 3 problems\n"
                    "  \"COMP.TDL\": block 2 links to block 778, which the file already uses"),
        std::string::npos)
        << output;
    EXPECT_EQ(run("list " + path("damaged.img")), 1);
    // list still prints the damaged file's entry, marks it damaged and exits with 1.
    EXPECT_NE(output.find("COMP.TDL           40000    778      -  damaged"), std::string::npos)
        << output;

    // The readable file is extracted; the damaged ones and the unsafe name are not.
    EXPECT_EQ(run("extract " + path("damaged.img") + " " + path("out")), 1);
    // Only the readable HHC.raw is written. The damaged COMP.TDL is not, and ../x creates nothing
    // beside out.
    EXPECT_TRUE(fs::exists(folder / "out" / "HHC.raw"));
    EXPECT_FALSE(fs::exists(folder / "out" / "COMP.TDL"));
    EXPECT_FALSE(fs::exists(folder / "x"));
    EXPECT_NE(errors.find("\"../x\": not usable as a file name"), std::string::npos) << errors;

    // Usage errors exit with 2: a missing image argument, an unknown command, and a type suffix
    // that is not hex. The failed create leaves no output file.
    EXPECT_EQ(run("list"), 2);
    EXPECT_EQ(run("frobnicate " + path("sound.img")), 2);
    EXPECT_EQ(errors, "tesk-flashfs: unknown command \"frobnicate\" (see --help)\n");
    EXPECT_EQ(run("create " + path("x.img") + " q " + path("sound.img") + ":zz"), 2);
    EXPECT_FALSE(fs::exists(folder / "x.img"));
}

// Anything but a regular file is refused by name, by every command that reads
// one, and a FIFO is never waited on.
TEST_F(Inspector, RefusesWhatIsNotARegularFile) {
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_directory(folder / "folder");
    writeFile("COMP.TDL", patternBytes(100, 1));
    // Each case pairs a command with the path its message must name; for create this is the fifo
    // given as a module, not the output file.
    const struct {
        std::string arguments;
        std::string named; // the file the message names
    } cases[] = {
        {"list " + path("fifo"), path("fifo")},
        {"check " + path("folder"), path("folder")},
        {"effects /dev/null", "/dev/null"},
        {"extract " + path("fifo") + " " + path("out"), path("fifo")},
        {"create " + path("x.img") + " px " + path("COMP.TDL") + " " + path("fifo"), path("fifo")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments), 1) << c.arguments;
        EXPECT_EQ(errors, "tesk-flashfs: " + c.named + ": not a regular file\n") << c.arguments;
    }
    // Neither output was begun, so the check comes before anything is written.
    EXPECT_FALSE(fs::exists(folder / "x.img"));
    EXPECT_FALSE(fs::exists(folder / "out"));
}

// A name that could lead out of the folder, or that an earlier entry already
// has, makes the image damaged; extract writes the earlier file and only it.
TEST_F(Inspector, HostileOrRepeatedNamesAreDamageAndReplaceNothing) {
    // The cases break the 8.3 rule by path separators, an empty name, a control byte, a space, a
    // missing dot or a base longer than eight. The last two repeat COMP.TDL, and the lowercase one
    // shows that names are compared without regard to case.
    const std::string notAName = ": not an 8.3 name of letters, digits, '_' and '-'";
    const struct {
        std::string name;
        std::string problem;
    } cases[] = {
        {"../../pwned1", "\"../../pwned1\"" + notAName},
        {"a/b", "\"a/b\"" + notAName},
        {"", "\"\"" + notAName},
        {"A\x01.TDL", "\"A\\x01.TDL\"" + notAName},
        {"A B.TDL", "\"A B.TDL\"" + notAName},
        {"COMPTDL", "\"COMPTDL\"" + notAName},
        {"123456789.TD", "\"123456789.TD\"" + notAName},
        {"COMP.TDL", "\"COMP.TDL\": a second file of that name"},
        {"comp.tdl", "\"comp.tdl\": a second file of that name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceImage image = deviceWrittenImage();
        image.setEntry(0, 3, 20, 5000, c.name); // HHC.raw's sound chain under another name
        writeFile("hostile.img", image.bytes);
        EXPECT_EQ(run("check " + path("hostile.img")), 1);
        EXPECT_NE(output.find("is damaged, 1 problem\n  " + c.problem + "\n"), std::string::npos)
            << output;

        // out is emptied on each pass, so the entry count below reflects this case alone.
        fs::remove_all(folder / "out");
        EXPECT_EQ(run("extract " + path("hostile.img") + " " + path("out")), 1);
        // The earlier COMP.TDL is written with its real bytes and is not replaced by the renamed
        // entry's data.
        EXPECT_EQ(readBack("out/COMP.TDL"), deviceWrittenFiles()[0].data);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "out"), {}), 2); // and FLST_SEQ.TDT
        EXPECT_FALSE(fs::exists(folder / "pwned1"));
        // Nothing may appear beside the test folder or in the system temporary folder.
        EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "pwned1"));
    }
}

// create writes only a regular file, and that through a new file renamed
// over it: a device, a FIFO, a folder or a link at OUT stays as it was.
TEST_F(Inspector, CreateReplacesOnlyARegularFileAndWritesNoRepeatedName) {
    // A fifo, a folder and a link to a regular file stand at three output paths. Each must be
    // refused, so create inspects the link itself instead of following it.
    writeFile("A.TDL", patternBytes(100, 1));
    const std::string modules = " q " + path("A.TDL");
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_directory(folder / "folder");
    writeFile("target", patternBytes(10, 2));
    fs::create_symlink(folder / "target", folder / "link");
    for (const std::string name : {"fifo", "folder", "link"}) {
        EXPECT_EQ(run("create " + path(name) + modules), 1) << name;
        EXPECT_EQ(errors, "tesk-flashfs: " + path(name) + ": exists and is not a regular file\n");
    }
    // Each refused target is left exactly as it was, including the file behind the link.
    EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
    EXPECT_TRUE(fs::is_empty(folder / "folder"));
    EXPECT_TRUE(fs::is_symlink(folder / "link"));
    EXPECT_EQ(readBack("target"), patternBytes(10, 2));

    // A second name for the old file still reads the old bytes: a rename, not a rewrite.
    writeFile("old.img", patternBytes(10, 3));
    // old.img gets a second hard-linked name, so an in-place rewrite would show up through second.
    fs::create_hard_link(folder / "old.img", folder / "second");
    ASSERT_EQ(run("create " + path("old.img") + modules), 0) << errors;
    EXPECT_EQ(readBack("second"), patternBytes(10, 3));
    // The new file at old.img has the full size of a Q image.
    EXPECT_EQ(readBack("old.img").size(), imageSize(ImageFamily::Q));

    // Giving the same module twice is refused before any output file exists.
    EXPECT_EQ(run("create " + path("twice.img") + modules + " " + path("A.TDL")), 1);
    EXPECT_EQ(errors, "tesk-flashfs: \"A.TDL\": a second file of that name\n");
    EXPECT_FALSE(fs::exists(folder / "twice.img"));
    // Nothing but the files made here: no temporary is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 9);
}
