/*
 * Looks a bare program name up in a colon-separated search path the way a shell does.
 */
#include "cli/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsExecutableFile(const std::string& strPath) {
    struct stat info {};
    return stat(strPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(strPath.c_str(), X_OK) == 0;
}

} // namespace

std::string FindProgramFile(const std::string& strName, const char* pszSearchPath) {
    // An empty name, a name with a slash, or a null search path is returned unchanged.
    if (strName.empty() || strName.find('/') != std::string::npos || pszSearchPath == nullptr)
        return strName;
    const std::string strSearch = pszSearchPath;
    size_t nStart = 0;
    for (;;) {
        const size_t nEnd = strSearch.find(':', nStart);
        // With PATH "/usr/bin::/opt" the candidates are "/usr/bin/x", then "./x", then "/opt/x";
        // npos as the end takes the rest of the string.
        std::string strFolder = strSearch.substr(nStart, nEnd - nStart);
        if (strFolder.empty())
            strFolder = ".";
        const std::string strPath = strFolder + "/" + strName;
        if (IsExecutableFile(strPath))
            return strPath;
        if (nEnd == std::string::npos)
            return strName;
        nStart = nEnd + 1;
    }
}
