#pragma once

#include "cli/update_command.h"

// The whole of tesk-update, its arguments parsed and its exit status
// returned; every wait and sleep lasts dClockFactor times its real length,
// and a test build may stand in a build of its own for the program's.
int UpdateMain(int argc, char** argv, double dClockFactor, BuildSubstitute substitute = nullptr);
