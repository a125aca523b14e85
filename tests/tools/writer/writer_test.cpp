// Runs the real tesk-write-updater program on data folders made here.
#include "builder_data.h"
#include "image_read_back.h"
#include "template_cases.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Exit code, standard output and standard error of one run.
struct ToolRun {
    int status = -1;
    QString output;
    QString errors;
};

ToolRun run(const char* program, const QStringList& arguments) {
    QProcess process;
    process.start(QString::fromUtf8(program), arguments);
    // Waits up to 30 s. An abnormal exit gives status -1, so a crash cannot pass for exit code 0.
    process.waitForFinished(30000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class Writer : public ::testing::Test {
protected:
    void SetUp() override {
        // Three effect modules. BAMP.TDL comes with a second file, B_BAMP.TDL, and which of the
        // two is written depends on the model and options. OTHER.TDL is never selected.
        comp = data.addModule("COMP.TDL", 0x01, 5000);
        bass = data.addModule("BAMP.TDL", 0x05, 6000, "B_BAMP.TDL", 7000);
        unselected = data.addModule("OTHER.TDL", 0x09, 3000);
        ASSERT_TRUE(data.writeCatalog());
        data.writeTemplates();
    }

    // A list file as Stompset saves it.
    QString writeList(int model, bool drums, const QList<int>& selected) {
        // Every module key is listed as true or false, so the tool sees the unselected effect
        // explicitly.
        QByteArray text =
            "[main]\nversion=1\n\n[options]\nstompBoxIndex=" + QByteArray::number(model) +
            "\nwriteDrumSamples=" + (drums ? "true" : "false") + "\n\n[effects]\n";
        for (int key : {comp, bass, unselected})
            text +=
                QByteArray::number(key) + '=' + (selected.contains(key) ? "true" : "false") + '\n';
        // Each call overwrites the same test.lst.
        const QString path = data.path() + "/test.lst";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        return path;
    }

    ToolRun write(const QString& list, const QStringList& options = {}) {
        // --dir comes first, then any extra options, and the list path last.
        return run(TESK_WRITER_TOOL,
                   QStringList{"--dir", data.path()} + options + QStringList{list});
    }

    QStringList writtenLayout(ModelIndex model) {
        // Pulls the model's image out of the written updater and reads its layout as name@number
        // entries; a read-back error fails the test.
        const ReadBack readBack = readBackImage(imageInUpdater(data.read(updaterFile), model));
        EXPECT_EQ(readBack.error, QString());
        return readBack.layout();
    }

    BuilderData data;
    int comp = 0, bass = 0, unselected = 0;
};

TEST_F(Writer, WritesTheListsSelectionForItsModel) {
    const ToolRun result = write(writeList(ModelPx20, true, {comp, bass}));
    EXPECT_EQ(result.status, 0) << result.errors.toStdString();
    EXPECT_EQ(result.errors, QString());
    EXPECT_EQ(result.output, "wrote " + data.path() + "/files/out/Tesk_updater.exe\n");
    // OTHER.TDL is absent because it is unselected, and B_BAMP.TDL is written for BAMP here.
    EXPECT_EQ(writtenLayout(ModelPx20),
              QStringList({"CMN_BASS.TDL@3", "COMP.TDL@7", "B_BAMP.TDL@9", "FLST_SEQ.TDT@1"}));

    // The image inspector finds the image in the written updater and finds it sound.
    const QString updater = data.folder().root + updaterFile;
    // The flashfs tool reads the same written file: check must exit 0, and list must name
    // B_BAMP.TDL.
    EXPECT_EQ(run(TESK_FLASHFS_TOOL, {"check", updater}).status, 0);
    EXPECT_TRUE(run(TESK_FLASHFS_TOOL, {"list", updater}).output.contains("B_BAMP.TDL"));
}

TEST_F(Writer, ModelAndDrumOptionsOverrideTheList) {
    const QString list = writeList(ModelPx20, true, {comp, bass});
    // q2 by name and 5 by number pick the same model in place of the list's PX-20, and --drums
    // replaces the list's setting.
    ASSERT_EQ(write(list, {"--model", "q2", "--drums", "no"}).status, 0);
    EXPECT_EQ(writtenLayout(ModelQ2), QStringList({"COMP.TDL@3", "BAMP.TDL@5", "FLST_SEQ.TDT@1"}));
    ASSERT_EQ(write(list, {"--model", "5", "--drums", "yes"}).status, 0);
    // With drums on, drum samples come first, so COMP.TDL moves from number 3 to 27, right after
    // TomL.raw.
    EXPECT_EQ(writtenLayout(ModelQ2).mid(23, 2), QStringList({"TomL.raw@26", "COMP.TDL@27"}));
}

TEST_F(Writer, AStoredModelOutOfRangeMeansPx10) {
    // 9 is not a known model index, so PX-10 is used.
    ASSERT_EQ(write(writeList(9, true, {comp})).status, 0);
    EXPECT_EQ(writtenLayout(ModelPx10), QStringList({"COMP.TDL@3", "FLST_SEQ.TDT@1"}));
}

TEST_F(Writer, EveryMessageIsPrintedAndFails) {
    data.remove("effects/OTHER.TDL");
    data.remove("drums/Ride.raw");
    // One byte more than 0x315000 makes Snr1.raw too large.
    ASSERT_TRUE(CatalogWriter::writeFileOfSize(data.path() + "/files/drums/Snr1.raw",
                                               0x315000 + 1)); // more than a whole image
    ToolRun result = write(writeList(ModelQ1, false, {comp}));
    // Every problem found is reported, including the unselected OTHER.TDL and drum files while
    // drums are off, and the status is 1 even though the updater was written.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "Error: Cannot open file: OTHER.TDL\nError: Cannot open file: "
                             "Ride.raw\nError: File is too large: Snr1.raw\n");
    EXPECT_TRUE(result.output.startsWith("wrote ")); // the write itself went through

    const QByteArray previous = data.read(updaterFile);
    // With drums on, the missing Ride.raw stops the write: nothing appears on standard output, and
    // the earlier updater stays byte for byte.
    result = write(writeList(ModelQ1, true, {comp}));
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.errors.endsWith("Error: Cannot open file: Ride.raw\n"))
        << result.errors.toStdString();
    EXPECT_EQ(result.output, QString());
    EXPECT_EQ(data.read(updaterFile), previous);

    result = write(writeList(ModelQ1, false, {}));
    EXPECT_EQ(result.status, 1);
    // An empty selection ends with a warning and status 1.
    EXPECT_TRUE(result.errors.endsWith("Warning: No selected effects\n"));
}

TEST_F(Writer, ARefusedListWritesNothing) {
    const QString path = writeList(ModelPx10, true, {comp});
    const struct {
        QByteArray text;
        const char* error;
    } cases[] = {
        {"[effects]\n1=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n",
         "holds values other than numbers and true or false and was not loaded.\n"},
        {"[effects]\n1=true\n" + QByteArray(1024 * 1024, ' '),
         "is larger than 1 MB and was not loaded.\n"},
    };
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.text) == c.text.size());
        file.close();
        const ToolRun result = write(path);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, "Error: The effects list " + path + " " + c.error);
        EXPECT_EQ(result.output, QString());
        EXPECT_EQ(data.read(updaterFile), QByteArray());
    }
}

TEST_F(Writer, BadUsageWritesNothing) {
    const QString list = writeList(ModelPx10, true, {comp});
    for (const QStringList& arguments :
         {QStringList{}, QStringList{list, list}, QStringList{"--model", "PX-40", list},
          QStringList{"--drums", "maybe", list}, QStringList{data.path() + "/none.lst"}}) {
        const ToolRun result = run(TESK_WRITER_TOOL, arguments);
        // Usage errors exit with 2, apart from the 1 of data errors, and are prefixed with the
        // program name. The cases are no list, two lists, an unknown model, a bad drums value and
        // a missing list.
        EXPECT_EQ(result.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.errors.contains("tesk-write-updater:"));
    }
    EXPECT_EQ(data.read(updaterFile), QByteArray());
}

// What stands at the list's name is told as it is, not as a missing file.
TEST_F(Writer, AListThatIsNoFileIsNamedForWhatItIs) {
    const QString folder = data.path() + "/folder.lst", fifo = data.path() + "/fifo.lst",
                  loop = data.path() + "/loop.lst", missing = data.path() + "/none.lst";
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A link to itself makes a loop.
    ASSERT_TRUE(QFile::link(loop, loop));
    const struct {
        QString list;
        QString cause;
    } cases[] = {{missing, " does not exist"},
                 {folder, " is not a regular file"},
                 {fifo, " is not a regular file"},
                 {loop, " is a link loop"}};
    for (const auto& c : cases) {
        const ToolRun result = write(c.list);
        EXPECT_EQ(result.status, 2) << c.list.toStdString();
        // Each cause is told in its own words with a hint to --help, and the status is 2 as for
        // other usage errors.
        EXPECT_EQ(result.errors, "tesk-write-updater: " + c.list + c.cause + " (see --help)\n");
    }
    EXPECT_EQ(data.read(updaterFile), QByteArray());
}

} // namespace

namespace {

class WriterBadTemplate : public Writer, public ::testing::WithParamInterface<TemplateCase> {};

} // namespace

// The templates the window refuses, refused here with the same words.
TEST_P(WriterBadTemplate, IsNamedWithTheReasonAndNothingIsWritten) {
    const TemplateCase& c = GetParam();
    // Each bad template replaces the selected model's template under source/.
    const QString templateFile = QStringLiteral("source/TESK %1.ex_").arg(modelName(c.model));
    ASSERT_TRUE(data.write(templateFile, c.bytes()));
    const QByteArray previous = "the updater written last time";
    // A known earlier updater shows that a refused template leaves the file untouched.
    ASSERT_TRUE(data.write(updaterFile, previous));
    const ToolRun result = write(writeList(c.model, false, {comp}));
    EXPECT_EQ(result.status, 1);
    // c.text carries a %1 that takes the template's full path.
    EXPECT_EQ(result.errors, QStringLiteral("Error: ") +
                                 QString::fromUtf8(c.text).arg(data.folder().root + templateFile) +
                                 QLatin1Char('\n'));
    EXPECT_EQ(result.output, QString());
    EXPECT_EQ(data.read(updaterFile), previous);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterBadTemplate, ::testing::ValuesIn(badTemplates()),
                         [](const auto& info) { return std::string(info.param.name); });

// A data folder made without templates: the tool says where they are, as the
// window does.
TEST_F(Writer, AMissingTemplateIsNamedWithWhereTemplatesAre) {
    ASSERT_TRUE(data.remove("source/TESK PX-20.ex_"));
    const QString templates = data.path() + "/templates";
    ASSERT_TRUE(QDir().mkpath(templates));
    // QProcess passes the test's environment to the tool, so TESK_TEMPLATES is set before the run
    // and cleared after it, keeping it from later tests.
    qputenv("TESK_TEMPLATES", QFile::encodeName(templates));
    const ToolRun result = write(writeList(ModelPx20, false, {comp}));
    qunsetenv("TESK_TEMPLATES");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors,
              QStringLiteral("Error: The updater template %1source/TESK PX-20.ex_ is missing. Copy "
                             "it from %2, or make a data folder with templates by running\n"
                             "    tesk_demodata --out DIR --templates \"%2\"\n")
                  .arg(data.folder().root, templates));
    EXPECT_FALSE(QFile::exists(data.folder().root + "out/Tesk_updater.exe"));
}
