#pragma once

#include "builds/build_config.h"
#include "builds/image_source.h"
#include "child_process.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> ReadFile(const std::string& strPath);

// The pedal's flash after the build's steps, with the images of the program.
std::vector<uint8_t> ExpectedFlash(const BuildConfig& build, const IImageSource& images);

// Reads lines until one starts with strPrefix; returns the rest of that line.
// Lines before it are passed over.
std::string Expect(CChildProcess& process, const std::string& strPrefix,
                   std::chrono::milliseconds timeout);
