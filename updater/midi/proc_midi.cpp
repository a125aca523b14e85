/*
 * Reads a raw MIDI device's /proc/asound text and pulls out how full an output's kernel buffer is.
 * ReadProcText fetches the file in one read. ParseOutputRoom scans the "Output S" section for its
 * indented "Buffer size" and "Avail" fields, using FieldValue to split each line and ParseCount to
 * read each number within a bound.
 */
#include "midi/proc_midi.h"

#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace {

constexpr size_t MAX_PROC_TEXT = 64 * 1024;
// Larger than any buffer the kernel allows.
constexpr size_t MAX_BUFFER_SIZE = 1u << 30;

// A decimal count without sign, with only blanks after it.
bool ParseCount(const std::string& strText, size_t& nValue) {
    // nDigits marks where the digits must start, so text made only of blanks fails.
    size_t i = 0;
    while (i < strText.size() && strText[i] == ' ')
        ++i;
    const size_t nDigits = i;
    nValue = 0;
    for (; i < strText.size() && strText[i] >= '0' && strText[i] <= '9'; ++i) {
        nValue = nValue * 10 + static_cast<size_t>(strText[i] - '0');
        // Capping at MAX_BUFFER_SIZE at every step keeps nValue * 10 far from size_t overflow.
        if (nValue > MAX_BUFFER_SIZE)
            return false;
    }
    if (i == nDigits)
        return false;
    // A trailing carriage return is accepted: " 4096\r" gives 4096, while " 4096 x" fails.
    for (; i < strText.size(); ++i)
        if (strText[i] != ' ' && strText[i] != '\r')
            return false;
    return true;
}

// "  Name : value" -> value, when the line names that field.
bool FieldValue(const std::string& strLine, const char* pszName, std::string& strValue) {
    const size_t nStart = strLine.find_first_not_of(' ');
    const std::string strName = pszName;
    if (nStart == std::string::npos || strLine.compare(nStart, strName.size(), strName) != 0)
        return false;
    const size_t nColon = strLine.find(':', nStart + strName.size());
    // Only blanks may stand between the name and the colon, so "Buffer sizes: 8" does not match
    // "Buffer size".
    if (nColon == std::string::npos ||
        strLine.find_first_not_of(' ', nStart + strName.size()) != nColon)
        return false;
    strValue = strLine.substr(nColon + 1);
    return true;
}

} // namespace

std::string RawMidiProcPath(int nCard, int nDevice) {
    return "/proc/asound/card" + std::to_string(nCard) + "/midi" + std::to_string(nDevice);
}

bool ReadProcText(const std::string& strPath, std::string& strText) {
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A kernel file hands its text over in one read.
    std::string strRead(MAX_PROC_TEXT, '\0');
    // One read of at most MAX_PROC_TEXT bytes; longer text is cut at that size.
    const ssize_t nRead = read(fd, &strRead[0], strRead.size());
    close(fd);
    if (nRead < 0)
        return false;
    strRead.resize(static_cast<size_t>(nRead));
    strText = std::move(strRead);
    return true;
}

std::optional<CRawMidiRoom> ParseOutputRoom(const std::string& strText, int nSubdevice) {
    const std::string strSection = "Output " + std::to_string(nSubdevice);
    std::istringstream lines(strText);
    std::string strLine;
    bool bInSection = false;
    std::optional<size_t> size;
    std::optional<size_t> avail;
    while (std::getline(lines, strLine)) {
        // With nSubdevice 0, only the lines after "Output 0" count, up to the next line at the
        // margin.
        if (!strLine.empty() && strLine[0] != ' ') {
            // Sections start at the margin; their fields are indented.
            if (bInSection)
                break;
            bInSection = strLine == strSection || strLine == strSection + "\r";
            continue;
        }
        std::string strValue;
        size_t nValue = 0;
        if (!bInSection)
            continue;
        if (FieldValue(strLine, "Buffer size", strValue)) {
            // A field repeated in the section makes the whole text malformed instead of picking
            // one of its values.
            if (size || !ParseCount(strValue, nValue))
                return std::nullopt;
            size = nValue;
        } else if (FieldValue(strLine, "Avail", strValue)) {
            if (avail || !ParseCount(strValue, nValue))
                return std::nullopt;
            avail = nValue;
        }
    }
    // Size 4096 with Avail 5000, or a size of 0, gives none.
    if (!size || !avail || *size == 0 || *avail > *size)
        return std::nullopt;
    return CRawMidiRoom{*size, *avail};
}
