/*
 * Tests writeSettingsAtomically, which fills a QSettings through a callback and then puts the
 * result at the path as a whole. One test checks that a second write leaves none of the first
 * file's keys and no stray files, and that an empty path or a missing folder make it return false.
 * A death test kills the process inside the callback and checks that the earlier file is still
 * intact.
 */
#include "listfile/atomic_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Writes 50 keys under effects with only key value true, so a read-back shows which write produced
// the file.
void fillList(QSettings& list, int value) {
    list.beginGroup("effects");
    for (int key = 1; key <= 50; ++key)
        list.setValue(QString::number(key), value == key);
    list.endGroup();
}

} // namespace

TEST(AtomicSettings, ReplacesTheFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("list.lst");
    ASSERT_TRUE(writeSettingsAtomically(path, [](QSettings& s) { fillList(s, 3); }));
    ASSERT_TRUE(writeSettingsAtomically(path, [](QSettings& s) { s.setValue("main/version", 1); }));
    QSettings read(path, QSettings::IniFormat);
    EXPECT_EQ(read.allKeys(), QStringList{"main/version"}); // nothing of the old content is left
    // QDir::Hidden is included so that a leftover hidden temporary file would also be listed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.lst"});
    EXPECT_FALSE(writeSettingsAtomically(QString(), [](QSettings&) {}));
    EXPECT_FALSE(writeSettingsAtomically(dir.filePath("missing/folder/x.lst"), [](QSettings&) {}));
}

TEST(AtomicSettingsDeathTest, CrashDuringTheWriteKeepsThePreviousFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lastEditedEffects.lst");
    ASSERT_TRUE(writeSettingsAtomically(path, [](QSettings& s) { fillList(s, 7); }));
    // EXPECT_EXIT runs the write in a child process; std::_Exit ends it without running
    // destructors, so the write never completes.
    EXPECT_EXIT(writeSettingsAtomically(path,
                                        [](QSettings& s) {
                                            fillList(s, 9);
                                            s.sync();
                                            std::_Exit(3); // the process dies mid-save
                                        }),
                ::testing::ExitedWithCode(3), "");
    // Key 7 true, key 9 false and 50 keys in all mean the file holds the first write whole and
    // nothing of the second.
    QSettings read(path, QSettings::IniFormat);
    EXPECT_TRUE(read.value("effects/7").toBool());
    EXPECT_FALSE(read.value("effects/9").toBool());
    EXPECT_EQ(read.allKeys().size(), 50);
}
