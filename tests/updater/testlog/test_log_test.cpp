/*
 * Checks the test-log line format and the writer: a line is a 24-character date and time prefix
 * plus a fixed message or given text, and a writer only appends, with CRLF endings, to a log file
 * that already exists. The fixture gives each test a fresh temporary folder and removes the log
 * and the folder afterwards.
 */
#include "testlog/test_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <unistd.h>

namespace {

// 2024-02-29 20:30:05 UTC
constexpr std::time_t LEAP_DAY_EVENING = 1709238605;

class TestLogFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the buffer must be writable and afterwards
        // holds the real folder name.
        char dir[] = "/tmp/testlogXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_strDir = dir;
        m_strPath = m_strDir + "/TEST_LOG.txt";
    }
    void TearDown() override {
        std::remove(m_strPath.c_str());
        rmdir(m_strDir.c_str());
    }
    std::string Contents() const {
        std::ifstream in(m_strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string m_strDir;
    std::string m_strPath;
};

} // namespace

TEST(FormatTestLogLine, JapanHourOnTheUtcDate) {
    // The hour is UTC plus nine, kept on the UTC date: 20:30:05 UTC becomes 29:30:05 on the 29th,
    // and the epoch reads 09:00:00.
    EXPECT_EQ(FormatTestLogLine(TESTLOG_CRC_ERROR, LEAP_DAY_EVENING),
              "2024/02/29 29:30:05     (CRC)Transfer error occurred.\n");
    EXPECT_EQ(FormatTestLogLine(TESTLOG_MIDI_OUT_ERROR, 0),
              "1970/01/01 09:00:00     Midi out error.\n");
}

TEST(FormatTestLogLine, EveryMessageAndNoOther) {
    const char* texts[] = {"Midi out error.",
                           "Illegal device connected.",
                           "Please use the firmware update mode.",
                           "(Erase)Time Out Error.",
                           "(CRC)Transfer error occurred.",
                           "(Flash Write)Transfer error occurred.",
                           "(Write)Time Out Error."};
    for (int i = 0; i < TESTLOG_MESSAGE_COUNT; ++i) {
        std::string line = FormatTestLogLine(i, LEAP_DAY_EVENING);
        // Characters 0 to 23 are the date, a space, the time and five spaces, so every message
        // starts at 24.
        EXPECT_EQ(line.substr(24), std::string(texts[i]) + "\n");
        EXPECT_LE(line.size(), 62u);
    }
    // Indices outside 0 to TESTLOG_MESSAGE_COUNT-1 format to an empty string.
    EXPECT_EQ(FormatTestLogLine(-1, 0), "");
    EXPECT_EQ(FormatTestLogLine(TESTLOG_MESSAGE_COUNT, 0), "");
}

TEST_F(TestLogFile, NeverCreatesTheFile) {
    CTestLog(m_strPath).WriteTestLog(TESTLOG_ILLEGAL_DEVICE);
    // With no log file present the writer writes nothing and leaves no file behind.
    EXPECT_NE(access(m_strPath.c_str(), F_OK), 0);
}

TEST_F(TestLogFile, AppendsWindowsLines) {
    std::ofstream(m_strPath) << "bench\r\n";
    CTestLog log(m_strPath);
    log.WriteTestLog(TESTLOG_ERASE_TIME_OUT);
    log.WriteTestLog(TESTLOG_WRITE_TIME_OUT);
    log.WriteTestLog(42);
    std::string contents = Contents();
    // 7 bench bytes, two 24-character prefixes, two 22-character messages and two CRLF pairs;
    // index 42 adds nothing.
    ASSERT_EQ(contents.size(), 7 + 2 * 24 + 22 + 22 + 4u);
    EXPECT_EQ(contents.substr(0, 7), "bench\r\n");
    EXPECT_EQ(contents.substr(7 + 24, 24), "(Erase)Time Out Error.\r\n");
    EXPECT_EQ(contents.substr(7 + 24 + 24 + 24), "(Write)Time Out Error.\r\n");
}

TEST_F(TestLogFile, AppendsTheUpdatersOwnText) {
    const std::string strText = "MIDI OUT path: ALSA raw MIDI hw:1,0,0";
    std::ofstream(m_strPath) << "bench\r\n";
    CTestLog(m_strPath).WriteTestLogText(strText);
    const std::string contents = Contents();
    ASSERT_EQ(contents.size(), 7 + 24 + strText.size() + 2);
    EXPECT_EQ(contents.substr(7 + 24), strText + "\r\n");
    EXPECT_EQ(FormatTestLogText(strText, LEAP_DAY_EVENING).substr(24), strText + "\n");
    EXPECT_EQ(FormatTestLogText(strText, LEAP_DAY_EVENING).substr(0, 24),
              FormatTestLogLine(TESTLOG_CRC_ERROR, LEAP_DAY_EVENING).substr(0, 24));
}

// The engine's own texts (answers out of step); one too long for the line's
// buffer is cut, and the line still ends.
TEST_F(TestLogFile, TextLinesEndLikeTheOthers) {
    EXPECT_EQ(FormatTestLogText("(Out of step)Status 8 reply.", LEAP_DAY_EVENING),
              "2024/02/29 29:30:05     (Out of step)Status 8 reply.\n");
    const std::string strLong = FormatTestLogText(std::string(200, 'x'), 0);
    // The 200-character text is cut so that the whole line, newline included, is 99 characters.
    EXPECT_EQ(strLong.size(), 99u);
    EXPECT_EQ(strLong.back(), '\n');
    // Creates an empty log, since the writer appends only to a file that exists.
    std::ofstream{m_strPath};
    CTestLog(m_strPath).WriteTestLogText("(Out of step)Update not completed.");
    EXPECT_EQ(Contents().substr(24), "(Out of step)Update not completed.\r\n");
}
