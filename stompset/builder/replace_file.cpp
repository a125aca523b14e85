#include "builder/replace_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int temporaryRandomLength = 6;

// A descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }
    // Closes now, for the error close() may report.
    bool close() {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }

private:
    int fd;
};

const QLatin1String temporaryEnd(".tmp");

QByteArray temporaryName(const QString& target) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = QLatin1Char('.') + target + QLatin1Char('-');
    for (int i = 0; i < temporaryRandomLength; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return QFile::encodeName(name + temporaryEnd);
}

// Hidden, the target's name, "-", six letters or digits and ".tmp": a shape no
// copy a user keeps beside the file is likely to have.
bool isTemporaryFor(const QString& name, const QString& target) {
    const QString start = QLatin1Char('.') + target + QLatin1Char('-');
    if (name.size() != start.size() + temporaryRandomLength + temporaryEnd.size() ||
        !name.startsWith(start) || !name.endsWith(temporaryEnd))
        return false;
    for (int i = start.size(); i < start.size() + temporaryRandomLength; ++i)
        if (name[i].unicode() > 0x7F || !name[i].isLetterOrNumber())
            return false;
    return true;
}

// unlinkat() without AT_REMOVEDIR leaves a folder of that name alone: it is
// someone else's.
void removeStaleTemporaries(int folder, const QString& folderPath, const QString& target) {
    const QStringList names =
        QDir(folderPath)
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        if (isTemporaryFor(name, target))
            ::unlinkat(folder, QFile::encodeName(name).constData(), 0);
}

bool writeAll(int fd, const QByteArray& bytes) {
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// A regular file at the name keeps its permissions, as the file the user knew;
// anything else gives way to the mode the umask leaves a new file. Run
// permission goes wherever reading is allowed.
bool setPermissions(int fd, int folder, const QByteArray& target, bool executable) {
    struct stat status {};
    struct stat previous {};
    if (::fstat(fd, &status) != 0)
        return false;
    mode_t mode = status.st_mode & 0777;
    if (::fstatat(folder, target.constData(), &previous, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(previous.st_mode))
        mode = previous.st_mode & 0777;
    if (executable)
        mode |= (mode & 0444) >> 2;
    return ::fchmod(fd, mode) == 0;
}

} // namespace

bool replaceFile(const QString& path, const QByteArray& bytes, bool executable) {
    const QFileInfo info(path);
    const QString folderPath = info.path();
    const QString target = info.fileName();
    const QByteArray targetName = QFile::encodeName(target);
    Descriptor folder(
        ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The folder's lock keeps a concurrent write's temporary from being taken
    // for a stale one; the kernel drops it with a killed process.
    if (folder.get() < 0 || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    removeStaleTemporaries(folder.get(), folderPath, target);

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(target);
        fd = ::openat(folder.get(), temporary.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    Descriptor file(fd);
    if (file.get() < 0)
        return false;
    bool ok = writeAll(file.get(), bytes) && ::fsync(file.get()) == 0 &&
              setPermissions(file.get(), folder.get(), targetName, executable);
    ok = file.close() && ok;
    ok = ok &&
         ::renameat(folder.get(), temporary.constData(), folder.get(), targetName.constData()) == 0;
    if (!ok) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return false;
    }
    // The new name survives a power cut only once the folder is on disk.
    ::fsync(folder.get());
    return true;
}
