#pragma once

// Whether replies are polled as soon as they arrive, besides the build's
// periodic poll. TESK_PERIODIC_POLL=1 keeps to the periodic poll alone, the
// pacing of the original program, for a pedal that turns out to need it.
bool PollOnArrival();
