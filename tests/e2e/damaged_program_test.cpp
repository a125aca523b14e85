// A program file damaged after packing, run as a user runs it: the dialog and
// tesk-update refuse it before the pedal hears anything.
#include "e2e_support.h"
#include "jack_server.h"
#include "pedalsim/pedal_simulator.h"
#include "resources/resource_table.h"
#include "virtualmidi/virtual_ports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A Q2 pedal behind ports of its device name that counts every message it hears.
class CListeningPedal {
public:
    // The simulator is given model id 0x33, the id the first test expects tesk-update to print for
    // a Q2. Its ports carry the device name "TESK Q Series", the port the dialog test expects to
    // find preselected.
    CListeningPedal() : m_simulator(0x33) {
        std::string strError;
        m_pPorts = OpenVirtualPorts(
            "jack", "TESK Q Series", 1,
            [this](int, const std::vector<uint8_t>& message) {
                // The count goes up before the simulator sees the message. Any message at all,
                // answered or not, therefore makes Heard() non-zero, and the damaged-program tests
                // need it to stay 0.
                ++m_nHeard;
                std::vector<CSimReply> replies;
                {
                    // Only the simulator call runs under the lock. Its replies go back out on port
                    // 0 after the lock is released.
                    std::lock_guard<std::mutex> lock(m_mutex);
                    replies = m_simulator.Receive(message);
                }
                for (const CSimReply& reply : replies)
                    m_pPorts->Send(0, reply.bytes.data(), reply.bytes.size());
            },
            strError);
        // On failure, the error text from OpenVirtualPorts is attached to the test failure.
        EXPECT_NE(m_pPorts, nullptr) << strError;
    }
    int Heard() const { return m_nHeard; }

private:
    std::atomic<int> m_nHeard{0};
    std::mutex m_mutex;
    CPedalSimulator m_simulator;
    std::unique_ptr<IVirtualPorts> m_pPorts;
};

// The lines of a program that has ended, with its exit code.
struct Outcome {
    int nExit = -1;
    std::vector<std::string> lines;
};

// Every output line is collected, each with up to 60 s to arrive, until ReadLine gives up. The
// exit code is then polled every 10 ms for up to 30 s. If the child has not ended by then, nExit
// stays -1 and the exit-code checks fail with the lines shown.
Outcome Finish(CChildProcess& child) {
    Outcome run;
    std::string strLine;
    while (child.ReadLine(strLine, 60s))
        run.lines.push_back(strLine);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!child.Ended(run.nExit) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    return run;
}

// The whole line must match, unlike Expect, which matches only a prefix.
bool Has(const Outcome& run, const std::string& strLine) {
    return std::find(run.lines.begin(), run.lines.end(), strLine) != run.lines.end();
}

// Failure text such as "exit 1\n  pedal: Q2 (model id 0x33)\n": the exit code, then each output
// line indented.
std::string Lines(const Outcome& run) {
    std::string strText = "exit " + std::to_string(run.nExit) + "\n";
    for (const std::string& strLine : run.lines)
        strText += "  " + strLine + "\n";
    return strText;
}

class DamagedProgram : public testing::Test {
protected:
    // The JACK server must run before the pedal opens its ports on the "jack" API. TearDown undoes
    // these steps in reverse: the pedal's ports close before the server stops, and the folder goes
    // last.
    void SetUp() override {
        m_pServer = std::make_unique<CJackServer>(128);
        ASSERT_TRUE(m_pServer->Running()) << m_pServer->Error();
        char szFolder[] = "/tmp/tesk-damaged-XXXXXX";
        ASSERT_NE(mkdtemp(szFolder), nullptr);
        m_strFolder = szFolder;
        m_pPedal = std::make_unique<CListeningPedal>();
    }
    void TearDown() override {
        m_pPedal.reset();
        m_pServer.reset();
        std::filesystem::remove_all(m_strFolder);
    }

    // A copy of the program with one byte flipped in the middle of "BIN" nId.
    std::string Damaged(const std::string& strProgram, uint32_t nId) {
        // The flipped byte sits halfway into the resource. For example, an entry at offset 0x1000
        // with size 0x200 has byte 0x1100 changed, and 0x41 there becomes 0x51.
        std::vector<uint8_t> file = ReadFile(strProgram);
        std::vector<CResourceEntry> entries;
        EXPECT_TRUE(ReadResourceTable(file.data(), file.size(), entries));
        const CResourceEntry* pImage = FindResource(entries, "BIN", nId);
        EXPECT_NE(pImage, nullptr);
        // If the resource is not found, the copy is written unchanged; the EXPECT above has
        // already recorded the failure.
        if (pImage != nullptr)
            file[pImage->nOffset + pImage->nSize / 2] ^= 0x10;
        const std::string strCopy = m_strFolder + "/damaged";
        std::ofstream(strCopy, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        // The copy is made executable because the dialog test runs it directly as the command.
        chmod(strCopy.c_str(), 0755);
        return strCopy;
    }

    // Qt runs offscreen, JACK clients reach the private server, and XDG_RUNTIME_DIR points into
    // the temporary folder; extra variables come last. The shell's exec makes the program itself
    // the child. Stderr is merged into stdout, so "Error:" lines are read too, and stdin is
    // /dev/null.
    Outcome Start(const std::string& strCommand, const std::vector<std::string>& env = {}) {
        std::vector<std::string> allEnv = {"TESK_MIDI_API=jack", "QT_QPA_PLATFORM=offscreen",
                                           "XDG_RUNTIME_DIR=" + m_strFolder,
                                           "JACK_DEFAULT_SERVER=" + m_pServer->Name()};
        allEnv.insert(allEnv.end(), env.begin(), env.end());
        CChildProcess child({"sh", "-c", "exec " + strCommand + " 2>&1 </dev/null"}, allEnv, true);
        return Finish(child);
    }

    std::unique_ptr<CJackServer> m_pServer;
    std::unique_ptr<CListeningPedal> m_pPedal;
    std::string m_strFolder;
};

const char DAMAGED_142[] = "The program file is damaged: image 142";

} // namespace

// The pedal hears a sound program: tesk-update identifies it before asking.
TEST_F(DamagedProgram, TheListeningPedalHearsASoundProgram) {
    // This run uses the undamaged program without --yes, so it still exits 1, yet the pedal is
    // identified and hears messages. That shows Heard() == 0 in the other tests means refusal, not
    // a deaf pedal.
    const Outcome run = Start("'" TESK_UPDATE "' '" TESK_BIN_DIR "/tesk-updater-q2'");
    EXPECT_EQ(run.nExit, 1) << Lines(run);
    EXPECT_TRUE(Has(run, "pedal: Q2 (model id 0x33)")) << Lines(run);
    EXPECT_GT(m_pPedal->Heard(), 0);
}

TEST_F(DamagedProgram, TeskUpdateSendsNothing) {
    const Outcome run =
        Start("'" TESK_UPDATE "' '" + Damaged(TESK_BIN_DIR "/tesk-updater-q2", 142) + "' --yes");
    EXPECT_EQ(run.nExit, 1) << Lines(run);
    EXPECT_TRUE(Has(run, std::string("Error: ") + DAMAGED_142)) << Lines(run);
    EXPECT_EQ(m_pPedal->Heard(), 0);
}

TEST_F(DamagedProgram, TheDialogSendsNothing) {
    const Outcome run =
        Start("'" + Damaged(E2E_DIR "/e2e-updater-q2", 142) + "'", {"TESK_E2E_EXECUTE=1"});
    EXPECT_TRUE(Has(run, "in: TESK Q Series")) << Lines(run);
    EXPECT_TRUE(Has(run, std::string("message: Error: ") + DAMAGED_142)) << Lines(run);
    EXPECT_TRUE(Has(run, "ended")) << Lines(run);
    EXPECT_EQ(m_pPedal->Heard(), 0);
}
