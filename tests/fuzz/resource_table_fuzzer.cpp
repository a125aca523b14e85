// The resource table at the end of an updater program, and the inspector's
// search for the image in such a program, fed arbitrary files: every entry
// read lies inside the file before the table, and a table written for
// entries reads back as those entries.
#include "fuzz_require.h"
#include "image_locator.h"
#include "resources/resource_table.h"

#include <cstring>

namespace {

uint32_t u32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

} // namespace

// Byte 0 bit 0: the rest is a file. Otherwise the rest is entries of 20 bytes
// { type[4], id, language, offset, size } written into a table at the offset
// of the first four bytes (mod 4096), behind that many bytes of data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::vector<uint8_t> file;
    if (data[0] & 1) {
        file.assign(data + 1, data + size);
    } else if (size >= 5) {
        const uint32_t table = u32(data + 1) % 4096;
        std::vector<CResourceEntry> entries;
        for (size_t at = 5; at + 20 <= size; at += 20) {
            CResourceEntry e;
            e.strType.assign(reinterpret_cast<const char*>(data + at),
                             strnlen(reinterpret_cast<const char*>(data + at), 4));
            e.nId = u32(data + at + 4);
            e.nLanguage = u32(data + at + 8);
            e.nOffset = u32(data + at + 12) % (table + 1);
            e.nSize = u32(data + at + 16) % (table - e.nOffset + 1);
            entries.push_back(e);
        }
        file.assign(table, 0xFF);
        const std::vector<uint8_t> encoded = EncodeResourceTable(entries, table);
        file.insert(file.end(), encoded.begin(), encoded.end());
        std::vector<CResourceEntry> read;
        FUZZ_REQUIRE(ReadResourceTable(file.data(), file.size(), read));
        FUZZ_REQUIRE(read.size() == entries.size());
        for (size_t i = 0; i < read.size(); ++i) {
            FUZZ_REQUIRE(read[i].strType == entries[i].strType);
            FUZZ_REQUIRE(read[i].nId == entries[i].nId &&
                         read[i].nLanguage == entries[i].nLanguage);
            FUZZ_REQUIRE(read[i].nOffset == entries[i].nOffset &&
                         read[i].nSize == entries[i].nSize);
        }
    }

    std::vector<CResourceEntry> entries;
    if (ReadResourceTable(file.data(), file.size(), entries)) {
        FUZZ_REQUIRE(file.size() >= RESOURCE_FOOTER_SIZE + entries.size() * RESOURCE_ENTRY_SIZE);
        const size_t table =
            file.size() - RESOURCE_FOOTER_SIZE - entries.size() * RESOURCE_ENTRY_SIZE;
        for (const CResourceEntry& e : entries) {
            FUZZ_REQUIRE(uint64_t(e.nOffset) + e.nSize <= table);
            FUZZ_REQUIRE(FindResource(entries, e.strType.c_str(), e.nId) != nullptr);
        }
    } else {
        FUZZ_REQUIRE(entries.empty());
    }
    FUZZ_REQUIRE(ReadResourceTable(nullptr, file.size(), entries) == false);

    LocatedImage located;
    std::string error;
    if (locateImage(file, located, error))
        FUZZ_REQUIRE(located.image.size() <= file.size());
    return 0;
}
