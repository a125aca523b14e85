/*
 * Helpers the end-to-end tests share: reading a file whole, computing the flash that a build's
 * steps should leave, and waiting for an output line with a given prefix. ExpectedFlash replays
 * erase and write steps over a 0x400000-byte area that starts at 0xFF. Its result can then be
 * compared byte for byte with a simulated pedal's flash.
 */
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

std::vector<uint8_t> ReadFile(const std::string& strPath) {
    // A file that cannot be opened yields an empty vector.
    std::ifstream file(strPath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ExpectedFlash(const BuildConfig& build, const IImageSource& images) {
    std::vector<uint8_t> flash(0x400000, 0xFF);
    for (int i = 0; i < build.nSteps; ++i) {
        const UpdateStep& step = build.pSteps[i];
        if (step.nKind == STEP_ERASE) {
            std::fill_n(flash.begin() + step.nAddress, step.nSize, 0xFF);
        } else if (step.nKind == STEP_WRITE) {
            CImageData image;
            EXPECT_TRUE(images.FindImage("BIN", step.nResourceId, image)) << step.nResourceId;
            // A step size of 0 means the whole image is written.
            const size_t nSize = step.nSize != 0 ? step.nSize : image.nSize;
            std::copy_n(image.pData, nSize, flash.begin() + step.nAddress);
        }
    }
    return flash;
}

std::string Expect(CChildProcess& process, const std::string& strPrefix,
                   std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string strLine;
    while (std::chrono::steady_clock::now() < deadline) {
        // Each read waits only for the time left, so the whole search never exceeds the timeout.
        // With no match, it records a failure and returns an empty string.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!process.ReadLine(strLine, left))
            break;
        if (strLine.compare(0, strPrefix.size(), strPrefix) == 0)
            return strLine.substr(strPrefix.size());
    }
    ADD_FAILURE() << "no \"" << strPrefix << "\" line";
    return std::string();
}
