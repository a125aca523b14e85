/*
 * Tests the helpers that map between ALSA sequencer addresses at the end of port names, card
 * ports, and raw MIDI names of the form hw:card,device,subdevice.
 */
#include "midi/card_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CardPort, SequencerAddressEndsAnAlsaPortName) {
    struct Case {
        std::string strName;
        bool bFound;
        int nClient;
        int nPort;
    };
    // The address must end the name after a space; a missing number, a client of 1234, a port of
    // 256, and a name that is only the address are all refused.
    const std::vector<Case> cases = {
        {"MidiGadget:MidiGadget MIDI 1 20:0", true, 20, 0},
        {"TESK Q Series:TESK Q Series MIDI 1 24:33", true, 24, 33},
        {"Midi Through:Midi Through Port-0 14:0", true, 14, 0},
        {"system:midi_playback_1", false, 0, 0},
        {"name 20:", false, 0, 0},
        {"name :0", false, 0, 0},
        {"name 1234:0", false, 0, 0},
        {"name 20:256", false, 0, 0},
        {"name20:0", false, 0, 0},
        {"", false, 0, 0},
        {"20:0", false, 0, 0},
    };
    for (const Case& c : cases) {
        int nClient = -1;
        int nPort = -1;
        EXPECT_EQ(SeqAddressOfPortName(c.strName, nClient, nPort), c.bFound) << c.strName;
        if (c.bFound) {
            EXPECT_EQ(nClient, c.nClient) << c.strName;
            EXPECT_EQ(nPort, c.nPort) << c.strName;
        }
    }
}

TEST(CardPort, PortNumberGivesDeviceAndSubdevice) {
    // The sequencer port number carries both device and subdevice: port 33 on card 2 gives
    // hw:2,1,1, while port 3 gives hw:2,0,3.
    EXPECT_EQ(CardPortOf(20, 0, 1).RawName(), "hw:1,0,0");
    EXPECT_EQ(CardPortOf(24, 33, 2).RawName(), "hw:2,1,1");
    EXPECT_EQ(CardPortOf(24, 3, 2).RawName(), "hw:2,0,3");
}

TEST(CardPort, RawNamesAreReadBackOrRefused) {
    for (const char* pszName : {"hw:0,0,0", "hw:12,3,31"}) {
        CCardPort port;
        ASSERT_TRUE(ParseRawName(pszName, port)) << pszName;
        EXPECT_EQ(port.RawName(), pszName);
        // A parsed raw name has no sequencer client, so nClient stays -1.
        EXPECT_EQ(port.nClient, -1);
    }
    CCardPort port;
    ASSERT_TRUE(ParseRawName("hw:1", port));
    // A card alone gets device 0 and subdevice 0.
    EXPECT_EQ(port.RawName(), "hw:1,0,0");
    for (const char* pszName : {"", "hw:", "hw:1,", "hw:1,0,0,0", "hw:a,0,0", "hw:-1,0,0",
                                "default", "hw:1,0,0 ", "hw:123,0,0", "plughw:1,0,0"})
        EXPECT_FALSE(ParseRawName(pszName, port)) << pszName;
}

} // namespace
