#pragma once

// The whole of tesk-update, its arguments parsed and its exit status
// returned; every wait and sleep lasts dClockFactor times its real length.
int UpdateMain(int argc, char** argv, double dClockFactor);
