/*
 * Writes and reads the resource table appended at the end of an updater program, and finds entries
 * in it. EncodeResourceTable emits the entries and then the footer. ReadResourceTable locates the
 * footer from the file's end and checks that the table fills exactly the bytes before it. It also
 * checks that every entry's data ends before the table.
 */
#include "resources/resource_table.h"

#include "resources/little_endian.h"

#include <cstring>

namespace {

const char RESOURCE_MAGIC[8] = {'T', 'E', 'S', 'K', 'R', 'E', 'S', '1'};

} // namespace

std::vector<uint8_t> EncodeResourceTable(const std::vector<CResourceEntry>& entries,
                                         uint32_t nTableOffset) {
    std::vector<uint8_t> out;
    for (const CResourceEntry& e : entries) {
        char type[4] = {};
        // Longer types are cut to 4 characters; shorter ones stay NUL-padded.
        std::memcpy(type, e.strType.data(), e.strType.size() < 4 ? e.strType.size() : 4);
        out.insert(out.end(), type, type + 4);
        PutU32(out, e.nId);
        PutU32(out, e.nLanguage);
        PutU32(out, e.nOffset);
        PutU32(out, e.nSize);
    }
    out.insert(out.end(), RESOURCE_MAGIC, RESOURCE_MAGIC + sizeof RESOURCE_MAGIC);
    PutU32(out, static_cast<uint32_t>(entries.size()));
    PutU32(out, nTableOffset);
    return out;
}

bool ReadResourceTable(const uint8_t* pFile, size_t nFileSize,
                       std::vector<CResourceEntry>& entries) {
    entries.clear();
    if (pFile == nullptr || nFileSize < RESOURCE_FOOTER_SIZE)
        return false;
    const uint8_t* pFooter = pFile + nFileSize - RESOURCE_FOOTER_SIZE;
    if (std::memcmp(pFooter, RESOURCE_MAGIC, sizeof RESOURCE_MAGIC) != 0)
        return false;
    const uint64_t nCount = GetU32(pFooter + 8);
    const uint64_t nTable = GetU32(pFooter + 12);
    // The 64-bit sums keep a large count or offset from wrapping. Example: 2 entries at offset
    // 1000 need a file of exactly 1056 bytes.
    if (nTable + nCount * RESOURCE_ENTRY_SIZE != nFileSize - RESOURCE_FOOTER_SIZE)
        return false;
    for (uint64_t i = 0; i < nCount; ++i) {
        const uint8_t* p = pFile + nTable + i * RESOURCE_ENTRY_SIZE;
        CResourceEntry e;
        e.strType.assign(reinterpret_cast<const char*>(p),
                         strnlen(reinterpret_cast<const char*>(p), 4));
        e.nId = GetU32(p + 4);
        e.nLanguage = GetU32(p + 8);
        e.nOffset = GetU32(p + 12);
        e.nSize = GetU32(p + 16);
        // One entry that reaches into the table, or past it, rejects the whole table.
        if (uint64_t(e.nOffset) + e.nSize > nTable) {
            entries.clear();
            return false;
        }
        entries.push_back(e);
    }
    return true;
}

const CResourceEntry* FindResource(const std::vector<CResourceEntry>& entries, const char* pszType,
                                   uint32_t nId) {
    for (const CResourceEntry& e : entries)
        if (e.nId == nId && e.strType == pszType)
            return &e;
    return nullptr;
}
