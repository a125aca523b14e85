// The catalogue loader fed arbitrary catalogue files over a data folder of
// module files of chosen sizes: it never crashes, never sizes a file outside
// its folders, and every record's blocks follow the block rule.
#include "catalog/catalog_loader.h"
#include "catalog/module_file.h"
#include "fuzz_folder.h"
#include "fuzz_require.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <unistd.h>

namespace {

// Modules the seeds name: fixed sizes at the block boundaries, and "V.TDL"
// whose size the input chooses.
const struct {
    const char* name;
    qint64 size;
} Modules[] = {
    {"effects/E0.TDL", 0},       {"effects/E1.TDL", 1},          {"effects/E4090.TDL", 4090},
    {"effects/E4091.TDL", 4091}, {"effects/PX-20/B1.TDL", 5000}, {"effects/V.TDL", 0},
    {"outside.TDL", 300}};

DataFolder makeFolder() {
    const QString root = QString::fromStdString(fuzzfolder::path()) + QStringLiteral("/files/");
    QDir().mkpath(root + QStringLiteral("effects/PX-20"));
    QDir().mkpath(root + QStringLiteral("effects/DIR.TDL"));
    for (const auto& m : Modules) {
        QFile file(root + QString::fromUtf8(m.name));
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly) && file.resize(m.size));
    }
    QFile::link(root + QStringLiteral("outside.TDL"), root + QStringLiteral("effects/LINK.TDL"));
    DataFolder folder;
    folder.root = root;
    return folder;
}

void checkSize(const QString& folder, const QString& name, qint64 size, int blocks) {
    FUZZ_REQUIRE(size >= 0 && blocks == blocksForFileSize(size));
    // A name that cannot be written leaves its line skipped.
    FUZZ_REQUIRE(isSafeModuleFileName(name));
    FUZZ_REQUIRE(size == probeModuleFile(folder, name).size);
}

} // namespace

// Bytes 0-3: the size of effects/V.TDL (a sparse file). The rest: the catalogue.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const DataFolder folder = makeFolder();
    if (size < 4)
        return 0;
    uint32_t moduleSize;
    std::memcpy(&moduleSize, data, 4);
    FUZZ_REQUIRE(truncate(QFile::encodeName(folder.effectsFolder() + "V.TDL").constData(),
                          off_t(moduleSize)) == 0);
    fuzzfolder::write("files/effects_settings.csv", data + 4, size - 4);

    const CatalogLoad load = loadEffectCatalog(folder);
    FUZZ_REQUIRE(load.catalogOpened);
    FUZZ_REQUIRE(size_t(load.effects.size()) <= size - 4);
    for (const EffectRecord& record : load.effects) {
        checkSize(folder.effectsFolder(), record.fileName, record.fileSize, record.blocks);
        if (isBassType(record.type))
            checkSize(folder.bassFolder(), record.bassFileName, record.bassFileSize,
                      record.bassBlocks);
    }
    return 0;
}
