/*
 * Numbers running copies with exclusive flock locks on files named after the instance title, and
 * finds a folder for those files that only the current user controls. Acquire tries numbers
 * upwards and keeps the first file it can lock. The descriptor stays open until the object is
 * destroyed or the process exits.
 */
#include "app/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string InstanceTitle(const std::string& strTitle, int nInstance) {
    return nInstance == 1 ? strTitle : strTitle + " (" + std::to_string(nInstance) + ")";
}

CInstanceLock::~CInstanceLock() {
    if (m_fd >= 0)
        close(m_fd);
}

int CInstanceLock::Acquire(const std::string& strTitle, const std::string& strFolder, int nMax) {
    for (int n = 1; n <= nMax; ++n) {
        const std::string strPath = strFolder + "/" + InstanceTitle(strTitle, n) + ".lock";
        // O_NOFOLLOW refuses a lock path that is a symbolic link, and a file that cannot be opened
        // just skips that number. Lock files stay on disk; only a held lock marks a number as
        // taken.
        const int fd = open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // With copies 1 and 2 running, a third gets 3; a later Acquire on the same object
            // drops the lock it held before.
            if (m_fd >= 0)
                close(m_fd);
            m_fd = fd;
            return n;
        }
        close(fd);
    }
    return 0;
}

std::string CInstanceLock::DefaultFolder(std::string& strError) {
    const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR");
    if (pszRuntime != nullptr && *pszRuntime != '\0')
        return pszRuntime;
    const char* pszTemp = std::getenv("TMPDIR");
    return PrivateFolder(pszTemp != nullptr && *pszTemp != '\0' ? pszTemp : "/tmp", getuid(),
                         strError);
}

std::string CInstanceLock::PrivateFolder(const std::string& strParent, uid_t nUid,
                                         std::string& strError) {
    const std::string strFolder = strParent + "/tesk-updater-" + std::to_string(nUid);
    // A folder made here is ours; the mode is set again in case the umask took bits.
    if (mkdir(strFolder.c_str(), 0700) == 0 && chmod(strFolder.c_str(), 0700) != 0) {
        strError = strFolder + ": " + std::strerror(errno);
        return std::string();
    }
    struct stat status {};
    // lstat does not follow a link, so a link standing in for the folder is caught rather than its
    // target checked.
    if (lstat(strFolder.c_str(), &status) != 0)
        strError = strFolder + ": " + std::strerror(errno);
    else if (S_ISLNK(status.st_mode))
        strError = strFolder + " is a symbolic link";
    else if (!S_ISDIR(status.st_mode))
        strError = strFolder + " is not a folder";
    else if (status.st_uid != nUid)
        strError = strFolder + " belongs to another user";
    else if ((status.st_mode & 077) != 0)
        strError = strFolder + " is open to other users";
    else
        return strFolder;
    return std::string();
}
