#include "instance_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class InstanceLock : public testing::Test {
protected:
    void SetUp() override {
        char szTemplate[] = "/tmp/tesk-lock-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strFolder = szTemplate;
    }
    void TearDown() override { std::system(("rm -rf '" + m_strFolder + "'").c_str()); }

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
