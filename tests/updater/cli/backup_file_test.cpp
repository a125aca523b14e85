/*
 * Tests of WriteBackupFile, each run in its own mkdtemp folder that TearDown removes. Names lists
 * the folder so that a test can assert no temporary file was left behind. The data written is
 * 70000 bytes of 0xA5.
 */
#include "cli/backup_file.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class BackupFile : public ::testing::Test {
protected:
    void SetUp() override {
        char szDir[] = "/tmp/backupXXXXXX";
        ASSERT_NE(mkdtemp(szDir), nullptr);
        m_strDir = szDir;
    }
    void TearDown() override { std::filesystem::remove_all(m_strDir); }
    std::string Read(const std::string& strPath) const {
        std::ifstream in(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The names in the folder, so that no temporary is left behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        DIR* pDir = opendir(m_strDir.c_str());
        // Names that start with '.' are skipped, which also leaves out "." and "..". The result is
        // sorted so that it can be compared with a fixed list.
        while (dirent* pEntry = readdir(pDir)) {
            if (pEntry->d_name[0] != '.')
                names.push_back(pEntry->d_name);
        }
        closedir(pDir);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string m_strDir;
    const std::vector<uint8_t> m_data = std::vector<uint8_t>(70000, 0xA5);
};

} // namespace

// The target path starts as a link to a file holding "keep". After the write, that file is
// unchanged, and the path is a regular file holding the data. The folder then holds only the two
// names.
TEST_F(BackupFile, WritesWholeAndReplacesALinkWithoutFollowingIt) {
    const std::string strTarget = m_strDir + "/elsewhere";
    std::ofstream(strTarget) << "keep";
    const std::string strPath = m_strDir + "/fs.bin";
    ASSERT_EQ(symlink(strTarget.c_str(), strPath.c_str()), 0);
    std::string strError;
    ASSERT_TRUE(WriteBackupFile(strPath, m_data, strError)) << strError;
    EXPECT_EQ(Read(strTarget), "keep");
    EXPECT_EQ(Read(strPath), std::string(m_data.begin(), m_data.end()));
    struct stat info {};
    ASSERT_EQ(lstat(strPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(Names(), (std::vector<std::string>{"elsewhere", "fs.bin"}));
}

// A path that cannot take the file: the reason, what was there kept, no
// temporary left.
TEST_F(BackupFile, FailureLeavesNothingBehind) {
    const std::string strFolder = m_strDir + "/folder";
    ASSERT_EQ(mkdir(strFolder.c_str(), 0755), 0);
    std::string strError;
    // A directory at the path fails with "cannot write" and its path, and leaves the directory as
    // the folder's only entry. A missing parent folder fails with "cannot create".
    EXPECT_FALSE(WriteBackupFile(strFolder, m_data, strError));
    EXPECT_NE(strError.find("cannot write " + strFolder), std::string::npos) << strError;
    EXPECT_EQ(Names(), std::vector<std::string>{"folder"});
    EXPECT_FALSE(WriteBackupFile(m_strDir + "/missing/fs.bin", m_data, strError));
    EXPECT_NE(strError.find("cannot create"), std::string::npos) << strError;
}
