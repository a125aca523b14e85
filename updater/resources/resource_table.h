#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The table of "BIN" resources that the packer appends to an updater program.
// Layout, all little-endian, at the very end of the file:
//   entries:  count x { char type[4] (NUL padded), u32 id, u32 language,
//                       u32 offset, u32 size }            (20 bytes each)
//   footer:   char magic[8] = "TESKRES1", u32 count, u32 table offset
// Each entry's data is one contiguous run of bytes of the file.
struct CResourceEntry {
    std::string strType;
    uint32_t nId = 0;
    uint32_t nLanguage = 0;
    uint32_t nOffset = 0;
    uint32_t nSize = 0;
};

constexpr uint32_t RESOURCE_LANGUAGE_JAPANESE = 1041;
// The model name of the build a program was packed for ("PX-30"), so that a
// program file says which build table its images belong to.
constexpr char BUILD_RESOURCE_TYPE[] = "BLD";
constexpr uint32_t BUILD_RESOURCE_ID = 1;
constexpr size_t RESOURCE_ENTRY_SIZE = 20;
constexpr size_t RESOURCE_FOOTER_SIZE = 16;

// Table and footer bytes for entries whose data lies before nTableOffset.
std::vector<uint8_t> EncodeResourceTable(const std::vector<CResourceEntry>& entries,
                                         uint32_t nTableOffset);

// False when the file carries no table, or one that points outside the file.
bool ReadResourceTable(const uint8_t* pFile, size_t nFileSize,
                       std::vector<CResourceEntry>& entries);

// The entry of that type and id, or null.
const CResourceEntry* FindResource(const std::vector<CResourceEntry>& entries, const char* pszType,
                                   uint32_t nId);
