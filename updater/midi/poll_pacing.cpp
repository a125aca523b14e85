/*
 * True unless TESK_PERIODIC_POLL is exactly "1"; other values count as unset.
 */
#include "midi/poll_pacing.h"

#include <cstdlib>
#include <cstring>

bool PollOnArrival() {
    const char* pszValue = std::getenv("TESK_PERIODIC_POLL");
    return pszValue == nullptr || std::strcmp(pszValue, "1") != 0;
}
