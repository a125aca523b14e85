/*
 * Derives the device names the updater shows and looks for in MIDI device lists, and picks the
 * list entry to use.
 */
#include "midi/device_names.h"

#include <algorithm>
#include <map>

std::string SystemDeviceName(const std::string& strPortName) {
    return strPortName.substr(0, strPortName.find(':'));
}

std::vector<std::string> NumberDuplicateNames(const std::vector<std::string>& names) {
    std::map<std::string, int> seen;
    std::vector<std::string> numbered;
    numbered.reserve(names.size());
    for (const std::string& name : names) {
        // The count per name so far numbers the repeats: ["A", "B", "A"] becomes ["A", "B", "A
        // (2)"].
        const int n = ++seen[name];
        numbered.push_back(n == 1 ? name : name + " (" + std::to_string(n) + ")");
    }
    return numbered;
}

std::vector<std::string> WantedDeviceNames(const std::string& strDeviceName, int nInstance) {
    std::vector<std::string> wanted = {"USB オーディオ デバイス", "USB Audio Device",
                                       strDeviceName};
    // Instance 2 looks for "USB Audio Device (2)" and the like; instance 1 or less uses the bare
    // names.
    if (nInstance >= 2)
        for (std::string& name : wanted)
            name += " (" + std::to_string(nInstance) + ")";
    return wanted;
}

int ChooseDevice(const std::vector<std::string>& list, const std::vector<std::string>& wanted) {
    int nChoice = -1;
    // There is no early exit: a later match replaces an earlier one, so the last one wins.
    for (size_t i = 0; i < list.size(); ++i)
        if (std::find(wanted.begin(), wanted.end(), list[i]) != wanted.end())
            nChoice = static_cast<int>(i);
    return nChoice;
}
