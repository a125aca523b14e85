/*
 * Checks the table of the seven updater builds, the per-family string table and the placeholder
 * images. Each build is compared with a row of expected titles, accepted model ids, step count,
 * poll period and file-system offset. Values shared by a whole family are checked through the
 * family flag. The steps are checked against a flash limit of 0x400000 and against the sizes of
 * the images they write. Placeholder images are checked for exact sizes, for which builds share
 * the same bytes, and for being rebuilt the same each time.
 */
#include "builds/build_config.h"
#include "builds/placeholder_images.h"
#include "builds/string_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// Paired by index with the rows of TitlesIdsAndConstants, so the order of the two must match.
const UpdaterBuild ALL_BUILDS[] = {UpdaterBuild::Px30, UpdaterBuild::Px20, UpdaterBuild::Px10,
                                   UpdaterBuild::Q2,   UpdaterBuild::Q2P,  UpdaterBuild::Q1,
                                   UpdaterBuild::Q1P};

// Copies the bytes so that images from different sources can be compared by value; a missing id
// fails with the id in the message.
std::vector<uint8_t> Image(const IImageSource& images, int nId) {
    CImageData data;
    EXPECT_TRUE(images.FindImage("BIN", nId, data)) << nId;
    return std::vector<uint8_t>(data.pData, data.pData + data.nSize);
}

} // namespace

TEST(BuildTable, TitlesIdsAndConstants) {
    struct Row {
        const char* pszName;
        const char* pszTitle;
        const char* pszAbout;
        uint8_t id0, id1;
        int nSteps, nPoll;
        uint32_t nOffset;
    };
    const Row rows[] = {
        {"PX-30", "TESK PX-30 v2.10 Updater", "About PX-30 Updater", 0x21, 0x24, 9, 1, 0x13F228},
        {"PX-20", "TESK PX-20 v2.10 Updater", "About PX-30 Updater", 0x21, 0x23, 9, 1, 0x13F228},
        {"PX-10", "Tesk PX-10 System v3.00", "About PX-10 Updater", 0x21, 0x22, 6, 50, 0x13D228},
        {"Q2", "Tesk Q2 System v1.30 Updater", "About TESK Q Series Updater", 0x33, 0x31, 9, 50,
         0xBF7F0},
        {"Q2P", "Tesk Q2P System v1.30 Updater", "About TESK Q Series Updater", 0x34, 0x31, 9, 50,
         0xBF7F0},
        {"Q1", "Tesk Q1 System v1.21 Updater", "About TESK Q Series Updater", 0x32, 0x31, 9, 50,
         0xBF7F0},
        {"Q1P", "Tesk Q1P System v1.21 Updater", "About TESK Q Series Updater", 0x35, 0x31, 9, 50,
         0xBF7F0},
    };
    for (int i = 0; i < UPDATER_BUILD_COUNT; ++i) {
        const BuildConfig& c = GetBuildConfig(ALL_BUILDS[i]);
        const Row& r = rows[i];
        SCOPED_TRACE(r.pszName);
        EXPECT_EQ(c.build, ALL_BUILDS[i]);
        EXPECT_EQ(FindBuildConfig(r.pszName), &c);
        EXPECT_STREQ(c.pszTitle, r.pszTitle);
        // The numbered title is the title followed by " (%d)". For Q1 as instance 3 it gives "Tesk
        // Q1 System v1.21 Updater (3)", as the dialog test expects.
        EXPECT_EQ(std::string(c.pszNumberedTitle), std::string(r.pszTitle) + " (%d)");
        EXPECT_STREQ(c.pszAboutCaption, r.pszAbout);
        EXPECT_TRUE(IsAcceptedModel(c, r.id0));
        EXPECT_TRUE(IsAcceptedModel(c, r.id1));
        // 0x20 is accepted by none of the builds.
        EXPECT_FALSE(IsAcceptedModel(c, 0x20));
        EXPECT_EQ(c.nSteps, r.nSteps);
        EXPECT_EQ(c.nPollPeriodMs, r.nPoll);
        EXPECT_EQ(c.nFileSystemOffset, r.nOffset);
        // Every value below depends only on the family, so each build is checked with one
        // expression.
        const bool bQ = c.family == BuildFamily::Q;
        EXPECT_STREQ(c.pszDeviceName, bQ ? "TESK Q Series" : "TESK PX Series");
        EXPECT_EQ(c.nWriteBlock, bQ ? 4096u : 2048u);
        EXPECT_EQ(c.nResendLimit, bQ ? 31 : 6);
        EXPECT_EQ(c.nBeginUpdateWaitMs, bQ ? 30000 : WAIT_FOREVER);
        EXPECT_EQ(c.bStopOnIdentitySendFailure, bQ);
        EXPECT_EQ(c.bTestLog, !bQ);
        EXPECT_EQ(c.bBootRegionCheck, bQ);
        EXPECT_EQ(c.nFileSystemId, bQ ? 136 : 137);
        EXPECT_EQ(c.nFileSystemSize, bQ ? 0x315000u : 0x2C7000u);
        // The file-system image listed in the table has exactly the size the build records for it.
        EXPECT_EQ(FindImageEntry(c, c.nFileSystemId)->nSize, c.nFileSystemSize);
    }
    EXPECT_EQ(FindBuildConfig("PX-40"), nullptr);
    // This test program is compiled as the Q1P build.
    EXPECT_EQ(&CurrentBuildConfig(), &GetBuildConfig(UpdaterBuild::Q1P));
}

TEST(BuildTable, StepsStayInsideTheFlashAndWriteWhatTheyErase) {
    for (UpdaterBuild build : ALL_BUILDS) {
        const BuildConfig& c = GetBuildConfig(build);
        SCOPED_TRACE(c.pszName);
        for (int i = 0; i < c.nSteps; ++i) {
            const UpdateStep& s = c.pSteps[i];
            uint32_t nSize = s.nSize;
            // A write step with size 0 takes its whole image. A nonzero size must still equal the
            // image size, so no step writes a partial image.
            if (s.nKind == STEP_WRITE) {
                const ImageEntry* pEntry = FindImageEntry(c, s.nResourceId);
                ASSERT_NE(pEntry, nullptr);
                if (nSize == 0)
                    nSize = pEntry->nSize;
                EXPECT_EQ(nSize, pEntry->nSize);
            }
            // Erase steps keep their own size. Every step must end at or below 0x400000; for
            // example, Q1P step 5 ends at 0x3BA000.
            EXPECT_LE(s.nAddress + nSize, 0x400000u);
        }
    }
    const BuildConfig& px10 = GetBuildConfig(UpdaterBuild::Px10);
    EXPECT_EQ(px10.pSteps[0].nKind, STEP_ERASE);
    EXPECT_EQ(px10.pSteps[5].nKind, STEP_WRITE);
    EXPECT_EQ(px10.pSteps[5].nResourceId, 129);
    const BuildConfig& q = GetBuildConfig(UpdaterBuild::Q1P);
    EXPECT_EQ(q.pSteps[5].nAddress + q.pSteps[5].nSize, 0x3BA000u);
}

TEST(StringTable, FamiliesDifferIn101_106_112) {
    EXPECT_STREQ(LoadBuildString(BuildFamily::Px, IDS_ABOUTBOX), "About PX-10 Updater(&A)...");
    EXPECT_STREQ(LoadBuildString(BuildFamily::Q, IDS_ABOUTBOX),
                 "About TESK Q Series Updater(&A)...");
    EXPECT_STREQ(LoadBuildString(BuildFamily::Px, IDS_UPDATE_MODE),
                 "Please use the firmware update mode.");
    EXPECT_STREQ(LoadBuildString(BuildFamily::Q, IDS_UPDATE_MODE),
                 "Please set the Version update mode.");
    EXPECT_STREQ(LoadBuildString(BuildFamily::Px, IDS_APP_NAME), "PX-10 Updater");
    EXPECT_STREQ(LoadBuildString(BuildFamily::Q, IDS_APP_NAME), "TESK Q Series Updater");
    EXPECT_STREQ(LoadBuildString(BuildFamily::Q, IDS_DATA_TRANSMIT), "Data transmit  %d / %d ");
    EXPECT_STREQ(LoadBuildString(BuildFamily::Px, IDS_TIME_OUT_2), "Time out error(2)");
    // An id with no string gives an empty string, not null.
    EXPECT_STREQ(LoadBuildString(BuildFamily::Px, 100), "");
}

TEST(PlaceholderImages, ExactSizesSharedWhereTheFirmwareIs) {
    CPlaceholderImages px30(GetBuildConfig(UpdaterBuild::Px30));
    CPlaceholderImages px10(GetBuildConfig(UpdaterBuild::Px10));
    CPlaceholderImages q2(GetBuildConfig(UpdaterBuild::Q2));
    CPlaceholderImages q1p(GetBuildConfig(UpdaterBuild::Q1P));

    EXPECT_EQ(Image(px30, 136).size(), 0x40000u);
    EXPECT_EQ(Image(px30, 129).size(), 0xB0000u);
    EXPECT_EQ(Image(px30, 137).size(), 0x2C7000u);
    EXPECT_EQ(Image(px10, 133).size(), 0x3000u);
    // PX-30 and PX-10 share the bytes of image 136 but not those of 129. Among the Q builds, Q2
    // and Q1P share 142 and 129 but differ in 136.
    EXPECT_EQ(Image(px30, 136), Image(px10, 136));
    EXPECT_NE(Image(px30, 129), Image(px10, 129));

    std::vector<uint8_t> boot = Image(q2, 142);
    ASSERT_EQ(boot.size(), 0x23000u);
    // The boot image ends with the text "1.00".
    EXPECT_EQ(std::string(boot.end() - 4, boot.end()), "1.00");
    EXPECT_EQ(boot, Image(q1p, 142));
    EXPECT_EQ(Image(q2, 129).size(), 0x70D98u);
    EXPECT_EQ(Image(q2, 129), Image(q1p, 129));
    EXPECT_EQ(Image(q2, 139).size(), 0x1000u);
    EXPECT_EQ(Image(q2, 136).size(), 0x315000u);
    EXPECT_EQ(Image(q2, 133).size(), 0x4000u);
    EXPECT_NE(Image(q2, 136), Image(q1p, 136));

    // Deterministic from one run to the next.
    EXPECT_EQ(Image(CPlaceholderImages(GetBuildConfig(UpdaterBuild::Q2)), 136), Image(q2, 136));

    CImageData none;
    // Q builds list their file system as 136, so id 137, which is the PX file system, is absent,
    // and so is any "ICO" image.
    EXPECT_FALSE(q2.FindImage("BIN", 137, none));
    EXPECT_FALSE(q2.FindImage("ICO", 136, none));
}
