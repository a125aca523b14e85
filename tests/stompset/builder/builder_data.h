#pragma once

#include "catalog/catalog_loader.h"
#include "catalog/drum_samples.h"
#include "catalog_writer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <ostream>

// A data folder for writing updaters: module files of their own content whose
// byte 0x3C carries their type like a real module's category, the two common
// libraries, drum samples and patterned updater templates.
class BuilderData {
public:
    // The common libraries and drum samples of one block each are there from the start.
    BuilderData();

    const CatalogWriter& catalog() const { return writer; }
    QString path() const { return writer.path(); }
    DataFolder folder() const;

    // A module of `size` bytes under files/effects/; a bass variant of
    // bassSize bytes under files/effects/PX-20/ when bassSize >= 0.
    int addModule(const QString& fileName, int type, qint64 size,
                  const QString& bassFileName = QString(), qint64 bassSize = -1);
    // `count` modules of one block each, for the directory's limits.
    void addSmallModules(int count, int type = 0x01);
    bool writeCatalog() const { return writer.writeCatalog(); }
    void writeDrumSamples(qint64 size) const;
    // A template laid out as the updater's packer lays out the model's build:
    // program, file-system image at the model's offset, two more images, the
    // build's name, the checksum list (unless left out) and the resource table.
    static QByteArray templateBytes(ModelIndex model, bool checksumList = true,
                                    qint64 imageOffset = -1);
    // The other images' ids: neither is the file-system image.
    static QList<quint32> otherImageIds(ModelIndex model);
    void writeTemplate(ModelIndex model) const;
    void writeTemplates() const;

    // Relative to the data folder's files/.
    QByteArray read(const QString& file) const;
    bool write(const QString& file, const QByteArray& bytes) const;
    bool remove(const QString& file) const;

    // Catalogue and drum samples as the window loads them, the keys selected.
    struct Loaded {
        QVector<EffectRecord> effects;
        QVector<DrumSample> drumSamples;
    };
    Loaded load(const QList<int>& selectedKeys) const;

    static QByteArray pattern(qint64 size, quint32 seed);

private:
    CatalogWriter writer;
};

// The written updater, relative to files/.
inline const QString updaterFile = QStringLiteral("out/Tesk_updater.exe");

// Readable test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << bytes.size() << " bytes starting " << bytes.left(16).toHex(' ').toStdString();
}
