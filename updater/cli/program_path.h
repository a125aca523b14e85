#pragma once

#include <string>

// The file a program argument names. A name with a slash is taken as it is;
// a bare name is looked up in the folders of `searchPath` (PATH: colon
// separated, an empty entry is the working directory) as a shell looks up a
// command, the first executable regular file winning. A bare name found on no
// folder of the path is taken as a file of the working directory.
std::string FindProgramFile(const std::string& strName, const char* pszSearchPath);
