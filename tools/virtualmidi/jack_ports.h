#pragma once

#include "virtualmidi/virtual_ports.h"

// Port pairs of one JACK client. JACK gives every client a unique name, so
// the pairs share one client to carry the same device name.
std::unique_ptr<IVirtualPorts> OpenJackPorts(const std::string& strClient, int nPairs,
                                             IVirtualPorts::Receive onReceive,
                                             std::string& strError);
