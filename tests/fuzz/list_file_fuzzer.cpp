// The effect list file reader of the writer tool fed arbitrary files: it
// never hands Qt a serialised value, never crashes, and a refused file
// selects nothing.
#include "effect_list_file.h"
#include "fuzz_folder.h"
#include "fuzz_require.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzfolder::write("test.lst", data, size);
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    const EffectListFile list =
        readEffectListFile(QString::fromStdString(fuzzfolder::path() + "/test.lst"));
    FUZZ_REQUIRE(list.check == ListFile::checkText(text));
    FUZZ_REQUIRE(list.check != ListFile::Check::Plain || !text.contains('@'));
    FUZZ_REQUIRE(isValidModel(list.model));
    if (list.check != ListFile::Check::Plain)
        FUZZ_REQUIRE(list.selectedKeys.isEmpty() && list.model == ModelPx10 &&
                     list.writeDrumSamples);
    return 0;
}
