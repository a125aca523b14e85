/*
 * Holds the fixed configuration of the seven builds: the erase and write step tables and the image
 * lists of each family, filled into BuildConfig by PxBuild and QBuild. The configurations live in
 * a function-local static array that is built on first use and read by every lookup.
 * GetBuildConfig indexes that array by the value of UpdaterBuild, so the array's entries must stay
 * in the enum's order. The other lookups scan either the array or a build's image list.
 */
#include "builds/build_config.h"

namespace {

// PX-30 and PX-20. The last block of the program region is erased first and
// the program image, which covers it again, is written last.
const UpdateStep PX_TABLE_A[] = {
    {STEP_ERASE, 0x0EF000, 0x1000, 0},     {STEP_ERASE, 0x000000, 0x40000, 0},
    {STEP_WRITE, 0x000000, 0x40000, 136},  {STEP_ERASE, 0x3FD000, 0x3000, 0},
    {STEP_WRITE, 0x3FD000, 0x3000, 133},   {STEP_ERASE, 0x0F0000, 0x2C7000, 0},
    {STEP_WRITE, 0x0F0000, 0x2C7000, 137}, {STEP_ERASE, 0x040000, 0xB0000, 0},
    {STEP_WRITE, 0x040000, 0xB0000, 129},
};

// PX-10: the program region is erased in step 1 and written in step 6.
const UpdateStep PX_TABLE_B[] = {
    {STEP_ERASE, 0x040000, 0xB0000, 0},    {STEP_ERASE, 0x000000, 0x40000, 0},
    {STEP_WRITE, 0x000000, 0x40000, 136},  {STEP_ERASE, 0x0F0000, 0x2C7000, 0},
    {STEP_WRITE, 0x0F0000, 0x2C7000, 137}, {STEP_WRITE, 0x040000, 0xB0000, 129},
};

// Step 6 erases 0x023000..0x3BA000: program, the block at 0x0A4000 and the
// file system. Steps 4 and 5 are left out when the boot region is unchanged.
const UpdateStep Q_TABLE[] = {
    {STEP_ERASE, 0x0A4000, 0x1000, 0}, {STEP_ERASE, 0x3FC000, 0x4000, 0},
    {STEP_WRITE, 0x3FC000, 0, 133},    {STEP_ERASE, 0x000000, 0x23000, 0},
    {STEP_WRITE, 0x000000, 0, 142},    {STEP_ERASE, 0x023000, 0x397000, 0},
    {STEP_WRITE, 0x023000, 0, 129},    {STEP_WRITE, 0x0A5000, 0, 136},
    {STEP_WRITE, 0x0A4000, 0, 139},
};

// Shared by all three PX builds; each size equals the size of the write step in the PX tables that
// sends that image.
const ImageEntry PX_IMAGES[] = {
    {136, 0x40000, true},
    {129, 0xB0000, false},
    {137, 0x2C7000, false},
    {133, 0x3000, false},
};

// The Q write steps have size 0 and so send these images whole; the boot image's 0x23000 is
// BOOT_VERSION_OFFSET plus BOOT_VERSION_SIZE, so its last four bytes are the version that the
// boot-region check reads.
const ImageEntry Q_IMAGES[] = {
    {142, 0x23000, true},   {129, 0x70D98, true}, {139, 0x1000, false},
    {136, 0x315000, false}, {133, 0x4000, false},
};

// The count is taken from the array type at compile time, so nSteps and nImages cannot drift from
// their tables.
template <typename T, int N> constexpr int Count(const T (&)[N]) {
    return N;
}

// PX builds accept 0x21 and their own model id; bTableA chooses the step table and also the poll
// period and the file-system offset, so those three always change together.
BuildConfig PxBuild(UpdaterBuild build, const char* pszName, const char* pszTitle,
                    const char* pszNumberedTitle, const char* pszAboutCaption, uint8_t nModelId,
                    bool bTableA) {
    BuildConfig c{};
    c.build = build;
    c.pszName = pszName;
    c.family = BuildFamily::Px;
    c.pszTitle = pszTitle;
    c.pszNumberedTitle = pszNumberedTitle;
    c.pszAboutCaption = pszAboutCaption;
    c.pszDeviceName = "TESK PX Series";
    c.acceptedIds[0] = 0x21;
    c.acceptedIds[1] = nModelId;
    c.pSteps = bTableA ? PX_TABLE_A : PX_TABLE_B;
    c.nSteps = bTableA ? Count(PX_TABLE_A) : Count(PX_TABLE_B);
    c.pImages = PX_IMAGES;
    c.nImages = Count(PX_IMAGES);
    c.nWriteBlock = 2048;
    c.nResendLimit = 6;
    c.nPollPeriodMs = bTableA ? 1 : 50;
    c.nBeginUpdateWaitMs = WAIT_FOREVER;
    c.bStopOnIdentitySendFailure = false;
    c.bTestLog = true;
    c.bBootRegionCheck = false;
    c.nFileSystemId = 137;
    c.nFileSystemOffset = bTableA ? 0x13F228 : 0x13D228;
    c.nFileSystemSize = 0x2C7000;
    return c;
}

// Q builds accept their own model id and 0x31, and all four share the same step table, image list
// and About caption.
BuildConfig QBuild(UpdaterBuild build, const char* pszName, const char* pszTitle,
                   const char* pszNumberedTitle, uint8_t nModelId) {
    BuildConfig c{};
    c.build = build;
    c.pszName = pszName;
    c.family = BuildFamily::Q;
    c.pszTitle = pszTitle;
    c.pszNumberedTitle = pszNumberedTitle;
    c.pszAboutCaption = "About TESK Q Series Updater";
    c.pszDeviceName = "TESK Q Series";
    c.acceptedIds[0] = nModelId;
    c.acceptedIds[1] = 0x31;
    c.pSteps = Q_TABLE;
    c.nSteps = Count(Q_TABLE);
    c.pImages = Q_IMAGES;
    c.nImages = Count(Q_IMAGES);
    c.nWriteBlock = 4096;
    c.nResendLimit = 31;
    c.nPollPeriodMs = 50;
    c.nBeginUpdateWaitMs = 30000;
    c.bStopOnIdentitySendFailure = true;
    c.bTestLog = false;
    c.bBootRegionCheck = true;
    c.nFileSystemId = 136;
    c.nFileSystemOffset = 0xBF7F0;
    c.nFileSystemSize = 0x315000;
    return c;
}

// Indexed by UpdaterBuild.
const BuildConfig* Builds() {
    // The static local is built once, on first call; C++ makes that initialisation thread-safe,
    // and the entries follow the order of UpdaterBuild.
    static const BuildConfig builds[UPDATER_BUILD_COUNT] = {
        PxBuild(UpdaterBuild::Px30, "PX-30", "TESK PX-30 v2.10 Updater",
                "TESK PX-30 v2.10 Updater (%d)", "About PX-30 Updater", 0x24, true),
        PxBuild(UpdaterBuild::Px20, "PX-20", "TESK PX-20 v2.10 Updater",
                "TESK PX-20 v2.10 Updater (%d)", "About PX-30 Updater", 0x23, true),
        PxBuild(UpdaterBuild::Px10, "PX-10", "Tesk PX-10 System v3.00",
                "Tesk PX-10 System v3.00 (%d)", "About PX-10 Updater", 0x22, false),
        QBuild(UpdaterBuild::Q2, "Q2", "Tesk Q2 System v1.30 Updater",
               "Tesk Q2 System v1.30 Updater (%d)", 0x33),
        QBuild(UpdaterBuild::Q2P, "Q2P", "Tesk Q2P System v1.30 Updater",
               "Tesk Q2P System v1.30 Updater (%d)", 0x34),
        QBuild(UpdaterBuild::Q1, "Q1", "Tesk Q1 System v1.21 Updater",
               "Tesk Q1 System v1.21 Updater (%d)", 0x32),
        QBuild(UpdaterBuild::Q1P, "Q1P", "Tesk Q1P System v1.21 Updater",
               "Tesk Q1P System v1.21 Updater (%d)", 0x35),
    };
    return builds;
}

} // namespace

const BuildConfig& GetBuildConfig(UpdaterBuild build) {
    // The value is used directly as an index with no range check; each enumerator from Px30 to Q1P
    // maps to one of the seven entries.
    return Builds()[static_cast<int>(build)];
}

const BuildConfig* FindBuildConfig(const std::string& strName) {
    for (int i = 0; i < UPDATER_BUILD_COUNT; ++i) {
        // The comparison is std::string against a C string, exact and case-sensitive; the first
        // match is returned, and no match gives null.
        if (strName == Builds()[i].pszName)
            return &Builds()[i];
    }
    return nullptr;
}

const ImageEntry* FindImageEntry(const BuildConfig& config, int nId) {
    for (int i = 0; i < config.nImages; ++i) {
        // The first entry with that id wins; an id the build does not list gives null.
        if (config.pImages[i].nId == nId)
            return &config.pImages[i];
    }
    return nullptr;
}

bool IsAcceptedModel(const BuildConfig& config, uint8_t nModel) {
    // A model is accepted when it matches either of the two ids.
    return nModel == config.acceptedIds[0] || nModel == config.acceptedIds[1];
}
