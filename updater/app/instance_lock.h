#pragma once

#include <string>
#include <sys/types.h>

// "<title>" for instance 1, "<title> (n)" otherwise: the caption of the
// dialog and the name of the instance's lock.
std::string InstanceTitle(const std::string& strTitle, int nInstance);

// The instance number of a running copy, held by a lock file that the
// kernel releases when the process ends, however it ends.
class CInstanceLock {
public:
    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Takes the lowest free number 1..nMax among the locks named after
    // strTitle in strFolder; 0 when all are taken.
    int Acquire(const std::string& strTitle, const std::string& strFolder, int nMax);

    // $XDG_RUNTIME_DIR, which is the user's own. Without it, a folder of this
    // user's in the temp folder ($TMPDIR, else /tmp), made by PrivateFolder.
    // Empty, with the reason in strError, when that folder cannot be had.
    static std::string DefaultFolder(std::string& strError);

    // "tesk-updater-<uid>" in strParent, created with mode 0700 when missing.
    // In a folder every user may write to, another user could otherwise take
    // all the lock names first and no copy would start: so the folder must be
    // a real folder (not a link), owned by nUid and closed to everyone else.
    // Empty, with the reason in strError, when it is not.
    static std::string PrivateFolder(const std::string& strParent, uid_t nUid,
                                     std::string& strError);

private:
    int m_fd = -1;
};
