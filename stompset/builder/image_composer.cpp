/*
 * Assembles the flash image for one write. composeImage first recounts the selection and checks
 * capacity and directory room. planFiles then lists the files in directory order, each with the
 * message to show if it cannot be read. Each planned file is read at its recorded size, and bass
 * drive categories are patched for PX-10 and PX-30. The flash writer turns the files and the
 * encoded effect list into a fresh image. Each failure returns a ComposedImage with no bytes and
 * the message of the first check that stops.
 */
#include "builder/image_composer.h"

#include "builder/effect_list_selection.h"
#include "builder/module_reader.h"
#include "flashfs/image_writer.h"
#include "selection/flash_usage.h"

#include <QSet>
#include <QtGlobal>
#include <climits>

namespace {

// The byte of a module file that carries its category code. Only files longer than this offset are
// patched.
constexpr int categoryOffset = 0x3C;

// One file of the image, in directory order, before it is read.
struct PlannedFile {
    QString folder;
    QString name;
    qint64 size = 0;
    BuilderMessage unreadable;
    int category = -1; // the byte to put at 0x3C, or -1 to copy the module as it is
};

const char* const cannotOpenFile = QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: %1");

BuilderMessage memoryExceeded() {
    return BuilderMessage::warning(QT_TRANSLATE_NOOP("MainWindow", "Memory size is exceeded"));
}

// PX-10 and PX-30 take the bass drives under the PX family's category codes.
int rewrittenCategory(const EffectRecord& record, ModelIndex model) {
    // Every other model copies the module unchanged. On PX-10 and PX-30, TypeBassDrive gets 0x0C,
    // TypeBassDrive2 gets 0x0D, and any other type is copied as it is.
    if (model != ModelPx10 && model != ModelPx30)
        return -1;
    if (record.type == TypeBassDrive)
        return 0x0C;
    if (record.type == TypeBassDrive2)
        return 0x0D;
    return -1;
}

std::vector<PlannedFile> planFiles(const QVector<EffectRecord>& effects,
                                   const QVector<DrumSample>& drumSamples,
                                   const BuildOptions& options, const FlashUsage& usage) {
    const DataFolder& folder = options.folder;
    std::vector<PlannedFile> plan;
    // Drum samples come first, and only for Q family models when chosen. Each sample's failure
    // message names its own file.
    if (isQFamily(options.model) && options.writeDrumSamples)
        for (const DrumSample& sample : drumSamples)
            plan.push_back({folder.drumsFolder(), sample.fileName, sample.fileSize,
                            BuilderMessage::critical(cannotOpenFile, sample.fileName)});
    // A common library is added only when the selection counts a drive or a bass effect. Its size
    // comes from the flash format, not from the catalogue.
    if (usage.selectedDriveCount > 0)
        plan.push_back({folder.effectsFolder(), QStringLiteral("CMN_DRV.TDL"),
                        qint64(flashfs::CommonDriveSize),
                        BuilderMessage::critical(
                            QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: CMN_DRV.TDL"))});
    if (usage.selectedBassCount > 0)
        plan.push_back({folder.bassFolder(), QStringLiteral("CMN_BASS.TDL"),
                        qint64(flashfs::CommonBassSize),
                        BuilderMessage::critical(
                            QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: CMN_BASS.TDL"))});
    // A module file that several records name, or that is a common library, is
    // written once: two directory entries of one name are a broken image.
    QSet<QString> planned;
    // The libraries are seeded into the set as identities. A record whose moduleFileIdentity
    // equals one of them is not planned a second time.
    if (usage.selectedDriveCount > 0)
        planned.insert(QStringLiteral("CMN_DRV.TDL"));
    if (usage.selectedBassCount > 0)
        planned.insert(QStringLiteral("PX-20/CMN_BASS.TDL"));
    for (const EffectRecord& record : effects) {
        if (!record.selected || planned.contains(moduleFileIdentity(record, options.model)))
            continue;
        planned.insert(moduleFileIdentity(record, options.model));
        // A record that usesBassVariant takes its bass file name, bass size and the bass folder
        // instead of the plain ones.
        const bool bass = usesBassVariant(record, options.model);
        const QString name = bass ? record.bassFileName : record.fileName;
        plan.push_back({bass ? folder.bassFolder() : folder.effectsFolder(), name,
                        bass ? record.bassFileSize : record.fileSize,
                        BuilderMessage::critical(cannotOpenFile, name),
                        rewrittenCategory(record, options.model)});
    }
    return plan;
}

ComposedImage failure(const BuilderMessage& message) {
    return {{}, message};
}

} // namespace

ComposedImage composeImage(const QVector<EffectRecord>& effects,
                           const QVector<DrumSample>& drumSamples, const BuildOptions& options) {
    const ModelIndex model = options.model;
    FlashUsage usage;
    usage.recount(effects, model);
    if (usage.selectedCount == 0)
        return failure(
            BuilderMessage::warning(QT_TRANSLATE_NOOP("MainWindow", "No selected effects")));
    qint64 drumSamplesBlocks = 0;
    for (const DrumSample& sample : drumSamples)
        drumSamplesBlocks += sample.blocks;
    usage.applyCapacityRule(model, options.writeDrumSamples,
                            int(qMin<qint64>(drumSamplesBlocks, INT_MAX)));
    if (usage.usedBlocks > usage.capacityBlocks)
        return failure(memoryExceeded());

    const std::vector<PlannedFile> plan = planFiles(effects, drumSamples, options, usage);
    const flashfs::Result<flashfs::Bytes> list = buildEffectList(effects, model);
    // The one extra entry is for the effect list. A list that refuses the selection is also
    // reported as exceeded memory.
    if (plan.size() + 1 > flashfs::EntriesPerSlot || !list.ok())
        return failure(memoryExceeded());

    std::vector<flashfs::ImageFile> files;
    files.reserve(plan.size());
    for (const PlannedFile& planned : plan) {
        QByteArray data;
        if (!readRecordedFile(planned.folder, planned.name, planned.size, data))
            return failure(planned.unreadable);
        // Patching the bytes after the read leaves the file on disk alone. A file of 0x3C bytes or
        // fewer is copied unpatched.
        if (planned.category >= 0 && data.size() > categoryOffset)
            data[categoryOffset] = static_cast<char>(planned.category);
        files.push_back(
            {planned.name.toUtf8().toStdString(), flashfs::Bytes(data.begin(), data.end())});
    }
    // The checks above leave room for every file; what the writer still
    // refuses is a name the flash cannot hold (the catalogue only keeps names
    // inside their folder), and it says which.
    flashfs::Result<flashfs::Bytes> image =
        flashfs::writeFreshImage(imageFamilyFor(model), files, list.value);
    if (!image.ok())
        return failure(BuilderMessage::critical(
            QT_TRANSLATE_NOOP("MainWindow", "The flash image is damaged and was not written: %1"),
            QString::fromStdString(image.error)));
    return {std::move(image.value), std::nullopt};
}
