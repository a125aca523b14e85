/*
 * Creates one temporary folder for the process on the first call to path() and registers its
 * removal at exit. write() builds its target from path(), so the folder always exists before any
 * file is written.
 */
#include "fuzz_folder.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fuzzfolder {

namespace {

std::string folder;

void removeFolder() {
    const std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "cannot remove %s\n", folder.c_str());
}

} // namespace

const std::string& path() {
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable
        // string rather than a literal.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tesk_fuzz_XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        std::atexit(removeFolder);
    }
    return folder;
}

void write(const std::string& name, const void* data, size_t size) {
    FILE* file = std::fopen((path() + "/" + name).c_str(), "wb");
    if (!file || (size && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
        std::abort();
}

} // namespace fuzzfolder
