/*
 * Tests FindProgramFile, which resolves a program name against a colon-separated search path. A
 * fixture builds a temporary tree where the same name is a non-executable file, a folder and two
 * executables. It moves the working directory into one of the executable folders, so empty path
 * entries can be seen to stand for the working directory.
 */
#include "cli/program_path.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ProgramPath : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX in place, hence the writable string; owner_all makes only the
    // exec and work copies executable.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tesk-path-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        root = pattern;
        for (const char* folder : {"plain", "folder", "exec", "work"})
            fs::create_directory(root / folder);
        std::ofstream(root / "plain" / "tesk-updater-px30") << "not executable";
        fs::create_directory(root / "folder" / "tesk-updater-px30");
        for (const char* folder : {"exec", "work"}) {
            std::ofstream(root / folder / "tesk-updater-px30") << "program";
            fs::permissions(root / folder / "tesk-updater-px30", fs::perms::owner_all);
        }
        // TearDown restores this directory before removing the tree, so later tests do not run
        // inside a deleted folder.
        previous = fs::current_path();
        fs::current_path(root / "work");
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(root);
    }
    std::string in(const char* folder) const { return (root / folder).string(); }

    fs::path root, previous;
};

// As a shell finds a command: the first executable regular file on the path.
TEST_F(ProgramPath, BareNamesAreLookedUpAsAShellWould) {
    const std::string name = "tesk-updater-px30";
    const struct {
        const char* what;
        std::string name;
        std::string search;
        std::string found;
    } cases[] = {
        {"a path is taken as it is", "files/" + name, in("exec"), "files/" + name},
        {"not executable, a folder: passed over", name,
         in("plain") + ":" + in("folder") + ":" + in("exec"), in("exec") + "/" + name},
        {"an empty entry is the working directory", name, in("plain") + "::" + in("exec"),
         "./" + name},
        {"a trailing colon is the working directory too", name, in("plain") + ":", "./" + name},
        {"on no folder: the name as given", name, in("plain"), name},
        {"an empty name stays empty", "", in("exec"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindProgramFile(c.name, c.search.c_str()), c.found) << c.what;
    // A null search path gives the name back unchanged.
    EXPECT_EQ(FindProgramFile(name, nullptr), name) << "no PATH at all";
}

} // namespace
