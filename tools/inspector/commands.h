#pragma once

#include <string>
#include <vector>

// Exit status of every command.
enum ExitStatus { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

int listCommand(const std::string& source);
int effectsCommand(const std::string& source);
int extractCommand(const std::string& source, const std::string& folder, const std::string* name);
int checkCommand(const std::string& source);
// FILE[:TYPE] arguments: the file's base name goes into the image; TYPE (hex)
// lists it in the effect list's group of that effect type.
int createCommand(const std::string& output, const std::string& family,
                  const std::vector<std::string>& files);
