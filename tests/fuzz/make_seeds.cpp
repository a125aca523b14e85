// Writes the fuzzer's seed corpus: a fresh image of each family, a
// device-written one and a small raw input, all in the fuzzer's input form.
#include "device_image.h"
#include "flashfs/effect_list.h"
#include "flashfs/image_writer.h"
#include "fuzz_input.h"

#include <cstdio>
#include <string>

using namespace flashfs;

namespace {

// The seed must decode to exactly the image it was made from.
bool save(const std::string& folder, const char* name, const Bytes& input, const Bytes& image) {
    const std::string path = folder + "/" + name;
    Bytes decoded;
    fuzzinput::imageFromInput(input.data(), input.size(), decoded);
    // An empty image skips the round-trip check; the raw seed passes one because its decoded form
    // is not compared.
    if (!image.empty() && decoded != image) {
        std::fprintf(stderr, "make_seeds: %s does not decode to its image\n", name);
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool ok = file && std::fwrite(input.data(), 1, input.size(), file) == input.size();
    // A failed close returns false without a message, while a failed open or short write is
    // reported below.
    if (file && std::fclose(file) != 0)
        return false;
    if (!ok)
        std::fprintf(stderr, "make_seeds: cannot write %s\n", path.c_str());
    return ok;
}

Bytes freshImage(ImageFamily family) {
    // Two of the three files are named in the effect list below with their types; HHC.raw is
    // written but not listed.
    const std::vector<ImageFile> files = {{"COMP.TDL", patternBytes(4091, 1)},
                                          {"160_COMP.TDL", patternBytes(300, 2)},
                                          {"HHC.raw", patternBytes(1, 3)}};
    const Bytes list = encodeEffectList({{"COMP.TDL", 0x01}, {"160_COMP.TDL", 0x14}}, family).value;
    return writeFreshImage(family, files, list).value;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // The mode byte sets raw and any-size, followed by 64 bytes of 0xFF, so the fuzzer takes this
    // 64-byte image as it is instead of padding it to a family's size.
    Bytes raw = {fuzzinput::Raw | fuzzinput::AnySize};
    raw.resize(65, 0xFF);
    const Bytes px = freshImage(ImageFamily::Px);
    const Bytes q = freshImage(ImageFamily::Q);
    const Bytes device = deviceWrittenImage().bytes;
    // The && chain stops at the first failed save, so later seeds are not written.
    const bool ok =
        save(folder, "fresh_px", fuzzinput::inputFromImage(px, ImageFamily::Px), px) &&
        save(folder, "fresh_q", fuzzinput::inputFromImage(q, ImageFamily::Q), q) &&
        save(folder, "device_q", fuzzinput::inputFromImage(device, ImageFamily::Q), device) &&
        save(folder, "raw_small", raw, {});
    // Exit code 2 means wrong usage and 1 means a seed failed.
    return ok ? 0 : 1;
}
