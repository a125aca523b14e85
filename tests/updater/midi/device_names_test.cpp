/*
 * Tests how MIDI device names are shown and matched. The system name is the port name up to its
 * first colon, and repeated names get " (n)" suffixes in list order. A pedal instance is found by
 * the last list entry that exactly matches one of its wanted names.
 */
#include "midi/device_names.h"

#include <gtest/gtest.h>

using Names = std::vector<std::string>;

TEST(DeviceNames, SystemNameIsTheClientPartOfThePortName) {
    EXPECT_EQ(SystemDeviceName("TESK PX Series:midi_out_1"), "TESK PX Series");
    EXPECT_EQ(SystemDeviceName("USB Audio Device:USB Audio Device MIDI 1 20:0"),
              "USB Audio Device");
    EXPECT_EQ(SystemDeviceName("Plain name"), "Plain name");
}

TEST(DeviceNames, DuplicatesAreNumberedInEnumerationOrder) {
    EXPECT_EQ(NumberDuplicateNames({"A", "B", "A", "A", "B"}),
              (Names{"A", "B", "A (2)", "A (3)", "B (2)"}));
    EXPECT_EQ(NumberDuplicateNames({}), Names{});
}

TEST(DeviceNames, WantedNamesCarryTheInstanceNumberFromTwoOn) {
    EXPECT_EQ(WantedDeviceNames("TESK PX Series", 1),
              (Names{"USB オーディオ デバイス", "USB Audio Device", "TESK PX Series"}));
    EXPECT_EQ(WantedDeviceNames("TESK Q Series", 3),
              (Names{"USB オーディオ デバイス (3)", "USB Audio Device (3)", "TESK Q Series (3)"}));
}

TEST(DeviceNames, LastMatchingEntryIsChosen) {
    const Names wanted = WantedDeviceNames("TESK Q Series", 1);
    const struct {
        Names list;
        int nExpected;
    } cases[] = {
        {{"Midi Through", "TESK Q Series"}, 1},
        {{"TESK Q Series", "USB Audio Device", "Midi Through"}, 1},
        {{"USB Audio Device", "TESK Q Series"}, 1},
        {{"TESK Q Series (2)", "tesk q series", "TESK PX Series"}, -1},
        {{}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseDevice(c.list, wanted), c.nExpected) << c.list.size();
}

TEST(DeviceNames, SecondInstanceChoosesTheSecondPedal) {
    const Names list = NumberDuplicateNames({"TESK PX Series", "Midi Through", "TESK PX Series"});
    EXPECT_EQ(ChooseDevice(list, WantedDeviceNames("TESK PX Series", 1)), 0);
    // After numbering, instance 2 wants the name ending in (2), which is the third entry; no third
    // pedal exists.
    EXPECT_EQ(ChooseDevice(list, WantedDeviceNames("TESK PX Series", 2)), 2);
    EXPECT_EQ(ChooseDevice(list, WantedDeviceNames("TESK PX Series", 3)), -1);
}
