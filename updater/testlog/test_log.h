#pragma once

#include <ctime>
#include <string>

// Messages of the test log, by index.
enum TestLogIndex {
    TESTLOG_MIDI_OUT_ERROR = 0,
    TESTLOG_ILLEGAL_DEVICE = 1,
    TESTLOG_UPDATE_MODE = 2,
    TESTLOG_ERASE_TIME_OUT = 3,
    TESTLOG_CRC_ERROR = 4,
    TESTLOG_FLASH_WRITE_ERROR = 5,
    TESTLOG_WRITE_TIME_OUT = 6,
    TESTLOG_MESSAGE_COUNT = 7,
};

constexpr const char* TEST_LOG_FILE = "TEST_LOG.txt";

// "yyyy/mm/dd hh:mm:ss     text\n": Japan time in extended-hour notation, that
// is the UTC date with the UTC hour plus 9 (9 to 32). Empty for an unknown index.
std::string FormatTestLogLine(int nIndex, std::time_t utcTime);
// The same line for a text of the caller's; one past 70 characters is cut.
std::string FormatTestLogText(const std::string& strText, std::time_t utcTime);

// Appends to a log file that a test bench put in place; never creates it.
class CTestLog {
public:
    explicit CTestLog(std::string strPath = TEST_LOG_FILE);
    void WriteTestLog(int nIndex) const;
    void WriteTestLogText(const std::string& strText) const;

private:
    std::string m_strPath;
};
