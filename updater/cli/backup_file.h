#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes data to strPath through a temporary file beside it, renamed over the
// path only when whole: a link at the path is replaced, never followed, and a
// failed write leaves what was there and no temporary. False, with the reason.
bool WriteBackupFile(const std::string& strPath, const std::vector<uint8_t>& data,
                     std::string& strError);
