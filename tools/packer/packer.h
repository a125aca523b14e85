#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CPackImage {
    uint32_t nId = 0;
    std::vector<uint8_t> data;
    std::string strType = "BIN";
};

// A program followed by its images, the checksum list of its "BIN" images
// and the resource table. The first image starts exactly at nFirstOffset (the
// place other tools overwrite it at); the others follow it. False with a reason in strError when
// the program does not end before that offset or the file would outgrow 32-bit offsets.
bool PackProgram(const std::vector<uint8_t>& program, const std::vector<CPackImage>& images,
                 uint32_t nFirstOffset, std::vector<uint8_t>& packed, std::string& strError);
