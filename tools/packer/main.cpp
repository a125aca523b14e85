// tesk-packer: appends firmware images and their resource table to a program.
//
//   tesk-packer PROGRAM OUTPUT OFFSET ID=FILE [ID=FILE ...]
//
// The first image starts at file offset OFFSET (decimal or 0x hex); the others
// follow it. OUTPUT is written whole or not at all, and is executable.
#include "packer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

bool ParseNumber(const char* pszText, uint32_t& nValue) {
    char* pEnd = nullptr;
    errno = 0;
    const unsigned long long nParsed = std::strtoull(pszText, &pEnd, 0);
    if (errno != 0 || pEnd == pszText || *pEnd != '\0' || nParsed > 0xFFFFFFFFull)
        return false;
    nValue = static_cast<uint32_t>(nParsed);
    return true;
}

int Fail(const std::string& strMessage) {
    std::fprintf(stderr, "tesk-packer: %s\n", strMessage.c_str());
    return 1;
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

} // namespace

int main(int argc, char** argv) {
    if (argc < 5)
        return Fail("usage: tesk-packer PROGRAM OUTPUT OFFSET ID=FILE [ID=FILE ...]");
    std::vector<uint8_t> program;
    if (!ReadFile(argv[1], program))
        return Fail(std::string("cannot read ") + argv[1]);
    uint32_t nOffset = 0;
    if (!ParseNumber(argv[3], nOffset))
        return Fail(std::string("not an offset: ") + argv[3]);
    std::vector<CPackImage> images;
    for (int i = 4; i < argc; ++i) {
        const char* pszEqual = std::strchr(argv[i], '=');
        CPackImage image;
        if (pszEqual == nullptr ||
            !ParseNumber(std::string(argv[i], size_t(pszEqual - argv[i])).c_str(), image.nId))
            return Fail(std::string("not ID=FILE: ") + argv[i]);
        if (!ReadFile(pszEqual + 1, image.data))
            return Fail(std::string("cannot read ") + (pszEqual + 1));
        images.push_back(std::move(image));
    }
    std::vector<uint8_t> packed;
    std::string strError;
    if (!PackProgram(program, images, nOffset, packed, strError))
        return Fail(std::string(argv[1]) + ": " + strError);
    if (!WriteWhole(argv[2], packed))
        return Fail(std::string("cannot write ") + argv[2]);
    return 0;
}
