#pragma once

#include <string>
#include <vector>

// The name a system gives a MIDI port, as the updater shows it: the client
// part of an ALSA or JACK port name ("client:port ..."), before the first ':'.
std::string SystemDeviceName(const std::string& strPortName);

// Names as the device lists show them: the second device of one name gets
// " (2)", the third " (3)", in enumeration order.
std::vector<std::string> NumberDuplicateNames(const std::vector<std::string>& names);

// The three names the updater looks for; instance n >= 2 looks for "name (n)".
std::vector<std::string> WantedDeviceNames(const std::string& strDeviceName, int nInstance);

// Index of the last entry equal to one of the wanted names, or -1.
int ChooseDevice(const std::vector<std::string>& list, const std::vector<std::string>& wanted);
