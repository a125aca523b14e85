/*
 * Tests how CInstanceLock numbers running copies of an updater. Acquire returns the lowest number
 * from 1 up to the limit that no live lock with the same title holds in the folder. It returns 0
 * when all are taken or the folder cannot be used, and a number is freed when its lock object is
 * destroyed. PrivateFolder and DefaultFolder choose where the locks live: a per-user folder
 * tesk-updater-<uid> under the temp folder, made 0700 when absent and refused when it is a link, a
 * file, open to others or another user's; DefaultFolder uses XDG_RUNTIME_DIR instead when it is
 * set. Each test works in a fresh mkdtemp folder that TearDown removes.
 */
#include "app/instance_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class InstanceLock : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place and creates the folder, so each test's locks start
        // from nothing.
        char szTemplate[] = "/tmp/tesk-lock-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strFolder = szTemplate;
    }
    void TearDown() override { std::filesystem::remove_all(m_strFolder); }

    std::string m_strFolder;
};

} // namespace

TEST(InstanceTitle, NumberFollowsTheTitleFromTwoOn) {
    EXPECT_EQ(InstanceTitle("TESK PX-30 v2.10 Updater", 1), "TESK PX-30 v2.10 Updater");
    EXPECT_EQ(InstanceTitle("TESK PX-30 v2.10 Updater", 2), "TESK PX-30 v2.10 Updater (2)");
    EXPECT_EQ(InstanceTitle("Tesk Q1 System v1.21 Updater", 20),
              "Tesk Q1 System v1.21 Updater (20)");
}

TEST_F(InstanceLock, TwentyCopiesThenNoMore) {
    // The vector keeps every lock alive, and each lock holds its number until it is destroyed.
    std::vector<std::unique_ptr<CInstanceLock>> copies;
    for (int n = 1; n <= 20; ++n) {
        copies.push_back(std::make_unique<CInstanceLock>());
        EXPECT_EQ(copies.back()->Acquire("Tesk Q2 System v1.30 Updater", m_strFolder, 20), n);
    }
    CInstanceLock twentyFirst;
    EXPECT_EQ(twentyFirst.Acquire("Tesk Q2 System v1.30 Updater", m_strFolder, 20), 0);
    // Another build's copies are counted apart.
    CInstanceLock otherBuild;
    EXPECT_EQ(otherBuild.Acquire("Tesk Q1 System v1.21 Updater", m_strFolder, 20), 1);
}

TEST_F(InstanceLock, NumberOfAnEndedCopyIsTakenAgain) {
    auto first = std::make_unique<CInstanceLock>();
    CInstanceLock second;
    ASSERT_EQ(first->Acquire("T", m_strFolder, 20), 1);
    ASSERT_EQ(second.Acquire("T", m_strFolder, 20), 2);
    // Destroying the first lock frees number 1, which the next copy takes ahead of 3.
    first.reset();
    CInstanceLock third;
    EXPECT_EQ(third.Acquire("T", m_strFolder, 20), 1);
    CInstanceLock fourth;
    EXPECT_EQ(fourth.Acquire("T", m_strFolder, 20), 3);
}

TEST_F(InstanceLock, UnusableFolderGivesNoNumber) {
    CInstanceLock lock;
    EXPECT_EQ(lock.Acquire("T", m_strFolder + "/missing", 20), 0);
}

namespace {

// What may already stand at the per-user lock folder's name in a shared temp
// folder, and whether the updater may keep its locks there.
struct PrivateFolderCase {
    const char* name;
    std::function<void(const std::string& strPath)> prepare;
    uid_t nUidOffset;       // the folder is asked for getuid() + this
    const char* pszRefusal; // ends the reason; nullptr: the folder is used
};

void MakeFolder(const std::string& strPath, mode_t nMode) {
    // chmod follows mkdir because the umask may strip bits from the mode mkdir is given.
    ASSERT_EQ(mkdir(strPath.c_str(), nMode), 0);
    ASSERT_EQ(chmod(strPath.c_str(), nMode), 0);
}

// The test cannot make a folder owned by someone else, so AnotherUsers makes its own folder and
// asks for the name belonging to the next uid.
const PrivateFolderCase PRIVATE_FOLDER_CASES[] = {
    {"Missing", [](const std::string&) {}, 0, nullptr},
    {"OwnPrivateFolder", [](const std::string& strPath) { MakeFolder(strPath, 0700); }, 0, nullptr},
    {"OpenToOthers", [](const std::string& strPath) { MakeFolder(strPath, 0777); }, 0,
     " is open to other users"},
    {"GroupMayRead", [](const std::string& strPath) { MakeFolder(strPath, 0750); }, 0,
     " is open to other users"},
    {"AnotherUsers", [](const std::string& strPath) { MakeFolder(strPath, 0700); }, 1,
     " belongs to another user"},
    {"LinkToAPrivateFolder",
     [](const std::string& strPath) {
         MakeFolder(strPath + "-real", 0700);
         ASSERT_EQ(symlink((strPath + "-real").c_str(), strPath.c_str()), 0);
     },
     0, " is a symbolic link"},
    {"File",
     [](const std::string& strPath) {
         FILE* pFile = std::fopen(strPath.c_str(), "w");
         ASSERT_NE(pFile, nullptr);
         std::fclose(pFile);
     },
     0, " is not a folder"},
};

// Names the case in test output instead of printing its bytes.
void PrintTo(const PrivateFolderCase& c, std::ostream* pOs) {
    *pOs << c.name;
}

class PrivateFolder : public InstanceLock, public testing::WithParamInterface<PrivateFolderCase> {};

} // namespace

TEST_P(PrivateFolder, OnlyTheUsersOwnClosedFolderHoldsTheLocks) {
    const PrivateFolderCase& c = GetParam();
    const uid_t nUid = getuid() + c.nUidOffset;
    const std::string strExpected = m_strFolder + "/tesk-updater-" + std::to_string(nUid);
    // The prepare functions use ASSERT, which only returns from the lambda;
    // ASSERT_NO_FATAL_FAILURE stops the test here as well.
    ASSERT_NO_FATAL_FAILURE(c.prepare(strExpected));

    std::string strError;
    const std::string strFolder = CInstanceLock::PrivateFolder(m_strFolder, nUid, strError);
    if (c.pszRefusal != nullptr) {
        EXPECT_EQ(strFolder, "");
        EXPECT_EQ(strError, strExpected + c.pszRefusal);
        return;
    }
    EXPECT_EQ(strFolder, strExpected);
    struct stat status {};
    // lstat reports a link as a link rather than as its target; the folder must be a real
    // directory with mode 0700.
    ASSERT_EQ(lstat(strFolder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    CInstanceLock lock;
    EXPECT_EQ(lock.Acquire("T", strFolder, 20), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrivateFolder, testing::ValuesIn(PRIVATE_FOLDER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstanceLock, WithoutRuntimeFolderTheLocksGoIntoAPrivateFolder) {
    // Another user's copies holding every lock name in the shared temp folder
    // no longer keep this user's copy from starting.
    std::vector<std::unique_ptr<CInstanceLock>> others;
    for (int n = 1; n <= 20; ++n) {
        others.push_back(std::make_unique<CInstanceLock>());
        ASSERT_EQ(others.back()->Acquire("T", m_strFolder, 20), n);
    }
    // With no XDG_RUNTIME_DIR, DefaultFolder builds the private folder under TMPDIR, which points
    // here at the test folder.
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", m_strFolder.c_str(), 1);
    std::string strError;
    const std::string strFolder = CInstanceLock::DefaultFolder(strError);
    EXPECT_EQ(strFolder, m_strFolder + "/tesk-updater-" + std::to_string(getuid())) << strError;
    CInstanceLock lock;
    EXPECT_EQ(lock.Acquire("T", strFolder, 20), 1);

    setenv("XDG_RUNTIME_DIR", (m_strFolder + "/runtime").c_str(), 1);
    // When XDG_RUNTIME_DIR is set, it is used as it is, with no per-user folder under it.
    EXPECT_EQ(CInstanceLock::DefaultFolder(strError), m_strFolder + "/runtime");
}
