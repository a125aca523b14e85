#include "instance_lock.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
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
        const int fd = open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (m_fd >= 0)
                close(m_fd);
            m_fd = fd;
            return n;
        }
        close(fd);
    }
    return 0;
}

std::string CInstanceLock::DefaultFolder() {
    const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR");
    if (pszRuntime != nullptr && *pszRuntime != '\0')
        return pszRuntime;
    const char* pszTemp = std::getenv("TMPDIR");
    return pszTemp != nullptr && *pszTemp != '\0' ? pszTemp : "/tmp";
}
