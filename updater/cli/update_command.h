#pragma once

#include "cli/interrupt_watch.h"
#include "cli/update_options.h"

#include <cstdio>

// Exit statuses of tesk-update.
constexpr int EXIT_UPDATED = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_INTERRUPTED = 130;

// --list: the MIDI devices under the names the device lists show.
int ListDevices(std::FILE* pOut);

// PROGRAM [--in NAME --out NAME] [--yes]: identifies the pedal, asks, and
// runs the program's update through the engine. EXIT_UPDATED only when the
// status reads "Version update completed.". Every wait and sleep lasts
// dClockFactor times its real length (below 1 only in tests).
int RunUpdate(const CUpdateOptions& options, CInterruptWatch& interrupt, int fdIn, std::FILE* pOut,
              std::FILE* pErr, double dClockFactor);
