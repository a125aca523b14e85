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
#include <tuple>

namespace {

using namespace std::chrono_literals;

// Budget for one whole tesk-update run. Finish spends it on reading output and then waiting for
// the exit, and the interrupt test waits up to it for the third write step. If it runs out,
// Result::nExit stays -1, so every exit check fails.
constexpr auto UPDATE_LIMIT = std::chrono::minutes(4);

// Wraps text in single quotes for the sh -c command lines built here, so a path with spaces stays
// one word. No escaping is added, so any text passed through it must not itself contain a single
// quote.
std::string Quoted(const std::string& strText) {
    return "'" + strText + "'";
}

// Output lines and exit status of one tesk-update run. nExit keeps its -1 default when the process
// did not end before the deadline, which no test accepts.
struct Result {
    int nExit = -1;
    std::vector<std::string> lines;
    // Matches a whole line exactly, so a message with anything appended does not count.
    bool Has(const std::string& strLine) const {
        return std::find(lines.begin(), lines.end(), strLine) != lines.end();
    }
    // Prefix match, for lines whose tail varies, such as "9/9 Reading back ". compare(0, n, s) on
    // a line shorter than the prefix compares the whole line and fails, so short lines never
    // match.
    bool HasStart(const std::string& strStart) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& strLine) {
            return strLine.compare(0, strStart.size(), strStart) == 0;
        });
    }
};

// Lets a failing expectation stream `<< result`, printing the exit code and every output line
// indented by two spaces.
std::ostream& operator<<(std::ostream& os, const Result& result) {
    os << "exit " << result.nExit << ", output:\n";
    for (const std::string& strLine : result.lines)
        os << "  " << strLine << "\n";
    return os;
}

// Each test gets its own JACK server, started with m_nPeriodFrames, and its own temporary folder
// where the simulated pedal writes its flash. Pedal and updater are both started with Env(), so
// they meet on that server.
class TeskUpdate : public testing::Test {
protected:
    // SetUp reads m_nPeriodFrames when it creates the server, so derived fixtures must change it
    // in their constructors, which run before SetUp. mkdtemp replaces the XXXXXX in place, which
    // is why the template is a writable array.
    void SetUp() override {
        m_pServer = std::make_unique<CJackServer>(m_nPeriodFrames);
        ASSERT_TRUE(m_pServer->Running()) << m_pServer->Error();
        char szFolder[] = "/tmp/tesk-update-XXXXXX";
        ASSERT_NE(mkdtemp(szFolder), nullptr);
        m_strFolder = szFolder;
    }
    // The server goes first, then the folder with its flash files and input file.
    void TearDown() override {
        m_pServer.reset();
        std::filesystem::remove_all(m_strFolder);
    }

    std::vector<std::string> Env() const {
        // TESK_MIDI_API selects JACK, and JACK_DEFAULT_SERVER names this fixture's server, for
        // every child process started here.
        return {"TESK_MIDI_API=jack", "JACK_DEFAULT_SERVER=" + m_pServer->Name()};
    }

    std::unique_ptr<CChildProcess> StartPedal(const std::vector<std::string>& options) {
        // The pedal writes its flash to m_strFolder/flash; the two-pedal test shows the second
        // pedal using flash.2. Waiting up to 10 s for "ready" keeps tesk-update from starting
        // before the pedal's ports exist.
        std::vector<std::string> args = {TESK_PEDALSIM, "--flash-out", m_strFolder + "/flash"};
        args.insert(args.end(), options.begin(), options.end());
        auto pPedal = std::make_unique<CChildProcess>(args, Env(), true);
        Expect(*pPedal, "ready", 10s);
        return pPedal;
    }

    // tesk-update ARGS with stderr on stdout and strInput on stdin.
    std::unique_ptr<CChildProcess> StartUpdate(const std::string& strArgs,
                                               const std::string& strInput = "") {
        // stdin comes from a file rather than a pipe, so an empty strInput is an immediate end of
        // input; the "no answer" case relies on this. exec makes sh replace itself with
        // tesk-update, so Pid() belongs to tesk-update and the SIGINT in the interrupt test
        // reaches it rather than the shell.
        const std::string strInputFile = m_strFolder + "/input";
        std::ofstream(strInputFile) << strInput;
        return std::make_unique<CChildProcess>(
            std::vector<std::string>{"sh", "-c",
                                     "exec " + m_strUpdate + " " + strArgs + " 2>&1 <" +
                                         Quoted(strInputFile)},
            Env(), true);
    }

    // Reads lines until ReadLine fails, each read's timeout being the time left before the one
    // shared deadline. It then polls Ended every 10 ms, because output can close before the
    // process has exited.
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

    // The child created by StartUpdate lives only for this call, so Run suits commands that are
    // started and finished in one step.
    Result Run(const std::string& strArgs, const std::string& strInput = "") {
        return Finish(*StartUpdate(strArgs, strInput));
    }

    // The pedal reports the end of an update and its flash holds the program's images.
    void ExpectFlashed(CChildProcess& pedal, const std::string& strProgram, UpdaterBuild build) {
        // Expect returns the text after the prefix, which must be this folder's flash path. The
        // flash file must then equal ExpectedFlash, built from the build's config and the images
        // read out of strProgram itself.
        EXPECT_EQ(Expect(pedal, "pedal 1: update ended, flash written to ", 10s),
                  m_strFolder + "/flash");
        const CProgramImages images(strProgram);
        EXPECT_TRUE(ReadFile(m_strFolder + "/flash") ==
                    ExpectedFlash(GetBuildConfig(build), images));
    }

    // JACK period in frames for SetUp's server. The parameterised fixtures lower it to 32.
    int m_nPeriodFrames = 128;
    // Program that StartUpdate runs. TeskUpdateOutOfStep swaps in the quarter-wait build.
    std::string m_strUpdate = TESK_UPDATE;
    std::unique_ptr<CJackServer> m_pServer;
    std::string m_strFolder;
};

// Stock updater programs; each is passed as tesk-update's first argument.
const std::string PX30 = TESK_BIN_DIR "/tesk-updater-px30";
const std::string Q2 = TESK_BIN_DIR "/tesk-updater-q2";

} // namespace

TEST_F(TeskUpdate, UpdatesAPxPedalWithoutAsking) {
    // --yes skips the prompt, so no input is needed. The "720896 / 720896" prefix shows the ninth
    // step carried every byte, and the flash check confirms the pedal holds the images.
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
    // With --pedals 2, the second pedal is named with the "(2)" suffix that --list prints. Passing
    // that name via --in selects it. "y\n" answers the prompt, and the second pedal's flash goes
    // to flash.2.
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

// Table of failures. Each case starts its own pedal with its own options, arguments and stdin, and
// expects exit 1, its message line and no completion line. "no answer" differs from "answered no"
// only by an empty stdin, so end of input must count as a refusal.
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
        // Names the case in any failure from this iteration.
        SCOPED_TRACE(c.what);
        auto pPedal = StartPedal(c.pedal);
        const Result result = Run(c.args, c.input);
        EXPECT_EQ(result.nExit, 1) << result;
        EXPECT_TRUE(result.Has(c.line)) << result;
        EXPECT_FALSE(result.Has("Version update completed.")) << result;
        // Stops this pedal before the next iteration starts another. Otherwise, with plain
        // reassignment, the new pedal would start while the old one still held its ports.
        pPedal.reset();
    }
}

// Ctrl+C in the middle of a write: the update ends as closing the dialog
// ends it, the pedal is left unfinished, and the status says so.
TEST_F(TeskUpdate, InterruptAbortsTheUpdate) {
    auto pPedal = StartPedal({"--model", "PX-30"});
    auto pUpdate = StartUpdate(Quoted(PX30) + " --yes");
    // Waiting for the third write step makes the signal land in the middle of a write. Exit 130 is
    // 128 plus SIGINT's number 2. The pedal is not checked, since it is left unfinished.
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
    // head -1 exits after the first line, so tesk-update's later output goes to a closed pipe. sh
    // reports a pipeline's status as its last command's, so the 0 comes from head; the flash
    // comparison is what shows the update finished.
    CChildProcess update({"sh", "-c", "exec " TESK_UPDATE " " + Quoted(PX30) + " --yes | head -1"},
                         Env(), true);
    EXPECT_EQ(Finish(update).nExit, 0);
    ExpectFlashed(*pPedal, PX30, UpdaterBuild::Px30);
}

// A custom updater as Stompset writes it carries its selection to the pedal.
TEST_F(TeskUpdate, CarriesACustomUpdater) {
    const std::string strData = m_strFolder + "/data";
    // The demo-data tool builds a data folder from the templates. The list written next selects
    // options and effects, and the writer tool turns it into files/out/Tesk_updater.exe.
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
    // Guards against a writer that copies the stock program unchanged, which would make the rest
    // of the test prove nothing.
    EXPECT_FALSE(ReadFile(strCustom) == ReadFile(PX30)) << "the selection changed nothing";

    auto pPedal = StartPedal({"--model", "PX-30"});
    const Result result = Run(Quoted(strCustom) + " --yes");
    EXPECT_EQ(result.nExit, 0) << result;
    EXPECT_TRUE(result.Has("build: TESK PX-30 v2.10 Updater (PX-30)")) << result;
    // The expected flash is built from the custom file's own images, so the selection must reach
    // the pedal byte for byte.
    ExpectFlashed(*pPedal, strCustom, UpdaterBuild::Px30);
}

namespace {

// Uppercase hex with a 0x prefix, e.g. 0x3FD000 becomes "0x3FD000". Sixteen bytes hold "0x", eight
// digits and the NUL.
std::string Hex(uint32_t nValue) {
    char szText[16];
    std::snprintf(szText, sizeof szText, "0x%X", nValue);
    return szText;
}

// The pedal's faults for one behaviour: nK is the second block of the first
// write step, nNext the block after it, strError the status of a refusal.
using FaultArgs = std::vector<std::string> (*)(uint32_t nK, uint32_t nNext,
                                               const std::string& strError);

// A behaviour's name, which goes into the test name, and the function that turns the two addresses
// and the refusal status into pedal options.
struct CliBehaviour {
    const char* pszName;
    FaultArgs faults;
};

// The behaviours of the engine's out-of-step table, as tesk-pedalsim options.
const CliBehaviour CLI_BEHAVIOURS[] = {
    {"DuplicateWhileTheNextIsInFlight",
     [](uint32_t nK, uint32_t nNext, const std::string& strError) {
         // Every function returns "--fault" options whose specs target a write address as "write@"
         // followed by Hex. With nK 0x800 and status CRC_ERROR, the spec here reads
         // "write@0x800,duplicate=10".
         return std::vector<std::string>{"--fault", "write@" + Hex(nK) + ",duplicate=10", "--fault",
                                         "write@" + Hex(nNext) + ",status=" + strError +
                                             ",delay=20"};
     }},
    {"EveryReplyTwice",
     [](uint32_t, uint32_t nNext, const std::string& strError) {
         // Ignores nK. Its second fault has no address and uses times=always, so it is not tied to
         // one block.
         return std::vector<std::string>{"--fault", "write@" + Hex(nNext) + ",status=" + strError,
                                         "--fault", "write,duplicate=8,times=always"};
     }},
    {"FirstReplyAfterTheResendsReply",
     [](uint32_t nK, uint32_t nNext, const std::string& strError) {
         // Holds back at nK and refuses the block at nNext.
         return std::vector<std::string>{"--fault", "write@" + Hex(nK) + ",hold=2", "--fault",
                                         "write@" + Hex(nNext) + ",status=" + strError};
     }},
    {"IdentityReplyDuringARefusedWrite",
     [](uint32_t nK, uint32_t, const std::string& strError) {
         // Refuses at nK itself, with an identity-first option in the same spec.
         return std::vector<std::string>{"--fault",
                                         "write@" + Hex(nK) + ",identity-first,status=" + strError};
     }},
    {"ReadDataAnswersARefusedWrite",
     [](uint32_t nK, uint32_t nNext, const std::string& strError) {
         // Adds read-data at nK and refuses at nNext.
         return std::vector<std::string>{"--fault", "write@" + Hex(nK) + ",read-data", "--fault",
                                         "write@" + Hex(nNext) + ",status=" + strError};
     }},
};

// The pedal's statuses for a block it refuses.
constexpr int CRC_ERROR = 8;
// Passed to the pedal as decimal text through std::to_string, e.g. "3". They also pick the
// test-name suffix Crc or FlashWrite.
constexpr int FLASH_WRITE_ERROR = 3;

// Indexed by the UpdaterBuild value from Range(0, UPDATER_BUILD_COUNT), so its order must follow
// the enum and it must have that many entries. Seven suffixes, five behaviours and two statuses
// give the 70 cases. Each suffix also names the program tesk-updater-<suffix>.
const char* const BUILD_SUFFIXES[] = {"px30", "px20", "px10", "q2", "q2p", "q1", "q1p"};

using CliCase = std::tuple<int, CliBehaviour, int>;

// A short JACK period and quarter-length waits: the table runs 70 whole
// updates. The pedal's late answers come within 20 ms, well inside a wait.
class TeskUpdateOutOfStep : public TeskUpdate, public testing::WithParamInterface<CliCase> {
protected:
    // Set in the constructor so SetUp's server already gets the 32-frame period.
    TeskUpdateOutOfStep() {
        m_nPeriodFrames = 32;
        m_strUpdate = TESK_UPDATE_QUICK;
    }
};

} // namespace

// Every build, behaviour and status combination, with names like "q2_EveryReplyTwice_Crc".
INSTANTIATE_TEST_SUITE_P(AllBuilds, TeskUpdateOutOfStep,
                         testing::Combine(testing::Range(0, UPDATER_BUILD_COUNT),
                                          testing::ValuesIn(CLI_BEHAVIOURS),
                                          testing::Values(CRC_ERROR, FLASH_WRITE_ERROR)),
                         [](const auto& info) {
                             return std::string(BUILD_SUFFIXES[std::get<0>(info.param)]) + "_" +
                                    std::get<1>(info.param).pszName + "_" +
                                    (std::get<2>(info.param) == CRC_ERROR ? "Crc" : "FlashWrite");
                         });

// Exit 0 only when the pedal's flash holds the program's images.
TEST_P(TeskUpdateOutOfStep, ExitsZeroOnlyOverTheImages) {
    const BuildConfig& build = GetBuildConfig(static_cast<UpdaterBuild>(std::get<0>(GetParam())));
    // The first address differs by family: 0x800 on PX builds and 0x3FD000 on Q. nNext is nK plus
    // the build's nWriteBlock.
    const uint32_t nK = build.family == BuildFamily::Px ? 0x800 : 0x3FD000;
    std::vector<std::string> pedal = {"--model", build.pszName};
    const std::vector<std::string> faults =
        std::get<1>(GetParam())
            .faults(nK, nK + build.nWriteBlock, std::to_string(std::get<2>(GetParam())));
    pedal.insert(pedal.end(), faults.begin(), faults.end());
    auto pPedal = StartPedal(pedal);
    const std::string strProgram =
        TESK_BIN_DIR "/tesk-updater-" + std::string(BUILD_SUFFIXES[std::get<0>(GetParam())]);
    const Result result = Run(Quoted(strProgram) + " --yes");
    // Either outcome may pass, but exit 0 must come with the completion line and a correct flash.
    // Any other outcome must be exit 1 with a dialog "Error: " line.
    if (result.nExit == 0) {
        ASSERT_FALSE(result.lines.empty());
        EXPECT_EQ(result.lines.back(), "Version update completed.");
        ExpectFlashed(*pPedal, strProgram, build.build);
        return;
    }
    EXPECT_EQ(result.nExit, 1) << result;
    EXPECT_FALSE(result.Has("Version update completed.")) << result;
    EXPECT_TRUE(result.HasStart("Error: ")) << result;
}

namespace {

// The Q builds that --verify and --backup are tried with.
struct ReadBackBuild {
    UpdaterBuild build;
    const char* pszSuffix;
};

// The two Q builds run by the read-back tests; each suffix also names the test, e.g. "q1p".
const ReadBackBuild READ_BACK_BUILDS[] = {{UpdaterBuild::Q2, "q2"}, {UpdaterBuild::Q1P, "q1p"}};

class TeskUpdateReadBack : public TeskUpdate, public testing::WithParamInterface<ReadBackBuild> {
protected:
    // Only the period changes; these tests run the normal-length tesk-update.
    TeskUpdateReadBack() { m_nPeriodFrames = 32; }
    const BuildConfig& Build() const { return GetBuildConfig(GetParam().build); }
    std::string Program() const {
        return TESK_BIN_DIR "/tesk-updater-" + std::string(GetParam().pszSuffix);
    }
};

// A byte of the file system's block 500.
constexpr const char* BLOCK_500_BYTE = "0x299123";

} // namespace

INSTANTIATE_TEST_SUITE_P(Q, TeskUpdateReadBack, testing::ValuesIn(READ_BACK_BUILDS),
                         [](const auto& info) { return std::string(info.param.pszSuffix); });

TEST_P(TeskUpdateReadBack, VerifiesASoundUpdate) {
    auto pPedal = StartPedal({"--model", Build().pszName});
    // --verify adds a read-back, shown as the ninth step, before the completion line.
    const Result result = Run(Quoted(Program()) + " --yes --verify");
    EXPECT_EQ(result.nExit, 0) << result;
    EXPECT_TRUE(result.HasStart("9/9 Reading back ")) << result;
    ASSERT_FALSE(result.lines.empty());
    EXPECT_EQ(result.lines.back(), "Version update completed.");
    ExpectFlashed(*pPedal, Program(), GetParam().build);
}

// The pedal is left in update mode: no end update, so no flash written out.
TEST_P(TeskUpdateReadBack, FailedVerificationNamesTheAddress) {
    // Each case is a pedal option plus the line it must cause. In the first case, the address
    // given to the pedal must reappear in the error.
    const struct {
        std::vector<std::string> pedal;
        std::string strLine;
    } cases[] = {
        {{"--read-wrong-at", BLOCK_500_BYTE},
         std::string("Error: Verification failed at ") + BLOCK_500_BYTE},
        {{"--refuse-reads-from", "0x23000"},
         "Error: This pedal does not allow its flash to be read back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strLine);
        std::vector<std::string> pedal = {"--model", Build().pszName};
        pedal.insert(pedal.end(), c.pedal.begin(), c.pedal.end());
        auto pPedal = StartPedal(pedal);
        const Result result = Run(Quoted(Program()) + " --yes --verify");
        EXPECT_EQ(result.nExit, 1) << result;
        EXPECT_TRUE(result.Has(c.strLine)) << result;
        EXPECT_FALSE(result.Has("Version update completed.")) << result;
        pPedal.reset();
    }
}

// After an update, the backup alone holds the program's file-system image,
// which the image checker calls sound.
TEST_P(TeskUpdateReadBack, BacksUpTheEffectsAlone) {
    // The first run writes the images. The second, with --no-update, only reads the backup, which
    // must equal the program's BIN resource with the build's nFileSystemId byte for byte. The
    // flashfs tool's check must then exit 0.
    auto pPedal = StartPedal({"--model", Build().pszName});
    ASSERT_EQ(Run(Quoted(Program()) + " --yes").nExit, 0);
    const std::string strBackup = m_strFolder + "/effects.bin";
    const Result result =
        Run(Quoted(Program()) + " --backup " + Quoted(strBackup) + " --no-update");
    EXPECT_EQ(result.nExit, 0) << result;
    EXPECT_TRUE(result.Has("backup: " + strBackup)) << result;
    const CProgramImages images(Program());
    CImageData image;
    ASSERT_TRUE(images.FindImage("BIN", Build().nFileSystemId, image));
    EXPECT_TRUE(ReadFile(strBackup) ==
                std::vector<uint8_t>(image.pData, image.pData + image.nSize));
    EXPECT_EQ(
        std::system((Quoted(TESK_FLASHFS) + " check " + Quoted(strBackup) + " >/dev/null").c_str()),
        0);
}

TEST_F(TeskUpdate, VerifyAndBackupNeedAQBuild) {
    auto pPedal = StartPedal({"--model", "PX-30"});
    // A PX build with --verify must exit 1 with tesk-update's own message.
    const Result result = Run(Quoted(PX30) + " --yes --verify");
    EXPECT_EQ(result.nExit, 1) << result;
    EXPECT_TRUE(result.Has("tesk-update: --verify needs a Q build: the PX pedals cannot read "
                           "their flash back"))
        << result;
}
