// Real updater programs against simulated pedals over a private JACK server.
#include "app/instance_lock.h"
#include "builds/build_config.h"
#include "child_process.h"
#include "e2e_support.h"
#include "jack_server.h"
#include "packer/build_images.h"
#include "resources/program_images.h"
#include "resources/resource_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace std::chrono_literals;

// This limit applies from the caption lines to "completed"; the measured time is printed on
// success.
constexpr auto UPDATE_LIMIT = std::chrono::minutes(4);

class EndToEnd : public testing::Test {
protected:
    void SetUp() override {
        m_pServer = std::make_unique<CJackServer>(128);
        ASSERT_TRUE(m_pServer->Running()) << m_pServer->Error();
        char szFolder[] = "/tmp/tesk-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(szFolder), nullptr);
        m_strFolder = szFolder;
    }
    // The children are destroyed before the server stops and the folder is removed. The folder
    // holds the flash files and is every child's XDG_RUNTIME_DIR.
    void TearDown() override {
        m_processes.clear();
        m_pServer.reset();
        std::filesystem::remove_all(m_strFolder);
    }

    CChildProcess& Start(const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> env = {"TESK_MIDI_API=jack", "QT_QPA_PLATFORM=offscreen",
                                        "XDG_RUNTIME_DIR=" + m_strFolder,
                                        "JACK_DEFAULT_SERVER=" + m_pServer->Name()};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        // Each child is held by unique_ptr, so the references returned here stay valid as the
        // vector grows.
        m_processes.push_back(std::make_unique<CChildProcess>(args, env, true));
        EXPECT_TRUE(m_processes.back()->Started()) << args[0];
        return *m_processes.back();
    }

    // Waiting up to 10 s for "ready" keeps the updater from starting before the pedals' ports
    // exist.
    CChildProcess& StartPedals(const char* pszModel, int nPedals) {
        CChildProcess& pedals =
            Start({TESK_PEDALSIM, "--model", pszModel, "--pedals", std::to_string(nPedals),
                   "--flash-out", m_strFolder + "/flash"});
        Expect(pedals, "ready", 10s);
        return pedals;
    }

    // The caption and the preselected ports of a dialog that has come up.
    static void ExpectDialog(CChildProcess& updater, const char* pszInstance,
                             const char* pszCaption, const char* pszDevice) {
        // Expect passes over lines that do not match, so these four lines must appear in this
        // order; one out of order fails the later checks.
        EXPECT_EQ(Expect(updater, "instance ", 20s), pszInstance);
        EXPECT_EQ(Expect(updater, "caption: ", 5s), pszCaption);
        EXPECT_EQ(Expect(updater, "in: ", 5s), pszDevice);
        EXPECT_EQ(Expect(updater, "out: ", 5s), pszDevice);
    }

    // The update completes, and pedal nPedal's flash holds the program's images.
    void ExpectUpdate(CChildProcess& updater, CChildProcess& pedals, int nPedal,
                      const std::string& strProgram, UpdaterBuild build) {
        // The printed update time counts from here, after the dialog lines have been read.
        const auto start = std::chrono::steady_clock::now();
        Expect(updater, "completed", UPDATE_LIMIT);
        std::printf(
            "%s update over JACK: %.1f s\n", GetBuildConfig(build).pszName,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Pedal 1 writes to "/flash", and pedal n to "/flash.n", for example "/flash.2".
        const std::string strFlash =
            m_strFolder + (nPedal == 1 ? "/flash" : "/flash." + std::to_string(nPedal));
        EXPECT_EQ(Expect(pedals,
                         "pedal " + std::to_string(nPedal) + ": update ended, flash written to ",
                         10s),
                  strFlash);
        const CProgramImages images(strProgram);
        // The pedal's flash must equal the build's steps replayed with the images found in the
        // program file itself.
        EXPECT_TRUE(ReadFile(strFlash) == ExpectedFlash(GetBuildConfig(build), images));
    }

    std::unique_ptr<CJackServer> m_pServer;
    std::string m_strFolder;
    std::vector<std::unique_ptr<CChildProcess>> m_processes;
};

} // namespace

// The first copy takes instance 1 and only shows its dialog. The second gets instance 2, the "(2)"
// caption and the second pedal's ports, and presses Execute, so the update must land in pedal 2's
// flash.
TEST_F(EndToEnd, SecondCopyUpdatesTheSecondPxPedal) {
    const std::string strProgram = E2E_DIR "/e2e-updater-px30";
    CChildProcess& pedals = StartPedals("PX-30", 2);
    CChildProcess& first = Start({strProgram});
    ExpectDialog(first, "1", "TESK PX-30 v2.10 Updater", "TESK PX Series");
    CChildProcess& second = Start({strProgram}, {"TESK_E2E_EXECUTE=1"});
    ExpectDialog(second, "2", "TESK PX-30 v2.10 Updater (2)", "TESK PX Series (2)");
    ExpectUpdate(second, pedals, 2, strProgram, UpdaterBuild::Px30);
}

TEST_F(EndToEnd, QPedalIsUpdated) {
    const std::string strProgram = E2E_DIR "/e2e-updater-q2";
    CChildProcess& pedals = StartPedals("Q2", 1);
    CChildProcess& updater = Start({strProgram}, {"TESK_E2E_EXECUTE=1"});
    ExpectDialog(updater, "1", "Tesk Q2 System v1.30 Updater", "TESK Q Series");
    ExpectUpdate(updater, pedals, 1, strProgram, UpdaterBuild::Q2);
}

TEST_F(EndToEnd, WrongPedalIsRefusedWithAMessage) {
    // A PX-10 answers on the "TESK PX Series" port, so the port is preselected and the refusal
    // comes from the pedal's identity.
    StartPedals("PX-10", 1); // a PX pedal, but not a PX-30
    CChildProcess& updater = Start({E2E_DIR "/e2e-updater-px30"}, {"TESK_E2E_EXECUTE=1"});
    EXPECT_EQ(Expect(updater, "out: ", 20s), "TESK PX Series");
    EXPECT_EQ(Expect(updater, "message: ", 60s), "Error: Illegal device connected.");
    Expect(updater, "ended", 10s);
}

TEST_F(EndToEnd, TwentyFirstCopyIsRefused) {
    const char* pszTitle = GetBuildConfig(UpdaterBuild::Q2).pszTitle;
    std::vector<std::unique_ptr<CInstanceLock>> running;
    // The 20 locks are held under the Q2 title in the test folder with a limit of 20. Each Acquire
    // returns its number, 1 to 20, so the program started next is the twenty-first.
    for (int n = 1; n <= 20; ++n) {
        running.push_back(std::make_unique<CInstanceLock>());
        ASSERT_EQ(running.back()->Acquire(pszTitle, m_strFolder, 20), n);
    }
    CChildProcess& updater = Start({E2E_DIR "/e2e-updater-q2"});
    EXPECT_EQ(Expect(updater, "message: ", 20s),
              std::string(pszTitle) +
                  ": It is forbidden to launch more than 20 instance of this application.");
    Expect(updater, "ended", 10s);
}

// The shipped programs and Stompset's templates: the file-system image lies
// at the file offset Stompset overwrites, and is the image the program sends.
TEST(PackedPrograms, FileSystemImageAtTheDocumentedOffset) {
    // Each row gives the program's file suffix, the template name, the model, the file-system
    // resource id, and its expected file offset and size.
    const struct {
        const char* pszFile;
        const char* pszTemplate;
        const char* pszModel;
        uint32_t nId;
        uint32_t nOffset;
        uint32_t nSize;
    } builds[] = {
        {"px30", "PX-30", "PX-30", 137, 0x13F228, 0x2C7000},
        {"px20", "PX-20", "PX-20", 137, 0x13F228, 0x2C7000},
        {"px10", "PX-10", "PX-10", 137, 0x13D228, 0x2C7000},
        {"q2", "Q2", "Q2", 136, 0xBF7F0, 0x315000},
        {"q2p", "Q2P", "Q2P", 136, 0xBF7F0, 0x315000},
        {"q1", "Q1", "Q1", 136, 0xBF7F0, 0x315000},
        {"q1p", "Q1P", "Q1P", 136, 0xBF7F0, 0x315000},
    };
    for (const auto& b : builds) {
        SCOPED_TRACE(b.pszModel);
        const std::string strProgram = std::string(E2E_BIN_DIR "/tesk-updater-") + b.pszFile;
        const std::vector<uint8_t> file = ReadFile(strProgram);
        // The shipped program must be byte-identical to Stompset's ".ex_" template for the model.
        EXPECT_TRUE(file ==
                    ReadFile(std::string(E2E_TEMPLATE_DIR "/TESK ") + b.pszTemplate + ".ex_"));
        // Checking the size first keeps the memcmp below, which reads nSize bytes from nOffset,
        // inside the file.
        ASSERT_GT(file.size(), b.nOffset + b.nSize);

        std::vector<CResourceEntry> entries;
        ASSERT_TRUE(ReadResourceTable(file.data(), file.size(), entries));
        const CResourceEntry* pEntry = FindResource(entries, "BIN", b.nId);
        ASSERT_NE(pEntry, nullptr);
        EXPECT_EQ(pEntry->nOffset, b.nOffset);
        EXPECT_EQ(pEntry->nSize, b.nSize);

        // What the program finds is what lies at the offset: a fresh image.
        const CProgramImages images(strProgram);
        CImageData fileSystem;
        ASSERT_TRUE(images.FindImage("BIN", static_cast<int>(b.nId), fileSystem));
        EXPECT_EQ(fileSystem.nSize, b.nSize);
        EXPECT_EQ(std::memcmp(fileSystem.pData, file.data() + b.nOffset, b.nSize), 0);
        const BuildConfig& build = *FindBuildConfig(b.pszModel);
        std::vector<CPackImage> expected;
        std::string strError;
        // Every image the packer builds for the model must be found in the program with the same
        // type, id, size and bytes.
        ASSERT_TRUE(BuildImages(build, expected, strError)) << strError;
        for (const CPackImage& image : expected) {
            CImageData found;
            ASSERT_TRUE(images.FindImage(image.strType.c_str(), static_cast<int>(image.nId), found))
                << image.strType << " " << image.nId;
            ASSERT_EQ(found.nSize, image.data.size());
            EXPECT_EQ(std::memcmp(found.pData, image.data.data(), found.nSize), 0) << image.nId;
        }
    }
}
