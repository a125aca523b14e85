#pragma once

#include "flashfs/flash_format.h"

// How a fuzzer input becomes an image. Byte 0 chooses: bit 0 the family
// (PX, Q); bit 1 raw mode, where the remaining bytes are the image from
// offset 0 (padded with 0xFF or cut to the family's size, or with bit 2 taken
// as they are, at whatever size). Otherwise the remaining bytes are patches on
// an erased image: { u24 offset (modulo the image size), u16 length, bytes }...
// so that small inputs reach the slots and block headers of a whole image.
namespace fuzzinput {

constexpr uint8_t QFamily = 0x01;
constexpr uint8_t Raw = 0x02;
constexpr uint8_t AnySize = 0x04;

// Fills `image`, whose memory the fuzzer reuses from run to run.
void imageFromInput(const uint8_t* data, size_t size, flashfs::Bytes& image);

// The patch form of an image: its runs that are not erased.
flashfs::Bytes inputFromImage(const flashfs::Bytes& image, flashfs::ImageFamily family);

} // namespace fuzzinput
