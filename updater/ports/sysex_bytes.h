#pragma once

#include <cstdint>

// The bytes that open and close a system-exclusive message on the wire.
constexpr uint8_t SYSEX_START = 0xF0;
constexpr uint8_t SYSEX_END = 0xF7;
