#pragma once

#include <string>

namespace fuzzfolder {

// A fresh folder for one fuzzer process, under TMPDIR or /tmp, removed at exit.
const std::string& path();

// Writes bytes to path()/name, replacing what was there; aborts when it cannot.
void write(const std::string& name, const void* data, size_t size);

} // namespace fuzzfolder
