/*
 * Writes a backup atomically: it creates a unique temporary file with mkstemp, sets its mode,
 * writes it whole, flushes it with fsync, closes it, and renames it over the target. Every failure
 * after creation unlinks the temporary. strError keeps the first failure's description together
 * with strerror of errno.
 */
#include "cli/backup_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Failed(const std::string& strWhat, std::string& strError) {
    strError = strWhat + ": " + std::strerror(errno);
    return false;
}

bool WriteAll(int fd, const std::vector<uint8_t>& data) {
    size_t nDone = 0;
    while (nDone < data.size()) {
        // A write interrupted by a signal is retried; a zero-byte write counts as failure, so the
        // loop cannot spin forever.
        const ssize_t nWritten = ::write(fd, data.data() + nDone, data.size() - nDone);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        nDone += static_cast<size_t>(nWritten);
    }
    return true;
}

} // namespace

bool WriteBackupFile(const std::string& strPath, const std::vector<uint8_t>& data,
                     std::string& strError) {
    std::string strTemp = strPath + ".XXXXXX";
    const int fd = mkstemp(&strTemp[0]);
    if (fd < 0)
        return Failed("cannot create a file beside " + strPath, strError);
    // Short-circuit evaluation skips the later steps as soon as one of them fails.
    bool bWritten = fchmod(fd, 0644) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
    if (!bWritten)
        Failed("cannot write " + strPath, strError);
    // A close error is reported only when everything before it succeeded, so the first reason is
    // the one kept.
    if (::close(fd) != 0 && bWritten)
        bWritten = Failed("cannot write " + strPath, strError);
    // A rename failure records its own reason, and on every failure the temporary file is removed.
    if (!bWritten || std::rename(strTemp.c_str(), strPath.c_str()) != 0) {
        if (bWritten)
            Failed("cannot write " + strPath, strError);
        ::unlink(strTemp.c_str());
        return false;
    }
    return true;
}
