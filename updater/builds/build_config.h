#pragma once

#include <cstdint>
#include <string>

// The seven updater programs. One program is compiled per build: its target
// defines TESK_UPDATER_BUILD as one of these names (Px30 ... Q1P) and the
// program takes CurrentBuildConfig().
enum class UpdaterBuild { Px30, Px20, Px10, Q2, Q2P, Q1, Q1P };
constexpr int UPDATER_BUILD_COUNT = 7;

enum class BuildFamily { Px, Q };

constexpr int32_t STEP_ERASE = 1;
constexpr int32_t STEP_WRITE = 2;

struct UpdateStep {
    int32_t nKind;
    uint32_t nAddress;
    // Bytes; a write of size 0 sends the whole image.
    uint32_t nSize;
    // "BIN" image written; 0 in erase steps.
    int32_t nResourceId;
};

struct ImageEntry {
    int nId;
    uint32_t nSize;
    // The same bytes in every build of the family.
    bool bFamilyWide;
};

// The Q builds compare the boot image's last four bytes with the device's
// before they rewrite the boot region.
constexpr int BOOT_IMAGE_ID = 142;
constexpr uint32_t BOOT_VERSION_OFFSET = 0x22FFC;
constexpr uint32_t BOOT_VERSION_SIZE = 4;

constexpr int WAIT_FOREVER = -1;

struct BuildConfig {
    UpdaterBuild build;
    const char* pszName;
    BuildFamily family;
    // Caption, instance mutex name and About text.
    const char* pszTitle;
    const char* pszNumberedTitle;
    const char* pszAboutCaption;
    // The maker's own name of the pedal's MIDI ports.
    const char* pszDeviceName;
    uint8_t acceptedIds[2];
    const UpdateStep* pSteps;
    int nSteps;
    const ImageEntry* pImages;
    int nImages;
    uint32_t nWriteBlock;
    // Failures of one block tolerated before the update gives up.
    int nResendLimit;
    int nPollPeriodMs;
    int nBeginUpdateWaitMs;
    // Q builds end the update when the identity request cannot be sent; PX
    // builds go on and meet the identity time-out.
    bool bStopOnIdentitySendFailure;
    bool bTestLog;
    bool bBootRegionCheck;
    int nFileSystemId;
    uint32_t nFileSystemOffset;
    uint32_t nFileSystemSize;
};

const BuildConfig& GetBuildConfig(UpdaterBuild build);
// By model name ("PX-30", "Q1P"); null when there is no such build.
const BuildConfig* FindBuildConfig(const std::string& strName);
const ImageEntry* FindImageEntry(const BuildConfig& config, int nId);
bool IsAcceptedModel(const BuildConfig& config, uint8_t nModel);

#ifdef TESK_UPDATER_BUILD
inline const BuildConfig& CurrentBuildConfig() {
    return GetBuildConfig(UpdaterBuild::TESK_UPDATER_BUILD);
}
#endif
