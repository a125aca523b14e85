#pragma once

#include <string>
#include <vector>

// What tesk-update was asked to do.
struct CUpdateOptions {
    enum class Command { Update, List, Help, Version };
    Command command = Command::Update;
    std::string strProgram;
    // Device names as --list shows them; empty means the build's own names.
    std::string strIn;
    std::string strOut;
    bool bYes = false;
    // Q builds: read the written regions back before the end; keep the
    // pedal's file-system region in strBackup before erasing, and with
    // bNoUpdate do nothing else.
    bool bVerify = false;
    std::string strBackup;
    bool bNoUpdate = false;
};

// False, with the reason in strError, when the arguments (without the
// program name) make no command.
bool ParseUpdateOptions(const std::vector<std::string>& args, CUpdateOptions& options,
                        std::string& strError);

extern const char* const UPDATE_USAGE;
