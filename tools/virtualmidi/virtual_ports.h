#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Virtual MIDI port pairs that look like connected devices to other programs:
// pair n has one input and one output port under the same client name, so a
// program listing devices by client name sees the name n times.
class IVirtualPorts {
public:
    // Called on a thread of the ports, one complete message at a time, in
    // order of arrival.
    using Receive = std::function<void(int nPair, const std::vector<uint8_t>& message)>;

    virtual ~IVirtualPorts() = default;
    // Returns once the message has left this program; false when it cannot
    // be sent.
    virtual bool Send(int nPair, const uint8_t* pData, size_t nLength) = 0;
};

// strApi is "jack", "alsa", or "raw" with the raw MIDI device ("hw:C,D,S")
// as strClient and one pair. Null with a reason in strError on failure.
std::unique_ptr<IVirtualPorts> OpenVirtualPorts(const std::string& strApi,
                                                const std::string& strClient, int nPairs,
                                                IVirtualPorts::Receive onReceive,
                                                std::string& strError);
