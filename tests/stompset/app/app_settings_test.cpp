// The settings file is checked before Qt reads it at start-up.
#include "app/app_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each test runs inside its own temporary directory, made the working directory. The relative name
// options.cfg and its set-aside copies therefore land there. TearDown restores the previous
// directory.
class SettingsAtStartUp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override { QDir::setCurrent(previous); }

    static void write(const QString& name, const QByteArray& text) {
        QFile file(name);
        // An ASSERT in a void helper returns only from the helper, so the calling test goes on
        // after a failed write.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }
    static QByteArray read(const QString& name) {
        QFile file(name);
        // A missing file reads as "(none)". A comparison with expected contents then fails visibly
        // instead of matching an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    QTemporaryDir dir;
    QString previous;
};

// Qt allocates without bound for this value and aborts.
const QByteArray hostile = "[options]\nlanguage=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n";

// The first call renames the file and reports it. The second call finds a file Qt itself wrote and
// reports nothing, so the message appears only once.
TEST_F(SettingsAtStartUp, AHostileFileIsSetAsideAndReportedOnce) {
    write("options.cfg", hostile);
    const AppSettings::SetAside first = AppSettings::setAsideRefusedSettings();
    EXPECT_TRUE(first.canStart);
    EXPECT_EQ(first.message.toStdString(),
              "The settings file options.cfg holds values other than numbers and text and was "
              "not loaded.\nIt was kept as options.cfg.refused; Stompset starts with its default "
              "settings.");
    EXPECT_EQ(read("options.cfg.refused"), hostile);
    EXPECT_FALSE(QFile::exists("options.cfg"));

    // The temporary QSettings writes options.cfg when it is destroyed at the end of this
    // statement, before the second check runs.
    QSettings(AppSettings::fileName, QSettings::IniFormat).setValue("options/language", "ru");
    const AppSettings::SetAside second = AppSettings::setAsideRefusedSettings();
    EXPECT_TRUE(second.message.isEmpty());
    EXPECT_TRUE(second.canStart);
}

TEST_F(SettingsAtStartUp, AFileQtWroteForAFolderOfAnyNameStays) {
    {
        QSettings settings(AppSettings::fileName, QSettings::IniFormat);
        settings.setValue("main/lastEffectsListPatch", QString::fromUtf8("/home/юзер/@списки"));
    }
    const QByteArray written = read("options.cfg");
    EXPECT_TRUE(AppSettings::setAsideRefusedSettings().message.isEmpty());
    EXPECT_EQ(read("options.cfg"), written);
}

TEST_F(SettingsAtStartUp, AFifoIsSetAsideWithoutWaitingOnIt) {
    // Opening a FIFO for reading blocks until a writer appears. The test would hang if the code
    // opened it instead of only moving it.
    ASSERT_EQ(mkfifo("options.cfg", 0600), 0);
    const AppSettings::SetAside result = AppSettings::setAsideRefusedSettings();
    EXPECT_TRUE(result.canStart);
    EXPECT_TRUE(result.message.startsWith("The settings file options.cfg is not a file."));
    EXPECT_FALSE(QFileInfo::exists("options.cfg"));
}

// Qt must not read a file that could not be set aside: Stompset does not start.
TEST_F(SettingsAtStartUp, AFileThatCannotBeSetAsideStopsTheStart) {
    write("options.cfg", hostile);
    // Every name from options.cfg.refused through options.cfg.refused-100 is taken here. The test
    // expects this to leave the set-aside nowhere to go.
    write("options.cfg.refused", "");
    for (int n = 2; n <= 100; ++n)
        write(QString("options.cfg.refused-%1").arg(n), "");
    const AppSettings::SetAside result = AppSettings::setAsideRefusedSettings();
    EXPECT_FALSE(result.canStart);
    EXPECT_TRUE(result.message.endsWith("could not be renamed; move it away and start "
                                        "Stompset again."));
    // The refused file is left in place and unchanged.
    EXPECT_EQ(read("options.cfg"), hostile);
}

} // namespace
