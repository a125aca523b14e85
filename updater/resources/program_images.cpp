/*
 * Loads a whole program file into memory once, reads its resource table, and keeps the checksum
 * list if the file has one. FindImage hands out pointers into that loaded copy, valid for the
 * object's lifetime. MatchesChecksum compares an image's size and CRC with its list entry.
 */
#include "resources/program_images.h"

#include <fstream>
#include <iterator>

CProgramImages::CProgramImages(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    // An unopenable file leaves no entries and no checksum list, so every MatchesChecksum call
    // then returns true.
    if (!file)
        return;
    m_file.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A file without a readable table has no images; the engine then reports
    // the first image it misses.
    if (file.bad() || !ReadResourceTable(m_file.data(), m_file.size(), m_entries))
        m_entries.clear();
    CImageData list;
    // A list whose size is not a whole number of entries still sets the flag but leaves
    // m_checksums empty.
    m_bChecksumList = FindImage(CHECKSUM_RESOURCE_TYPE, CHECKSUM_RESOURCE_ID, list);
    if (m_bChecksumList)
        DecodeChecksumList(list.pData, list.nSize, m_checksums);
}

bool CProgramImages::FindImage(const char* pszType, int nId, CImageData& image) const {
    if (nId < 0)
        return false;
    const CResourceEntry* pEntry = FindResource(m_entries, pszType, static_cast<uint32_t>(nId));
    if (pEntry == nullptr)
        return false;
    image.pData = m_file.data() + pEntry->nOffset;
    image.nSize = pEntry->nSize;
    return true;
}

bool CProgramImages::MatchesChecksum(int nId) const {
    if (!m_bChecksumList)
        return true;
    CImageData image;
    const CImageChecksum* pChecksum =
        nId < 0 ? nullptr : FindChecksum(m_checksums, static_cast<uint32_t>(nId));
    // An id missing from the list, or an image missing from the table, fails the match.
    return pChecksum != nullptr && FindImage("BIN", nId, image) &&
           image.nSize == pChecksum->nSize &&
           ImageCrc32(image.pData, image.nSize) == pChecksum->nCrc;
}
