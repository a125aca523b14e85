/*
 * These tests check which data folder chooseDataFolder picks, and what the message says when it
 * picks none. The three candidates are the working directory, the --data folder and the per-user
 * folder. Tree builds all three as siblings in one temporary directory. Each holds nothing, an
 * empty files/ folder, a files/ folder with effects_settings.csv, or a plain file named files. A
 * table of cases then compares the chosen folder with the expected one, and the second test reads
 * the message built from an empty choice.
 */
#include "app/data_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A scratch tree: "work" (the working directory), "data" (--data) and
// "appdata" (the per-user folder), each set up as a case asks.
enum Holds { Nothing, EmptyFiles, Catalogue, FilesIsAFile };

// Tree owns a QTemporaryDir, which removes the whole tree with it. Each case therefore starts from
// fresh folders.
class Tree {
public:
    explicit Tree(Holds work, Holds data, Holds appData) {
        make("work", work);
        make("data", data);
        make("appdata", appData);
    }
    QString path(const char* name) const { return QDir(dir.path()).filePath(name); }

private:
    // With Nothing, only the named folder is made. EmptyFiles adds files/, Catalogue also adds an
    // empty effects_settings.csv inside it, and FilesIsAFile makes files a regular empty file.
    void make(const char* name, Holds holds) {
        QDir root(dir.path());
        root.mkdir(name);
        const QString files = QDir(path(name)).filePath("files");
        if (holds == EmptyFiles || holds == Catalogue)
            QDir().mkdir(files);
        if (holds == Catalogue) {
            QFile csv(files + "/effects_settings.csv");
            // Opening for writing creates the file. Its contents are not needed here, only that it
            // exists.
            csv.open(QIODevice::WriteOnly);
        }
        if (holds == FilesIsAFile) {
            QFile plain(files);
            plain.open(QIODevice::WriteOnly);
        }
    }
    QTemporaryDir dir;
};

} // namespace

// The working directory wins with only an empty files/ folder. The other two places need the
// catalogue file. A given --data folder without one yields no folder at all rather than falling
// back.
TEST(DataFolder, ChoosesInOrderAndOnlyFoldersWithACatalogue) {
    struct Case {
        const char* what;
        Holds work, data, appData;
        bool dataGiven;
        const char* chosen; // null: none
    } const cases[] = {
        {"working directory with files/ wins, even over --data", EmptyFiles, Catalogue, Catalogue,
         true, "work"},
        {"--data before the per-user folder", Nothing, Catalogue, Catalogue, true, "data"},
        {"--data without a catalogue is not replaced by another", Nothing, EmptyFiles, Catalogue,
         true, nullptr},
        {"per-user folder without --data", Nothing, Nothing, Catalogue, false, "appdata"},
        {"a file named files is no data folder", FilesIsAFile, Nothing, Catalogue, false,
         "appdata"},
        {"nothing anywhere", Nothing, Nothing, EmptyFiles, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Tree tree(c.work, c.data, c.appData);
        const DataFolderChoice choice = chooseDataFolder(
            tree.path("work"), c.dataGiven ? tree.path("data") : QString(), tree.path("appdata"));
        // A null expected name compares against an empty QString, meaning no folder was chosen.
        EXPECT_EQ(choice.folder, c.chosen ? tree.path(c.chosen) : QString());
    }
}

TEST(DataFolder, MessageNamesEveryPlaceLookedAtAndHowToCreateOne) {
    const Tree tree(Nothing, Nothing, Nothing);
    const DataFolderChoice choice =
        chooseDataFolder(tree.path("work"), "", tree.path("appdata") + "/../appdata");
    ASSERT_TRUE(choice.folder.isEmpty());
    const QString message = noCatalogueMessage(choice, QString());
    EXPECT_TRUE(message.contains(tree.path("work") + "\n")) << message.toStdString();
    EXPECT_TRUE(message.contains("tesk_demodata --out \"" + tree.path("appdata") + "\"\n"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("--data DIR")) << message.toStdString();
    // With a templates folder given, the suggested command gains a --templates argument after
    // --out.
    EXPECT_TRUE(noCatalogueMessage(choice, "/usr/share/t")
                    .contains("tesk_demodata --out \"" + tree.path("appdata") +
                              "\" --templates \"/usr/share/t\"\n"));
}
