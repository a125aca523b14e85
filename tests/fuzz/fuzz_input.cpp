/*
 * Converts between fuzzer inputs and flash images in the form fuzz_input.h describes.
 * imageFromInput reads a mode byte, then takes either raw bytes or offset/length patches on an
 * erased image. inputFromImage writes an image's non-erased runs as such patches, so a seed made
 * from an image decodes back to that same image.
 */
#include "fuzz_input.h"

#include <algorithm>

using namespace flashfs;

namespace fuzzinput {

namespace {

constexpr size_t PatchHeaderSize = 5;
constexpr size_t MaxPatchLength = 0xFFFF;
// Erased runs shorter than this stay inside one patch.
constexpr size_t JoinGap = 8;

} // namespace

void imageFromInput(const uint8_t* data, size_t size, Bytes& image) {
    image.clear();
    if (size == 0)
        return;
    const uint8_t mode = data[0];
    const ImageFamily family = mode & QFamily ? ImageFamily::Q : ImageFamily::Px;
    ++data;
    --size;
    if (mode & Raw) {
        image.assign(data, data + size);
        if (!(mode & AnySize))
            image.resize(imageSize(family), Erased);
        return;
    }
    image.assign(imageSize(family), Erased);
    while (size >= PatchHeaderSize) {
        // The 24-bit offset is reduced modulo the image size, so every patch starts inside the
        // image.
        const size_t offset = (data[0] | data[1] << 8 | size_t(data[2]) << 16) % image.size();
        const size_t length = std::min<size_t>(
            {size_t(data[3] | data[4] << 8), size - PatchHeaderSize, image.size() - offset});
        std::copy_n(data + PatchHeaderSize, length, image.begin() + offset);
        data += PatchHeaderSize + length;
        size -= PatchHeaderSize + length;
    }
}

Bytes inputFromImage(const Bytes& image, ImageFamily family) {
    Bytes input = {family == ImageFamily::Q ? QFamily : uint8_t(0)};
    size_t at = 0;
    while (at < image.size()) {
        if (image[at] == Erased) {
            ++at;
            continue;
        }
        size_t end = at;
        size_t erasedRun = 0;
        for (size_t i = at; i < image.size() && i - at < MaxPatchLength && erasedRun < JoinGap;
             ++i) {
            // JoinGap erased bytes in a row end the scan, and end stays just after the last
            // non-erased byte, so trailing erased bytes are never stored.
            erasedRun = image[i] == Erased ? erasedRun + 1 : 0;
            if (erasedRun == 0)
                end = i + 1;
        }
        const size_t length = end - at;
        input.insert(input.end(), {uint8_t(at), uint8_t(at >> 8), uint8_t(at >> 16),
                                   uint8_t(length), uint8_t(length >> 8)});
        input.insert(input.end(), image.begin() + at, image.begin() + end);
        at = end;
    }
    return input;
}

} // namespace fuzzinput
