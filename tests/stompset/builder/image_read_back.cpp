/*
 * Reads a built flash image back as the pedal would. checkImage comes first, then listFiles and,
 * for each entry, readFile and fileBlocks. Each file's name, first block, bytes and block
 * contiguity are kept in directory order. ReadBack's helpers then present the result as layout
 * strings, content by name, the last used block and decoded effect-list groups. imageInUpdater
 * cuts the image out of an updater file.
 */
#include "image_read_back.h"

#include "builder/updater_writer.h"
#include "flashfs/effect_list.h"
#include "flashfs/image_checker.h"
#include "flashfs/image_reader.h"

#include <algorithm>

QStringList ReadBack::layout() const {
    QStringList names;
    for (const ReadBackFile& file : files)
        names << QStringLiteral("%1@%2").arg(file.name).arg(file.firstBlock);
    return names;
}

// The first file of that name wins. A missing name and an empty file both give an empty array.
QByteArray ReadBack::content(const QString& name) const {
    for (const ReadBackFile& file : files)
        if (file.name == name)
            return file.data;
    return QByteArray();
}

// first block + blocks − 1: a file starting at block 10 that spans 3 blocks ends at 12. With no
// files the result is 0.
int ReadBack::lastUsedBlock() const {
    int last = 0;
    for (const ReadBackFile& file : files)
        last = std::max<int>(last, file.firstBlock +
                                       int(flashfs::blocksForSize(size_t(file.data.size()))) - 1);
    return last;
}

// If decoding fails, the list holds a single string with the decoder's error, so a test comparing
// groups shows the reason. Codes are padded to two hex digits: group code 5 with BAMP.TDL gives
// "05:BAMP.TDL".
QStringList ReadBack::effectListGroups() const {
    const QByteArray list = content(QStringLiteral("FLST_SEQ.TDT"));
    const auto groups = flashfs::decodeEffectList(flashfs::Bytes(list.begin(), list.end()));
    if (!groups.ok())
        return {QString::fromStdString(groups.error)};
    QStringList text;
    for (const flashfs::EffectListGroup& group : groups.value) {
        QStringList modules;
        for (const std::string& module : group.modules)
            modules << QString::fromStdString(module);
        text << QStringLiteral("%1:%2")
                    .arg(group.code, 2, 16, QLatin1Char('0'))
                    .arg(modules.join(QLatin1Char(',')));
    }
    return text;
}

// Stops at the first problem. A checker or listing failure leaves files empty. A read failure
// keeps the files already read before it, with error set.
ReadBack readBackImage(const flashfs::Bytes& image) {
    ReadBack readBack;
    const std::vector<std::string> problems = flashfs::checkImage(image);
    if (!problems.empty()) {
        readBack.error = QString::fromStdString(problems.front());
        return readBack;
    }
    const auto entries = flashfs::listFiles(image);
    if (!entries.ok()) {
        readBack.error = QString::fromStdString(entries.error);
        return readBack;
    }
    for (const flashfs::DirectoryEntry& entry : entries.value) {
        const auto data = flashfs::readFile(image, entry);
        const auto blocks = flashfs::fileBlocks(image, entry);
        if (!data.ok() || !blocks.ok()) {
            // Reports whichever of the two calls failed, the read taking precedence.
            readBack.error = QString::fromStdString(data.ok() ? blocks.error : data.error);
            return readBack;
        }
        ReadBackFile file;
        file.name = QString::fromStdString(entry.name);
        file.firstBlock = entry.firstBlock;
        file.data =
            QByteArray(reinterpret_cast<const char*>(data.value.data()), int(data.value.size()));
        // Starts true, so a file of a single block counts as consecutive.
        file.consecutive = true;
        for (size_t k = 1; k < blocks.value.size(); ++k)
            file.consecutive = file.consecutive && blocks.value[k] == blocks.value[k - 1] + 1;
        readBack.files.push_back(file);
    }
    return readBack;
}

// Returns an empty image when the updater ends before offset + image size, rather than a partial
// one.
flashfs::Bytes imageInUpdater(const QByteArray& updater, ModelIndex model) {
    const size_t size =
        flashfs::imageSize(isPxFamily(model) ? flashfs::ImageFamily::Px : flashfs::ImageFamily::Q);
    const qint64 offset = imageOffsetInUpdater(model);
    if (updater.size() < offset + qint64(size))
        return {};
    const auto* begin = reinterpret_cast<const uint8_t*>(updater.constData()) + offset;
    return flashfs::Bytes(begin, begin + size);
}
