/*
 * Tests reading a raw MIDI card's proc text and picking out one output subdevice's buffer size and
 * free room from it. A fixture makes a fresh temporary folder for each test, writes the text there
 * as a file named midi0, and removes both afterwards. ReadProcText fills a string from a path, and
 * ParseOutputRoom turns that string and a subdevice number into an optional room. The standalone
 * tests pass texts straight to ParseOutputRoom and expect it to refuse anything incomplete, out of
 * range or from another section.
 */
#include "midi/proc_midi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// As the kernel writes it for a USB-MIDI card whose output is open.
const char* const OPEN_OUTPUT = "MidiGadget MIDI 1\n"
                                "\n"
                                "Output 0\n"
                                "  Tx bytes     : 123456\n"
                                "  Owner PID    : 812\n"
                                "  Mode         : native\n"
                                "  Buffer size  : 4096\n"
                                "  Avail        : 1000\n"
                                "Input 0\n"
                                "  Rx bytes     : 77\n"
                                "  Owner PID    : 812\n"
                                "  Buffer size  : 4096\n"
                                "  Avail        : 4000\n"
                                "  Overruns     : 0\n";

class ProcMidiFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the template must be a writable array; on
        // failure it returns null and the assertion stops the test before m_strDir is set.
        char szTemplate[] = "/tmp/tesk-proc-midi-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strDir = szTemplate;
    }
    void TearDown() override {
        // Restores permissions on midi0 in case a test took them away; rmdir can only delete the
        // folder once midi0 is gone.
        chmod(Path("midi0").c_str(), 0644);
        std::remove(Path("midi0").c_str());
        rmdir(m_strDir.c_str());
    }
    std::string Path(const char* pszName) const { return m_strDir + "/" + pszName; }
    void Write(const std::string& strText) const {
        // The temporary ofstream truncates any earlier text and closes the file at the end of the
        // statement.
        std::ofstream(Path("midi0"), std::ios::binary) << strText;
    }

    std::string m_strDir;
};

TEST_F(ProcMidiFile, PresentFileGivesTheOutputsRoom) {
    Write(OPEN_OUTPUT);
    std::string strText;
    ASSERT_TRUE(ReadProcText(Path("midi0"), strText));
    const std::optional<CRawMidiRoom> room = ParseOutputRoom(strText, 0);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->nBufferSize, 4096u);
    EXPECT_EQ(room->nAvail, 1000u);
}

TEST_F(ProcMidiFile, MissingOrUnreadableFileIsNoText) {
    // The string starts non-empty so the last check shows that none of the failed reads touched
    // it.
    std::string strText = "kept";
    EXPECT_FALSE(ReadProcText(Path("midi7"), strText));
    // A folder in its place cannot be read.
    EXPECT_FALSE(ReadProcText(m_strDir, strText));
    Write(OPEN_OUTPUT);
    // Mode 0 takes away every permission on the file.
    chmod(Path("midi0").c_str(), 0);
    // Root reads it all the same.
    if (geteuid() != 0) {
        EXPECT_FALSE(ReadProcText(Path("midi0"), strText));
    }
    EXPECT_EQ(strText, "kept");
}

TEST(ProcMidi, PathNamesCardAndDevice) {
    EXPECT_EQ(RawMidiProcPath(1, 0), "/proc/asound/card1/midi0");
    EXPECT_EQ(RawMidiProcPath(12, 3), "/proc/asound/card12/midi3");
}

TEST(ProcMidi, OddTextsGiveNoRoom) {
    const std::string strHead = "Card\n\nOutput 0\n  Tx bytes     : 0\n";
    // Each text shares the heading and the Output 0 line, then varies one thing; every case must
    // give no room for subdevice 0, and its name is printed on failure.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"output closed: no size or room", strHead + "Input 0\n  Rx bytes     : 0\n"},
        {"room beyond the size", strHead + "  Buffer size  : 4096\n  Avail        : 4097\n"},
        {"no size", strHead + "  Avail        : 10\n"},
        {"size 0", strHead + "  Buffer size  : 0\n  Avail        : 0\n"},
        {"negative", strHead + "  Buffer size  : 4096\n  Avail        : -1\n"},
        {"not a number", strHead + "  Buffer size  : 4096\n  Avail        : lots\n"},
        {"number and more", strHead + "  Buffer size  : 4096\n  Avail        : 12k\n"},
        {"no number", strHead + "  Buffer size  : 4096\n  Avail        : \n"},
        {"beyond any buffer",
         strHead + "  Buffer size  : 99999999999999999999999\n  Avail        : 1\n"},
        {"twice", strHead + "  Buffer size  : 4096\n  Avail        : 1\n  Avail        : 4096\n"},
        {"another subdevice's", "Card\n\nOutput 1\n  Buffer size  : 4096\n  Avail        : 9\n"},
        {"the input's", "Card\n\nInput 0\n  Buffer size  : 4096\n  Avail        : 9\n"},
        {"empty", ""},
        {"binary", std::string("\0\xff\x01Output 0\n", 12)},
    };
    // The binary text is built with an explicit length of 12 so its leading NUL stays in the
    // string, and the huge size is beyond any 64-bit value.
    for (const auto& [pszCase, strText] : cases)
        EXPECT_FALSE(ParseOutputRoom(strText, 0)) << pszCase;
}

TEST(ProcMidi, SubdeviceAndLineEndingsAreTakenAsTheyCome) {
    // Lines end in CRLF here, and subdevice 1 must pick the second Output section's 8192 and 8000,
    // not Output 0's values.
    const std::string strText = "Card\r\n\r\nOutput 0\r\n  Buffer size  : 4096\r\n"
                                "  Avail        : 1\r\nOutput 1\r\n  Buffer size  : 8192\r\n"
                                "  Avail        : 8000\r\n";
    const std::optional<CRawMidiRoom> room = ParseOutputRoom(strText, 1);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->nBufferSize, 8192u);
    EXPECT_EQ(room->nAvail, 8000u);
}

} // namespace
