/*
 * Reads and writes whole files for the inspector. Reading loads a file only after checking that
 * the opened file is regular and no larger than MaxInputSize. Writing goes through a temporary
 * file that is renamed over the target, so the target is either the old file or the complete new
 * one.
 */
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

// Must be called right after the failing system call, before anything else can change errno.
std::string systemError(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

} // namespace

bool readWholeFile(const std::string& path, flashfs::Bytes& data, std::string& error) {
    error.clear();
    // Without O_NONBLOCK opening a FIFO would wait for a writer for ever.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = systemError(path);
        return false;
    }
    struct stat status {};
    // fstat works on the open descriptor, so the checks apply to the very file that will be read,
    // not to whatever the path names later.
    if (fstat(fd, &status) != 0)
        error = systemError(path);
    else if (!S_ISREG(status.st_mode))
        error = path + ": not a regular file";
    else if (status.st_size > MaxInputSize)
        error = path + ": larger than any image or updater program";
    if (!error.empty()) {
        close(fd);
        return false;
    }
    data.resize(static_cast<size_t>(status.st_size));
    size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = systemError(path);
        else if (n == 0)
            error = path + ": changed while it was read";
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    return error.empty();
}

bool writeFileAtomically(const std::string& path, const flashfs::Bytes& data, std::string& error) {
    // A rename would put a regular file in place of a device, a FIFO or a link.
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        error = path + ": exists and is not a regular file";
        return false;
    }
    // The temporary file sits next to the target, so the rename stays within one directory.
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
    // mkstemp creates the file readable by its owner only. Setting 0644 gives the result the usual
    // permissions before it appears under its name.
    if (ok && (fchmodat(AT_FDCWD, temporary.c_str(), 0644, 0) != 0 ||
               std::rename(temporary.c_str(), path.c_str()) != 0)) {
        error = systemError(path);
        ok = false;
    }
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}
