#pragma once

#include "flashfs/flash_format.h"

// Whole files in and out; a written file appears complete or not at all.
bool readWholeFile(const std::string& path, flashfs::Bytes& data, std::string& error);
bool writeFileAtomically(const std::string& path, const flashfs::Bytes& data, std::string& error);
