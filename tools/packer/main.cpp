// tesk-packer: turns a built updater program into the shipped one.
//
//   tesk-packer MODEL PROGRAM OUTPUT
//
// Appends the images of the build MODEL (PX-30, PX-20, PX-10, Q2, Q2P, Q1,
// Q1P) and their resource table to PROGRAM, the flash file-system image at
// the build's file offset. OUTPUT is written whole or not at all, and is
// executable.
#include "packer/build_images.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

bool ReadFile(const std::string& strPath, std::vector<uint8_t>& data) {
    std::ifstream file(strPath, std::ios::binary);
    if (!file)
        return false;
    data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool WriteWhole(const std::string& strPath, const std::vector<uint8_t>& data) {
    const std::string strTemp = strPath + ".part";
    std::FILE* pFile = std::fopen(strTemp.c_str(), "wb");
    if (pFile == nullptr)
        return false;
    const bool bWritten = std::fwrite(data.data(), 1, data.size(), pFile) == data.size();
    if (std::fclose(pFile) != 0 || !bWritten || chmod(strTemp.c_str(), 0755) != 0 ||
        std::rename(strTemp.c_str(), strPath.c_str()) != 0) {
        std::remove(strTemp.c_str());
        return false;
    }
    return true;
}

int Fail(const std::string& strMessage) {
    std::fprintf(stderr, "tesk-packer: %s\n", strMessage.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return Fail("usage: tesk-packer MODEL PROGRAM OUTPUT");
    const BuildConfig* pBuild = FindBuildConfig(argv[1]);
    if (pBuild == nullptr)
        return Fail(std::string("no updater build for model ") + argv[1]);
    std::vector<uint8_t> program;
    if (!ReadFile(argv[2], program))
        return Fail(std::string("cannot read ") + argv[2]);
    std::vector<CPackImage> images;
    std::vector<uint8_t> packed;
    std::string strError;
    if (!BuildImages(*pBuild, images, strError) ||
        !PackProgram(program, images, pBuild->nFileSystemOffset, packed, strError))
        return Fail(std::string(argv[2]) + ": " + strError);
    if (!WriteWhole(argv[3], packed))
        return Fail(std::string("cannot write ") + argv[3]);
    return 0;
}
