#pragma once

#include "virtualmidi/virtual_ports.h"

// One pair on a sound card's raw MIDI device ("hw:C,D,S"), as a device's own
// side sees it: the gadget side of a USB MIDI gadget, say.
std::unique_ptr<IVirtualPorts>
OpenRawPorts(const std::string& strDevice, IVirtualPorts::Receive onReceive, std::string& strError);
