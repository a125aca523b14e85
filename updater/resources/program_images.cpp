#include "resources/program_images.h"

#include <fstream>
#include <iterator>

CProgramImages::CProgramImages(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    if (!file)
        return;
    m_file.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A file without a readable table has no images; the engine then reports
    // the first image it misses.
    if (file.bad() || !ReadResourceTable(m_file.data(), m_file.size(), m_entries))
        m_entries.clear();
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
