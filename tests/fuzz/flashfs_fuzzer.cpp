// Feeds arbitrary images to the reader, the checker and the effect list
// decoder, and holds them to their promises: a sound image reads whole, and
// what reads back writes and reads again as the same files.
#include "flashfs/effect_list.h"
#include "flashfs/image_checker.h"
#include "flashfs/image_reader.h"
#include "flashfs/image_writer.h"
#include "fuzz_input.h"

#include <cstdlib>
#include <set>

using namespace flashfs;

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The buffer is static so its memory is reused from run to run; imageFromInput clears it
    // before filling it.
    static Bytes image;
    fuzzinput::imageFromInput(data, size, image);
    const bool sound = checkImage(image).empty();
    const Result<std::vector<DirectoryEntry>> listed = listFiles(image);
    // An image with no checker findings must list; a faulty image may list or fail.
    require(!sound || listed.ok());
    if (!listed.ok())
        return 0;

    std::vector<ImageFile> readable;
    std::set<uint16_t> used;
    for (const DirectoryEntry& entry : listed.value) {
        const Result<Bytes> file = readFile(image, entry);
        const Result<std::vector<uint16_t>> blocks = fileBlocks(image, entry);
        // readFile and fileBlocks must agree on whether an entry is readable, so a file that reads
        // always has a block list to check.
        require(file.ok() == blocks.ok());
        require(!sound || file.ok());
        if (!file.ok())
            continue;
        require(file.value.size() == entry.size);
        for (uint16_t block : blocks.value)
            require(used.insert(block).second || !sound);
        if (entry.name == EffectListName)
            decodeEffectList(file.value);
        readable.push_back({entry.name, file.value});
    }

    const ImageFamily family = imageFamily(image).value;
    const Result<Bytes> rewritten =
        writeFreshImage(family, readable, encodeEffectList({}, family).value);
    if (!rewritten.ok())
        return 0;
    require(checkImage(rewritten.value).empty());
    const Result<std::vector<DirectoryEntry>> again = listFiles(rewritten.value);
    // The rewrite must list one entry beyond the files given, and the loop requires those files
    // first, in their original order, with identical bytes.
    require(again.ok() && again.value.size() == readable.size() + 1);
    for (size_t i = 0; i < readable.size(); ++i) {
        require(again.value[i].name == readable[i].name);
        require(readFile(rewritten.value, again.value[i]).value == readable[i].data);
    }
    return 0;
}
