// tesk-update against simulated pedals over a private JACK server.
#include "e2e_support.h"
#include "jack_server.h"
#include "resources/program_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto UPDATE_LIMIT = std::chrono::minutes(4);

std::string Quoted(const std::string& strText) {
    return "'" + strText + "'";
}

struct Result {
    int nExit = -1;
    std::vector<std::string> lines;
    bool Has(const std::string& strLine) const {
        return std::find(lines.begin(), lines.end(), strLine) != lines.end();
    }
    bool HasStart(const std::string& strStart) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& strLine) {
            return strLine.compare(0, strStart.size(), strStart) == 0;
        });
    }
};

std::ostream& operator<<(std::ostream& os, const Result& result) {
    os << "exit " << result.nExit << ", output:\n";
    for (const std::string& strLine : result.lines)
        os << "  " << strLine << "\n";
    return os;
}

class TeskUpdate : public testing::Test {
protected:
    void SetUp() override {
        m_pServer = std::make_unique<CJackServer>(128);
        ASSERT_TRUE(m_pServer->Running()) << m_pServer->Error();
        char szFolder[] = "/tmp/tesk-update-XXXXXX";
        ASSERT_NE(mkdtemp(szFolder), nullptr);
        m_strFolder = szFolder;
    }
    void TearDown() override {
        m_pServer.reset();
        std::filesystem::remove_all(m_strFolder);
    }

    std::vector<std::string> Env() const {
        return {"TESK_MIDI_API=jack", "JACK_DEFAULT_SERVER=" + m_pServer->Name()};
    }

    std::unique_ptr<CChildProcess> StartPedal(const std::vector<std::string>& options) {
        std::vector<std::string> args = {TESK_PEDALSIM, "--flash-out", m_strFolder + "/flash"};
        args.insert(args.end(), options.begin(), options.end());
        auto pPedal = std::make_unique<CChildProcess>(args, Env(), true);
        Expect(*pPedal, "ready", 10s);
        return pPedal;
    }

    // tesk-update ARGS with stderr on stdout and strInput on stdin.
    std::unique_ptr<CChildProcess> StartUpdate(const std::string& strArgs,
                                               const std::string& strInput = "") {
        const std::string strInputFile = m_strFolder + "/input";
        std::ofstream(strInputFile) << strInput;
        return std::make_unique<CChildProcess>(
            std::vector<std::string>{
                "sh", "-c", "exec " TESK_UPDATE " " + strArgs + " 2>&1 <" + Quoted(strInputFile)},
            Env(), true);
    }

    static Result Finish(CChildProcess& update) {
        Result result;
        const auto deadline = std::chrono::steady_clock::now() + UPDATE_LIMIT;
        std::string strLine;
        while (update.ReadLine(strLine, std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())))
            result.lines.push_back(strLine);
        while (!update.Ended(result.nExit) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return result;
    }

    Result Run(const std::string& strArgs, const std::string& strInput = "") {
        return Finish(*StartUpdate(strArgs, strInput));
    }

    // The pedal reports the end of an update and its flash holds the program's images.
    void ExpectFlashed(CChildProcess& pedal, const std::string& strProgram, UpdaterBuild build) {
        EXPECT_EQ(Expect(pedal, "pedal 1: update ended, flash written to ", 10s),
                  m_strFolder + "/flash");
        const CProgramImages images(strProgram);
        EXPECT_TRUE(ReadFile(m_strFolder + "/flash") ==
                    ExpectedFlash(GetBuildConfig(build), images));
    }

    std::unique_ptr<CJackServer> m_pServer;
    std::string m_strFolder;
};

const std::string PX30 = TESK_BIN_DIR "/tesk-updater-px30";
const std::string Q2 = TESK_BIN_DIR "/tesk-updater-q2";

} // namespace

TEST_F(TeskUpdate, UpdatesAPxPedalWithoutAsking) {
    auto pPedal = StartPedal({"--model", "PX-30"});
    const Result result = Run(Quoted(PX30) + " --yes");
    EXPECT_EQ(result.nExit, 0) << result;
    EXPECT_TRUE(result.Has("build: TESK PX-30 v2.10 Updater (PX-30)")) << result;
    EXPECT_TRUE(result.Has("MIDI IN: TESK PX Series")) << result;
    EXPECT_TRUE(result.Has("MIDI OUT path: JACK")) << result;
    EXPECT_TRUE(result.Has("pedal: PX-30 (model id 0x24)")) << result;
    EXPECT_TRUE(result.HasStart("9/9 Data transmit 720896 / 720896")) << result;
    ASSERT_FALSE(result.lines.empty());
    EXPECT_EQ(result.lines.back(), "Version update completed.");
    ExpectFlashed(*pPedal, PX30, UpdaterBuild::Px30);
}

// Confirmed at the prompt; the second of two pedals, named as --list shows it.
TEST_F(TeskUpdate, UpdatesTheNamedQPedalAfterConfirmation) {
    auto pPedal = StartPedal({"--model", "Q2", "--pedals", "2"});
    const Result list = Run("--list");
    EXPECT_EQ(list.nExit, 0);
    EXPECT_TRUE(list.Has("  TESK Q Series (2)")) << list;
    EXPECT_TRUE(list.Has("  TESK Q Series (2): JACK")) << list;
    const Result result = Run(Quoted(Q2) + " --in 'TESK Q Series (2)'", "y\n");
    EXPECT_EQ(result.nExit, 0) << result;
    EXPECT_TRUE(result.Has("MIDI OUT: TESK Q Series (2)")) << result;
    ASSERT_FALSE(result.lines.empty());
    EXPECT_EQ(result.lines.back(), "Version update completed.");
    EXPECT_EQ(Expect(*pPedal, "pedal 2: update ended, flash written to ", 10s),
              m_strFolder + "/flash.2");
    const CProgramImages images(Q2);
    EXPECT_TRUE(ReadFile(m_strFolder + "/flash.2") ==
                ExpectedFlash(GetBuildConfig(UpdaterBuild::Q2), images));
}

TEST_F(TeskUpdate, FailuresEndWithTheDialogsMessage) {
    struct Case {
        const char* what;
        std::vector<std::string> pedal;
        std::string args;
        std::string input;
        const char* line;
    } const cases[] = {
        {"pedal not in update mode",
         {"--model", "PX-30", "--not-update-mode"},
         Quoted(PX30) + " --yes",
         "",
         "Error: Please use the firmware update mode."},
        {"a PX pedal under the Q name",
         {"--model", "PX-30", "--name", "TESK Q Series"},
         Quoted(Q2) + " --yes",
         "",
         "Error: Illegal device connected."},
        {"no pedal of the build's name",
         {"--model", "PX-30"},
         Quoted(Q2),
         "",
         "Error: Can't open MIDI Out device."},
        {"named device missing",
         {"--model", "PX-30"},
         Quoted(PX30) + " --in Nope --yes",
         "",
         "tesk-update: no MIDI input device named \"Nope\"; tesk-update --list shows the "
         "devices"},
        {"answered no", {"--model", "PX-30"}, Quoted(PX30), "n\n", "tesk-update: nothing written"},
        {"no answer", {"--model", "PX-30"}, Quoted(PX30), "", "tesk-update: nothing written"},
        {"not an updater",
         {"--model", "PX-30"},
         Quoted(TESK_PEDALSIM) + " --yes",
         "",
         "tesk-update: " TESK_PEDALSIM " is not an updater program: it names no build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pPedal = StartPedal(c.pedal);
        const Result result = Run(c.args, c.input);
        EXPECT_EQ(result.nExit, 1) << result;
        EXPECT_TRUE(result.Has(c.line)) << result;
        EXPECT_FALSE(result.Has("Version update completed.")) << result;
        pPedal.reset();
    }
}

// Ctrl+C in the middle of a write: the update ends as closing the dialog
// ends it, the pedal is left unfinished, and the status says so.
TEST_F(TeskUpdate, InterruptAbortsTheUpdate) {
    auto pPedal = StartPedal({"--model", "PX-30"});
    auto pUpdate = StartUpdate(Quoted(PX30) + " --yes");
    Expect(*pUpdate, "3/9 Data transmit", UPDATE_LIMIT);
    kill(pUpdate->Pid(), SIGINT);
    const Result result = Finish(*pUpdate);
    EXPECT_EQ(result.nExit, 130) << result;
    EXPECT_TRUE(result.Has("tesk-update: interrupted")) << result;
    EXPECT_FALSE(result.Has("Version update completed.")) << result;
}

// A reader that goes away (tesk-update ... | head -1) does not end the update.
TEST_F(TeskUpdate, ClosedOutputDoesNotStopTheUpdate) {
    auto pPedal = StartPedal({"--model", "PX-30"});
    CChildProcess update({"sh", "-c", "exec " TESK_UPDATE " " + Quoted(PX30) + " --yes | head -1"},
                         Env(), true);
    EXPECT_EQ(Finish(update).nExit, 0);
    ExpectFlashed(*pPedal, PX30, UpdaterBuild::Px30);
}

// A custom updater as Stompset writes it carries its selection to the pedal.
TEST_F(TeskUpdate, CarriesACustomUpdater) {
    const std::string strData = m_strFolder + "/data";
    ASSERT_EQ(std::system((Quoted(TESK_DEMODATA) + " --out " + Quoted(strData) + " --templates " +
                           Quoted(TESK_TEMPLATES_DIR) + " >/dev/null")
                              .c_str()),
              0);
    std::ofstream(strData + "/px30.lst")
        << "[main]\nversion=1\n\n[options]\nstompBoxIndex=2\n\n[effects]\n1=true\n2=true\n";
    ASSERT_EQ(std::system((Quoted(TESK_WRITER) + " --dir " + Quoted(strData) + " " +
                           Quoted(strData + "/px30.lst"))
                              .c_str()),
              0);
    const std::string strCustom = strData + "/files/out/Tesk_updater.exe";
    EXPECT_FALSE(ReadFile(strCustom) == ReadFile(PX30)) << "the selection changed nothing";

    auto pPedal = StartPedal({"--model", "PX-30"});
    const Result result = Run(Quoted(strCustom) + " --yes");
    EXPECT_EQ(result.nExit, 0) << result;
    EXPECT_TRUE(result.Has("build: TESK PX-30 v2.10 Updater (PX-30)")) << result;
    ExpectFlashed(*pPedal, strCustom, UpdaterBuild::Px30);
}
