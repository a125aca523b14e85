/*
 * Picks the port backend from strApi after checking that at least one pair is asked for. For raw,
 * strClient is the device name and exactly one pair is allowed; an unknown API name fails with the
 * accepted names in strError.
 */
#include "virtualmidi/virtual_ports.h"

#include "virtualmidi/alsa_ports.h"
#include "virtualmidi/jack_ports.h"
#include "virtualmidi/raw_ports.h"

std::unique_ptr<IVirtualPorts> OpenVirtualPorts(const std::string& strApi,
                                                const std::string& strClient, int nPairs,
                                                IVirtualPorts::Receive onReceive,
                                                std::string& strError) {
    if (nPairs < 1) {
        strError = "at least one port pair is needed";
        return nullptr;
    }
    if (strApi == "jack")
        return OpenJackPorts(strClient, nPairs, std::move(onReceive), strError);
    if (strApi == "alsa")
        return OpenAlsaPorts(strClient, nPairs, std::move(onReceive), strError);
    if (strApi == "raw") {
        // A raw device gives one pair, so a request for 2 pairs is refused here rather than passed
        // on.
        if (nPairs != 1) {
            strError = "a raw MIDI device carries one pair";
            return nullptr;
        }
        return OpenRawPorts(strClient, std::move(onReceive), strError);
    }
    strError = "unknown MIDI API \"" + strApi + "\" (jack, alsa or raw)";
    return nullptr;
}
