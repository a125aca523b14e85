#include "file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far above any updater program; keeps a wrong argument from filling memory.
constexpr long MaxInputSize = 256L * 1024 * 1024;

std::string systemError(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

} // namespace

bool readWholeFile(const std::string& path, flashfs::Bytes& data, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = systemError(path);
        return false;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    bool ok = size >= 0 && size <= MaxInputSize && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        data.resize(static_cast<size_t>(size));
        ok = std::fread(data.data(), 1, data.size(), file) == data.size();
    }
    if (!ok)
        error = size > MaxInputSize ? path + ": larger than any image or updater program"
                                    : systemError(path);
    std::fclose(file);
    return ok;
}

bool writeFileAtomically(const std::string& path, const flashfs::Bytes& data, std::string& error) {
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        error = systemError(path);
        return false;
    }
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    bool ok = written == data.size();
    if (!ok)
        error = systemError(path);
    if (close(fd) != 0 && ok) {
        error = systemError(path);
        ok = false;
    }
    if (ok && (fchmodat(AT_FDCWD, temporary.c_str(), 0644, 0) != 0 ||
               std::rename(temporary.c_str(), path.c_str()) != 0)) {
        error = systemError(path);
        ok = false;
    }
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}
