/*
 * Tests templatesFolder's lookup from the program's folder and an environment value. An installed
 * bin/ maps to share/<package>/templates. A build tree, marked by CMakeCache.txt at its root, maps
 * to build/templates. A set environment value wins even when it names nothing, and an empty string
 * means no folder is known.
 */
#include "builder/templates_folder.h"

#include "tesk_version.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A tree with an installed layout (usr/bin, usr/share/...) and a build tree
// (build/CMakeCache.txt, build/templates, build/stompset/app).
class TemplatesFolder : public ::testing::Test {
protected:
    // Opening CMakeCache.txt for writing creates it empty; only its presence marks build/ as a
    // build tree.
    void SetUp() override {
        ASSERT_TRUE(QDir(root.path()).mkpath("usr/bin"));
        ASSERT_TRUE(QDir(root.path()).mkpath("usr/share/" TESK_PACKAGE_NAME "/templates"));
        ASSERT_TRUE(QDir(root.path()).mkpath("build/stompset/app"));
        ASSERT_TRUE(QDir(root.path()).mkpath("build/templates"));
        ASSERT_TRUE(QDir(root.path()).mkpath("loose/bin"));
        QFile cache(root.filePath("build/CMakeCache.txt"));
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    }
    QString path(const char* relative) const { return root.filePath(relative); }

    // The whole tree is deleted when the fixture ends.
    QTemporaryDir root;
};

TEST_F(TemplatesFolder, InstalledBesideTheProgram) {
    EXPECT_EQ(templatesFolder(path("usr/bin"), {}),
              path("usr/share/" TESK_PACKAGE_NAME "/templates"));
}

TEST_F(TemplatesFolder, TheBuildTreesOwn) {
    EXPECT_EQ(templatesFolder(path("build/stompset/app"), {}), path("build/templates"));
}

// A value naming a missing folder gives an empty result rather than falling back to the installed
// layout.
TEST_F(TemplatesFolder, TheEnvironmentWinsEvenWhenItNamesNoFolder) {
    EXPECT_EQ(templatesFolder(path("usr/bin"), QFile::encodeName(path("loose"))), path("loose"));
    EXPECT_EQ(templatesFolder(path("usr/bin"), QFile::encodeName(path("gone"))), QString());
}

// loose/bin has neither a share folder nor a cache beside it. Once build/templates is gone, the
// build tree also yields nothing instead of some other folder.
TEST_F(TemplatesFolder, NoneKnown) {
    EXPECT_EQ(templatesFolder(path("loose/bin"), {}), QString());
    // A build tree whose templates were not made.
    ASSERT_TRUE(QDir(path("build/templates")).removeRecursively());
    EXPECT_EQ(templatesFolder(path("build/stompset/app"), {}), QString());
}
