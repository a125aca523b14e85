/*
 * Sets up a throwaway data folder for the updater-builder tests and writes its files under
 * path()/files/. The constructor creates files/source and files/out, then writes the two common
 * libraries and one block of drum samples. addModule records a catalogue entry through the
 * CatalogWriter and writes module files whose byte 0x3C holds the type. templateBytes composes a
 * resource-packed updater from patterned parts. All content comes from pattern(), so a given size
 * and seed always give the same bytes.
 */
#include "builder_data.h"

#include "builder/updater_template.h"
#include "builder/updater_writer.h"
#include "flashfs/flash_format.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

// The seed depends only on the name, so two files of the same size still get different bytes, and
// rewriting a name reproduces its content.
quint32 seedOf(const QString& name) {
    return qHash(name);
}

// Four bytes, least significant first: u32(1041) gives 11 04 00 00.
QByteArray u32(quint32 value) {
    QByteArray bytes(4, 0);
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

// One resource of a template: a type tag (padded to four bytes in the table), an id and its
// payload.
struct Resource {
    QByteArray type;
    quint32 id;
    QByteArray data;
};

} // namespace

// QFile does not create folders, so source/ and out/ are made first for the templates and the
// written updater.
BuilderData::BuilderData() {
    QDir(path()).mkpath(QStringLiteral("files/source"));
    QDir(path()).mkpath(QStringLiteral("files/out"));
    write(QStringLiteral("effects/CMN_DRV.TDL"), pattern(22933, 1));
    write(QStringLiteral("effects/PX-20/CMN_BASS.TDL"), pattern(14571, 2));
    writeDrumSamples(1000);
}

DataFolder BuilderData::folder() const {
    DataFolder folder;
    folder.root = path() + QStringLiteral("/files/");
    return folder;
}

// A linear congruential generator. The seed is first scrambled by a multiply, and the +1 keeps
// seed 0 from starting at state 0. Each byte is the top eight bits of the state after one step.
// For seed 0 the state goes 1 → 0x41C67EA6, so the first byte is 0x41. The size is cut to int, so
// it must stay below 2 GiB.
QByteArray BuilderData::pattern(qint64 size, quint32 seed) {
    QByteArray bytes(int(size), 0);
    quint32 state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The catalogue entry is written first and its key returned, whatever the sizes. A negative size
// or bassSize leaves that file unwritten, so the catalogue can name a module that is absent on
// disk. The type goes into byte 0x3C only when the content is longer than 0x3C bytes, so modules
// of 60 bytes or fewer carry no type.
int BuilderData::addModule(const QString& fileName, int type, qint64 size,
                           const QString& bassFileName, qint64 bassSize) {
    CatalogWriter::Effect effect;
    effect.type = type;
    effect.fileName = fileName;
    effect.bassFileName = bassFileName;
    effect.size = size;
    effect.bassSize = bassSize;
    const int key = writer.addEffect(effect);
    const auto writeModule = [&](const QString& file, qint64 bytes) {
        QByteArray content = pattern(bytes, seedOf(file));
        if (content.size() > 0x3C)
            content[0x3C] = static_cast<char>(type);
        write(file, content);
    };
    if (size >= 0)
        writeModule(QStringLiteral("effects/") + fileName, size);
    if (bassSize >= 0)
        writeModule(QStringLiteral("effects/PX-20/") + bassFileName, bassSize);
    return key;
}

// Files M0.TDL, M1.TDL, … of 100, 101, … bytes, so every module differs in both name and content.
void BuilderData::addSmallModules(int count, int type) {
    for (int i = 0; i < count; ++i)
        addModule(QStringLiteral("M%1.TDL").arg(i), type, 100 + i);
}

void BuilderData::writeDrumSamples(qint64 size) const {
    for (const QString& name : drumSampleNames())
        write(QStringLiteral("drums/") + name, pattern(size, seedOf(name)));
}

// The file-system image itself is 137 on the PX family and 136 otherwise (see templateBytes). Id
// 129 appears in both lists, in a different position.
QList<quint32> BuilderData::otherImageIds(ModelIndex model) {
    return isPxFamily(model) ? QList<quint32>{129, 133} : QList<quint32>{142, 129};
}

// The file is laid out as `offset` bytes of filler standing for the program, then each resource's
// data in order. The file-system image comes first, so it starts exactly at the offset. Then come
// the 20-byte table entries (type, id, 1041, data offset, size) and the trailer "TESKRES1", count,
// table offset. The checksum list holds 12 bytes (id, size, CRC-32) per BIN resource: 36 bytes for
// the three images. The list has no entry for itself or for the name.
QByteArray BuilderData::templateBytes(ModelIndex model, bool checksumList, qint64 imageOffset) {
    const qint64 offset = imageOffset >= 0 ? imageOffset : imageOffsetInUpdater(model);
    const qint64 imageSize = qint64(
        flashfs::imageSize(isPxFamily(model) ? flashfs::ImageFamily::Px : flashfs::ImageFamily::Q));
    std::vector<Resource> resources = {
        {"BIN", isPxFamily(model) ? 137u : 136u, pattern(imageSize, model + 100)}};
    for (quint32 id : otherImageIds(model))
        resources.push_back({"BIN", id, pattern(0x1000 + id, model + id)});
    resources.push_back({"BLD", 1, modelName(model).toLatin1()});
    if (checksumList) {
        QByteArray list;
        for (const Resource& r : resources)
            if (r.type == "BIN")
                list += u32(r.id) + u32(quint32(r.data.size())) +
                        u32(crc32Of(r.data.constData(), r.data.size()));
        resources.push_back({"CRC", 1, list});
    }
    // The filler's length equals the offset, so file.size() below is each resource's position at
    // the moment it is appended.
    QByteArray file = pattern(offset, model + 200);
    QByteArray table;
    for (const Resource& r : resources) {
        table += r.type.leftJustified(4, '\0') + u32(r.id) + u32(1041) + u32(quint32(file.size())) +
                 u32(quint32(r.data.size()));
        file += r.data;
    }
    // file.size() here is where the table begins, since the table is appended after it.
    return file + table + QByteArray("TESKRES1") + u32(quint32(resources.size())) +
           u32(quint32(file.size()));
}

// The name the writer looks for, for example "source/TESK Q2.ex_".
void BuilderData::writeTemplate(ModelIndex model) const {
    write(QStringLiteral("source/TESK %1.ex_").arg(modelName(model)), templateBytes(model));
}

void BuilderData::writeTemplates() const {
    for (ModelIndex model = 0; model < ModelCount; ++model)
        writeTemplate(model);
}

// A missing or unreadable file gives an empty array, which cannot be told apart from an empty
// file.
QByteArray BuilderData::read(const QString& file) const {
    QFile f(folder().root + file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates any existing file. Returns true only when every byte was written.
bool BuilderData::write(const QString& file, const QByteArray& bytes) const {
    QFile f(folder().root + file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool BuilderData::remove(const QString& file) const {
    return QFile::remove(folder().root + file);
}

// Reads the catalogue and drum samples back through the same loaders as the window. Each record is
// marked selected exactly when its key is in selectedKeys.
BuilderData::Loaded BuilderData::load(const QList<int>& selectedKeys) const {
    Loaded loaded;
    loaded.effects = loadEffectCatalog(folder()).effects;
    for (EffectRecord& record : loaded.effects)
        record.selected = selectedKeys.contains(record.key);
    loaded.drumSamples = loadDrumSamples(folder()).samples;
    return loaded;
}
