#include "catalog/module_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void setSize(ModuleFileProbe& probe, qint64 size) {
    probe.tooLarge = size > largestImageSize;
    probe.size = probe.tooLarge ? 0 : size;
}

int openForReading(const QByteArray& path) {
    // Non-blocking, so a FIFO put in a module's place cannot hang the start.
    int fd;
    do
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

bool isSafeModuleFileName(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return false;
    return name.toUtf8().size() <= moduleNameFieldBytes;
}

// One open and one fstat per file: a catalogue names thousands of them and
// each is sized at every start.
ModuleFileProbe probeModuleFile(const QString& folder, const QString& name) {
    ModuleFileProbe probe;
    if (!isSafeModuleFileName(name))
        return probe;
    const QByteArray path = QFile::encodeName(folder + name);
    struct stat status;
    const int fd = openForReading(path);
    if (fd < 0) {
        // A regular file that may not be read still reports its size.
        if (::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode))
            setSize(probe, status.st_size);
        return probe;
    }
    const bool statted = ::fstat(fd, &status) == 0;
    ::close(fd);
    if (!statted || !S_ISREG(status.st_mode))
        return probe;
    probe.opened = true;
    setSize(probe, status.st_size);
    return probe;
}
