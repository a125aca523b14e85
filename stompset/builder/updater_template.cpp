/*
 * Checks an updater template and places a new flash image in it. The template ends in a resource
 * table, which readTable parses. checkTemplate then verifies the build name, that the model's
 * flash image lies alone at its fixed offset and size, and that each BIN resource matches its
 * entry in the CRC list. It returns where the image and its CRC go. placeImage copies the image
 * there and writes its CRC32, so it needs a place from a successful check.
 */
#include "builder/updater_template.h"

#include "builder/updater_writer.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

const char tableMagic[8] = {'T', 'E', 'S', 'K', 'R', 'E', 'S', '1'};
// The footer holds the eight magic bytes, then the entry count and the table's offset, each a
// 32-bit little-endian value.
constexpr qint64 footerSize = 16;
// Each entry holds its type in four bytes, the id at 4, the offset at 12 and the size at 16. Bytes
// 8 to 11 are not read.
constexpr qint64 entrySize = 20;
constexpr qint64 checksumEntrySize = 12;

struct Resource {
    QByteArray type;
    quint32 id = 0;
    qint64 offset = 0;
    qint64 size = 0;
};

quint32 u32At(const QByteArray& bytes, qint64 at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// False for a file without a whole table, or with an entry outside the data.
bool readTable(const QByteArray& program, std::vector<Resource>& resources) {
    const qint64 fileSize = program.size();
    if (fileSize < footerSize ||
        std::memcmp(program.constData() + fileSize - footerSize, tableMagic, sizeof tableMagic))
        return false;
    const qint64 count = u32At(program, fileSize - 8);
    const qint64 table = u32At(program, fileSize - 4);
    // The table must end exactly where the footer starts. For example, 3 entries at offset 1000
    // need a file of 1000 + 60 + 16 = 1076 bytes.
    if (table + count * entrySize != fileSize - footerSize)
        return false;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = table + i * entrySize;
        Resource r;
        r.type = QByteArray(program.constData() + at, 4);
        // A type shorter than four bytes is cut at its first zero byte, so "BLD" compares equal to
        // the literal.
        r.type.truncate(r.type.indexOf('\0') < 0 ? 4 : r.type.indexOf('\0'));
        r.id = u32At(program, at + 4);
        r.offset = u32At(program, at + 12);
        r.size = u32At(program, at + 16);
        if (r.offset + r.size > table)
            return false;
        resources.push_back(r);
    }
    return true;
}

const Resource* find(const std::vector<Resource>& resources, const char* type, quint32 id) {
    for (const Resource& r : resources)
        if (r.type == type && r.id == id)
            return &r;
    return nullptr;
}

flashfs::ImageFamily familyOf(ModelIndex model) {
    return isPxFamily(model) ? flashfs::ImageFamily::Px : flashfs::ImageFamily::Q;
}

// The flash file-system image's "BIN" id in the family's builds.
quint32 fileSystemId(ModelIndex model) {
    return isPxFamily(model) ? 137 : 136;
}

TemplateCheck refused(const char* source, const QStringList& arguments) {
    return {BuilderMessage::critical(source, arguments), {}};
}

// The offset of the CRC field of the list's entry for the image; -1 when the
// list has no entry of the image's size, or (unless the image is about to be
// replaced, so its bytes vouch for nothing) the image differs from its CRC.
qint64 checksumField(const QByteArray& program, const Resource& list, const Resource& image,
                     bool replaced) {
    // Only whole 12-byte entries are walked, and the first entry with the resource's id decides.
    for (qint64 at = list.offset; at + checksumEntrySize <= list.offset + list.size;
         at += checksumEntrySize) {
        if (u32At(program, at) != image.id)
            continue;
        // For the image about to be replaced only the size is compared, as placeImage rewrites its
        // CRC.
        const bool matches =
            u32At(program, at + 4) == image.size &&
            (replaced ||
             u32At(program, at + 8) == crc32Of(program.constData() + image.offset, image.size));
        return matches ? at + 8 : -1;
    }
    return -1;
}

} // namespace

// Eight bytes a step (slicing by eight): the whole template is summed on
// every write, and byte by byte that would be most of the write's time.
quint32 crc32Of(const char* data, qint64 size) {
    using Table = std::array<quint32, 256>;
    // Table 0 is the reflected CRC-32 table for polynomial 0xEDB88320. Table k advances an entry
    // by k further zero bytes, so eight lookups consume eight bytes at once.
    static const std::array<Table, 8> tables = [] {
        std::array<Table, 8> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        for (int k = 1; k < 8; ++k)
            for (quint32 n = 0; n < 256; ++n)
                t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
        return t;
    }();
    // The register starts at all ones and is inverted at the end. It is folded into the first four
    // bytes of each eight-byte step.
    quint32 crc = 0xFFFFFFFFu;
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        const quint32 low = qFromLittleEndian<quint32>(data + i) ^ crc;
        const quint32 high = qFromLittleEndian<quint32>(data + i + 4);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
              tables[4][low >> 24] ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^
              tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
    }
    // The remaining size mod 8 bytes go one at a time. For example, 13 bytes take one eight-byte
    // step and five single ones.
    for (; i < size; ++i)
        crc = tables[0][(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

TemplateCheck checkTemplate(const QByteArray& program, ModelIndex model, const QString& path) {
    const qint64 offset = imageOffsetInUpdater(model);
    const qint64 size = qint64(flashfs::imageSize(familyOf(model)));
    std::vector<Resource> resources;
    // Without a whole table nothing else is checked. The file size only chooses between the
    // cut-short and the not-an-updater message.
    if (!readTable(program, resources)) {
        // Where the image does not fit, the copy was most likely cut short.
        if (program.size() < offset + size)
            return refused(QT_TRANSLATE_NOOP("MainWindow", "The template %1 is too short for the "
                                                           "%2 updater: it has %3 bytes, and the "
                                                           "flash image alone ends past them"),
                           {path, modelName(model), QString::number(program.size())});
        return refused(QT_TRANSLATE_NOOP("MainWindow",
                                         "The template %1 is not a whole updater program: it "
                                         "has no resource table"),
                       {path});
    }

    const Resource* build = find(resources, "BLD", 1);
    const QByteArray buildName = build ? program.mid(build->offset, build->size) : QByteArray();
    // A missing BLD resource gives an empty name, which matches no model. Another model's name is
    // put in the refusal.
    if (buildName != modelName(model).toLatin1()) {
        for (ModelIndex other = 0; other < ModelCount; ++other)
            if (buildName == modelName(other).toLatin1())
                return refused(QT_TRANSLATE_NOOP("MainWindow",
                                                 "The template %1 is the updater of %2, not of %3"),
                               {path, modelName(other), modelName(model)});
        return refused(QT_TRANSLATE_NOOP("MainWindow", "The template %1 names no updater build"),
                       {path});
    }

    const Resource* image = find(resources, "BIN", fileSystemId(model));
    // The image's bytes are its own: what lies in them changes with it.
    const auto overlapsImage = [&](const Resource& r) {
        // Ranges are half-open: a resource ending exactly at offset, or starting at offset + size,
        // does not overlap.
        return &r != image && r.size > 0 && r.offset < offset + size && r.offset + r.size > offset;
    };
    // The image must sit at exactly the offset and size used for this model, because placeImage
    // writes there without further checks.
    if (image == nullptr || image->offset != offset || image->size != size ||
        std::any_of(resources.begin(), resources.end(), overlapsImage))
        return refused(QT_TRANSLATE_NOOP("MainWindow", "The template %1 does not hold the flash "
                                                       "image at 0x%2 with %3 bytes"),
                       {path, QString::number(offset, 16).toUpper(), QString::number(size)});

    const Resource* list = find(resources, "CRC", 1);
    if (list == nullptr)
        return refused(QT_TRANSLATE_NOOP("MainWindow", "The template %1 carries no checksum list"),
                       {path});
    TemplatePlace place{offset, -1};
    // Every BIN resource must match its CRC entry, not only the model's image. Only the image's
    // field is kept.
    for (const Resource& r : resources) {
        if (r.type != "BIN")
            continue;
        const qint64 field = checksumField(program, *list, r, &r == image);
        if (field < 0)
            return refused(QT_TRANSLATE_NOOP("MainWindow", "The template %1 is damaged: image %2 "
                                                           "does not match its checksum"),
                           {path, QString::number(r.id)});
        if (&r == image)
            place.checksumOffset = field;
    }
    return {std::nullopt, place};
}

void placeImage(QByteArray& program, const TemplatePlace& place, const flashfs::Bytes& image) {
    // The image's bytes go over the image in the program, and its CRC32 goes into the checked
    // field of the CRC list. A later check of the written program then finds them matching.
    std::copy(image.begin(), image.end(), program.begin() + place.imageOffset);
    qToLittleEndian<quint32>(
        crc32Of(reinterpret_cast<const char*>(image.data()), qint64(image.size())),
        program.data() + place.checksumOffset);
}
