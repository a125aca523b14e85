#include "testlog/test_log.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const MESSAGES[TESTLOG_MESSAGE_COUNT] = {
    "Midi out error.",
    "Illegal device connected.",
    "Please use the firmware update mode.",
    "(Erase)Time Out Error.",
    "(CRC)Transfer error occurred.",
    "(Flash Write)Transfer error occurred.",
    "(Write)Time Out Error.",
};

} // namespace

std::string FormatTestLogLine(int nIndex, std::time_t utcTime) {
    if (nIndex < 0 || nIndex >= TESTLOG_MESSAGE_COUNT)
        return std::string();
    return FormatTestLogText(MESSAGES[nIndex], utcTime);
}

std::string FormatTestLogText(const std::string& strText, std::time_t utcTime) {
    std::tm utc{};
    gmtime_r(&utcTime, &utc);
    char line[100] = {};
    std::snprintf(line, sizeof line, "%04d/%02d/%02d %02d:%02d:%02d     %s\n", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour + 9, utc.tm_min, utc.tm_sec,
                  strText.c_str());
    // A text too long for the buffer is cut, never the line's end.
    std::string strLine = line;
    strLine.back() = '\n';
    return strLine;
}

CTestLog::CTestLog(std::string strPath) : m_strPath(std::move(strPath)) {}

void CTestLog::WriteTestLog(int nIndex) const {
    if (nIndex >= 0 && nIndex < TESTLOG_MESSAGE_COUNT)
        WriteTestLogText(MESSAGES[nIndex]);
}

void CTestLog::WriteTestLogText(const std::string& strText) const {
    std::string strLine = FormatTestLogText(strText, std::time(nullptr));
    // The log is a Windows text file: its lines end in CR LF.
    strLine.insert(strLine.size() - 1, 1, '\r');
    // No O_CREAT: a missing file keeps the log switched off.
    int fd = ::open(m_strPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return;
    ssize_t nWritten = ::write(fd, strLine.data(), strLine.size());
    (void)nWritten;
    ::close(fd);
}
