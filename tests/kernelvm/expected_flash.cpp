// expected_flash PROGRAM OUT: writes the simulated pedal's 4 MiB of flash as
// the update of PROGRAM's build leaves it, with PROGRAM's images.
#include "builds/build_config.h"
#include "resources/program_images.h"
#include "resources/resource_table.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Exits with 2 on a usage error and with 1 when the build, an image or the output file fails. On
// success it exits with 0.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: expected_flash PROGRAM OUT\n");
        return 2;
    }
    const CProgramImages images(argv[1]);
    CImageData name;
    // The build resource holds the build's name as raw bytes. They are turned into a string of
    // exactly nSize bytes, so no terminating zero is needed. A missing resource and an unknown
    // name both leave pBuild null.
    const BuildConfig* pBuild =
        images.FindImage(BUILD_RESOURCE_TYPE, BUILD_RESOURCE_ID, name)
            ? FindBuildConfig(std::string(reinterpret_cast<const char*>(name.pData), name.nSize))
            : nullptr;
    if (pBuild == nullptr) {
        std::fprintf(stderr, "expected_flash: %s names no build\n", argv[1]);
        return 1;
    }
    // 0x400000 bytes is 4 MiB. All of it starts at 0xFF, the same value an erase step writes back.
    std::vector<uint8_t> flash(0x400000, 0xFF);
    // Steps apply in table order, so a later write covers an earlier one, and an erase after a
    // write clears it.
    for (int i = 0; i < pBuild->nSteps; ++i) {
        const UpdateStep& step = pBuild->pSteps[i];
        CImageData image;
        if (step.nKind == STEP_ERASE) {
            std::fill_n(flash.begin() + step.nAddress, step.nSize, 0xFF);
        } else if (step.nKind == STEP_WRITE) {
            if (!images.FindImage("BIN", step.nResourceId, image)) {
                std::fprintf(stderr, "expected_flash: image %d missing\n", step.nResourceId);
                return 1;
            }
            // A step size of zero means the whole image is copied. For example, a 300-byte image
            // with nSize 0 copies 300 bytes.
            std::copy_n(image.pData, step.nSize != 0 ? step.nSize : image.nSize,
                        flash.begin() + step.nAddress);
        }
    }
    std::FILE* pOut = std::fopen(argv[2], "wb");
    const bool bWritten =
        pOut != nullptr && std::fwrite(flash.data(), 1, flash.size(), pOut) == flash.size();
    // fclose runs whenever the file was opened, even after a short fwrite. An open, write or close
    // failure all give the same message.
    if (pOut == nullptr || std::fclose(pOut) != 0 || !bWritten) {
        std::fprintf(stderr, "expected_flash: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
