#pragma once

#include "virtualmidi/virtual_ports.h"

// Port pairs on the ALSA sequencer, one client of the same name per port.
std::unique_ptr<IVirtualPorts> OpenAlsaPorts(const std::string& strClient, int nPairs,
                                             IVirtualPorts::Receive onReceive,
                                             std::string& strError);
