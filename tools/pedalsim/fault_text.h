#pragma once

#include "pedalsim/pedal_simulator.h"

#include <string>

// Reads a fault from its text: COMMAND[@ADDRESS][,OPTION]... with COMMAND one
// of write, erase, begin, end, read, identity, and the options skip=N,
// times=N|always, status=N, model=N, drop, hold[=N], duplicate[=MS],
// read-data, delay=MS, identity-first (times in milliseconds). False, with
// the reason, for anything else.
bool ParseSimFault(const std::string& strText, CSimFault& fault, std::string& strError);
