#include "catalog_loader.h"
#include "demo_data.h"
#include "drum_samples.h"
#include "model_index.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

DataFolder folderIn(const QTemporaryDir& dir) {
    DataFolder folder;
    folder.root = dir.path() + QStringLiteral("/files/");
    return folder;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Digest of every file under a folder, names included.
QByteArray treeDigest(const QString& root) {
    QStringList paths;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next().mid(root.size());
    paths.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& path : paths) {
        hash.addData(path.toUtf8());
        hash.addData(readAll(root + path));
    }
    return hash.result();
}

} // namespace

TEST(DemoData, CatalogueLoadsCleanAndCoversEveryCase) {
    QTemporaryDir dir;
    QString error;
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
        EXPECT_EQ(r.key, i + 1);
        types << r.type;
        for (const QString& mark : r.availability)
            marks << mark;
        EXPECT_GT(r.blocks, 0);
        if (isBassType(r.type)) {
            EXPECT_GT(r.bassBlocks, 0) << r.name.toStdString();
        }
        EXPECT_FALSE(r.descriptionRussian.isEmpty());
        EXPECT_NE(r.descriptionRussian, r.descriptionEnglish);
        blocksTotal += r.blocks;
        const QByteArray module = readAll(folderIn(dir).effectsFolder() + r.fileName);
        ASSERT_GT(module.size(), 0x3C);
        EXPECT_EQ(int(quint8(module[0x3C])), r.type) << r.fileName.toStdString();
    }
    EXPECT_EQ(types, QSet<int>({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                                0x14, 0x16}));
    for (const char* mark : {"PX-10", "PX-20", "PX-30", "Q1", "Q1P", "Q2", "Q2P"})
        EXPECT_TRUE(marks.contains(QString::fromLatin1(mark))) << mark;
    EXPECT_GT(blocksTotal, 698); // selecting everything overflows

    const QByteArray drive = readAll(folderIn(dir).effectsFolder() + "CMN_DRV.TDL");
    const QByteArray bass = readAll(folderIn(dir).bassFolder() + "CMN_BASS.TDL");
    EXPECT_EQ(drive.size(), 22933);
    EXPECT_EQ(bass.size(), 14571);
    EXPECT_EQ(drive[0x3C], char(0x0F));
    EXPECT_EQ(bass[0x3C], char(0x0F));

    const DrumSamplesLoad drums = loadDrumSamples(folderIn(dir));
    EXPECT_TRUE(drums.unopenedFiles.isEmpty());
    EXPECT_GT(drums.totalBlocks, 24);
    EXPECT_LT(drums.totalBlocks, 200);
    EXPECT_TRUE(QDir(dir.path() + "/files/out").isEmpty());
    EXPECT_TRUE(QDir(dir.path() + "/files/source").isEmpty());
}

TEST(DemoData, SameBytesOnEveryRun) {
    QTemporaryDir first, second;
    QString error;
    ASSERT_TRUE(writeDemoData({first.path(), 40, QString()}, &error));
    ASSERT_TRUE(writeDemoData({second.path(), 40, QString()}, &error));
    EXPECT_EQ(treeDigest(first.path()), treeDigest(second.path()));
}

TEST(DemoData, LargeCataloguesReuseTheBaseModules) {
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(writeDemoData({dir.path(), 1000, QString()}, &error));
    const CatalogLoad load = loadEffectCatalog(folderIn(dir));
    EXPECT_EQ(load.effects.size(), 1000);
    EXPECT_TRUE(load.unopenedFiles.isEmpty());
    EXPECT_EQ(load.effects[999].key, 1000);
    EXPECT_EQ(QDir(folderIn(dir).effectsFolder()).entryList(QDir::Files).size(),
              demoBaseEffectCount + 1);
}

TEST(DemoData, TemplatesAreCopiedOnlyWhenAllSevenExist) {
    QTemporaryDir templates, dir;
    for (ModelIndex m = 0; m < ModelCount; ++m) {
        if (m == ModelQ1P)
            continue;
        QFile file(templates.filePath("TESK " + modelName(m) + ".ex_"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(modelName(m).toLatin1());
    }
    QString error;
    EXPECT_FALSE(writeDemoData({dir.path(), 5, templates.path()}, &error));
    EXPECT_TRUE(error.contains("TESK Q1P.ex_")) << error.toStdString();
    EXPECT_FALSE(QDir(dir.path() + "/files").exists()); // nothing half-written

    QFile q1p(templates.filePath("TESK Q1P.ex_"));
    ASSERT_TRUE(q1p.open(QIODevice::WriteOnly));
    q1p.write("Q1P");
    q1p.close();
    ASSERT_TRUE(writeDemoData({dir.path(), 5, templates.path()}, &error));
    EXPECT_EQ(readAll(dir.path() + "/files/source/TESK PX-20.ex_"), QByteArray("PX-20"));
    EXPECT_EQ(QDir(dir.path() + "/files/source").entryList(QDir::Files).size(), 7);
}
