#pragma once

#include <string>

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

    // $XDG_RUNTIME_DIR, or the temp folder when it is not set.
    static std::string DefaultFolder();

private:
    int m_fd = -1;
};
