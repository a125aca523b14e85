/*
 * Checks that the engine refuses a missing, shortened or checksum-mismatched firmware image before
 * any message goes out, and that a same-size replacement file system is flashed in place of the
 * build's own. CEditedImages wraps a build's image source and answers each lookup from its own
 * edits first, falling through to the base for ids it has not touched. Each damage case edits
 * exactly one image, runs an update on a rig built over the edited source, and expects a single
 * message, an empty trace, no enables and the device controls given back.
 */
#include "engine_rig.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The build's images with some replaced or taken out.
class CEditedImages : public IImageSource {
public:
    explicit CEditedImages(const BuildConfig& config) : m_base(ImagesOf(config)) {}
    // An id absent from m_replaced comes from the base source; a null entry means the image was
    // removed and the lookup fails; otherwise the image points into bytes this object owns, valid
    // while it lives and until that id is replaced again.
    bool FindImage(const char* pszType, int nId, CImageData& image) const override {
        auto it = m_replaced.find(nId);
        if (it == m_replaced.end())
            return m_base.FindImage(pszType, nId, image);
        if (!it->second)
            return false;
        image.pData = it->second->data();
        image.nSize = it->second->size();
        return true;
    }
    // m_replaced points at the map node in m_bytes; std::map nodes keep their address when other
    // ids are inserted, so earlier pointers stay valid.
    void Replace(int nId, std::vector<uint8_t> bytes) {
        m_bytes[nId] = std::move(bytes);
        m_replaced[nId] = &m_bytes[nId];
    }
    // Stores null rather than erasing, so a removal also overrides an earlier Replace of the same
    // id.
    void Remove(int nId) { m_replaced[nId] = nullptr; }
    // Only one id can fail at a time; m_nMismatched starts at 0, so every nonzero id matches until
    // Mismatch is called.
    bool MatchesChecksum(int nId) const override { return nId != m_nMismatched; }
    void Mismatch(int nId) { m_nMismatched = nId; }
    // Reads the unedited base image, ignoring any Replace or Remove made here.
    std::vector<uint8_t> Original(int nId) const {
        CImageData image;
        m_base.FindImage("BIN", nId, image);
        return std::vector<uint8_t>(image.pData, image.pData + image.nSize);
    }

private:
    const IImageSource& m_base;
    std::map<int, std::vector<uint8_t>> m_bytes;
    std::map<int, const std::vector<uint8_t>*> m_replaced;
    int m_nMismatched = 0;
};

constexpr int REMOVED = -1;
constexpr int UNLIKE_ITS_CHECKSUM = -2;

struct DamageCase {
    const char* pszName;
    UpdaterBuild build;
    int nId;
    // Bytes cut from its end, REMOVED or UNLIKE_ITS_CHECKSUM.
    int nCut;
    const char* pszMessage;
};

const DamageCase DAMAGES[] = {
    {"PxFileSystemShort", UpdaterBuild::Px30, 137, 1, "Firmware image 137 is missing or damaged."},
    {"PxProgramMissing", UpdaterBuild::Px10, 129, REMOVED,
     "Firmware image 129 is missing or damaged."},
    {"QBootImageShort", UpdaterBuild::Q1P, 142, 4, "Firmware image 142 is missing or damaged."},
    {"QImageEmpty", UpdaterBuild::Q2, 139, 0x1000, "Firmware image 139 is missing or damaged."},
    {"QBootImageUnlikeItsChecksum", UpdaterBuild::Q2, 142, UNLIKE_ITS_CHECKSUM,
     "The program file is damaged: image 142"},
    {"PxFileSystemUnlikeItsChecksum", UpdaterBuild::Px20, 137, UNLIKE_ITS_CHECKSUM,
     "The program file is damaged: image 137"},
};

class DamagedImage : public ::testing::TestWithParam<DamageCase> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engine, DamagedImage, ::testing::ValuesIn(DAMAGES),
                         [](const auto& info) { return std::string(info.param.pszName); });

// An image that would be read past its end, or that is not the one the
// program was packed with, is refused before anything is sent, so the pedal
// is never left half written.
TEST_P(DamagedImage, IsRefusedBeforeAnythingIsSent) {
    const DamageCase& c = GetParam();
    const BuildConfig& config = GetBuildConfig(c.build);
    CEditedImages images(config);
    if (c.nCut == REMOVED) {
        images.Remove(c.nId);
    } else if (c.nCut == UNLIKE_ITS_CHECKSUM) {
        images.Mismatch(c.nId);
    } else {
        // A cut equal to the image's whole size leaves it empty rather than short.
        std::vector<uint8_t> bytes = images.Original(c.nId);
        bytes.resize(bytes.size() - c.nCut);
        images.Replace(c.nId, bytes);
    }
    CEngineRig rig(c.build, 0.02, 0, &images);
    rig.Execute();
    rig.Finish();
    EXPECT_EQ(rig.m_view.Messages(), std::vector<std::string>{c.pszMessage});
    EXPECT_EQ(Trace(rig), "");
    EXPECT_EQ(rig.m_view.m_nEnables, 0);
    EXPECT_TRUE(rig.m_view.m_bDeviceControls);
    EXPECT_FALSE(rig.m_loopback.MidiOut().Close());
}

TEST(ReplacedImage, FileSystemOfTheSameSizeChangesOnlyTheData) {
    const BuildConfig& config = GetBuildConfig(UpdaterBuild::Px20);
    CEditedImages images(config);
    std::vector<uint8_t> fresh(config.nFileSystemSize, 0xFF);
    // The first byte of each 4096-byte page holds its page index, the rest stays 0xFF: at i =
    // 0x3000 the byte is 3. The size matches, but the data differs from the original.
    for (size_t i = 0; i < fresh.size(); i += 4096)
        fresh[i] = static_cast<uint8_t>(i >> 12);
    images.Replace(config.nFileSystemId, fresh);

    CEngineRig replaced(UpdaterBuild::Px20, 0.1, 0, &images);
    replaced.Execute();
    replaced.Finish();

    // The messages of a PX-20 update with its own images: 0x2C7000 bytes of
    // file system in 1422 blocks of 2048.
    EXPECT_EQ(Trace(replaced), "I B E*2 W*128 E W*6 E W*1422 E W*352 X");
    EXPECT_EQ(replaced.m_view.m_statuses.back(), "Version update completed.");
    EXPECT_TRUE(replaced.m_sim.Flash() == replaced.ExpectedFlash());
    EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), replaced.m_sim.Flash().begin() + 0xF0000));
}
