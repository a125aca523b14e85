#include "builds/placeholder_images.h"
#include "cli/console_view.h"
#include "engine/update_engine.h"
#include "pedalsim/loopback.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

TEST(ConsoleView, ProgressLineTable) {
    struct Case {
        int64_t nDone, nTotal;
        double dSeconds;
        const char* line;
    } const cases[] = {
        {0, 2912256, 0.0, "3/9 Data transmit 0 / 2912256"},
        {1048576, 2912256, 16.0, "3/9 Data transmit 1048576 / 2912256  64.0 KiB/s  0:28 left"},
        {2912256, 2912256, 40.0, "3/9 Data transmit 2912256 / 2912256  71.1 KiB/s  0:00 left"},
        {1024, 3687424, 1.0, "3/9 Data transmit 1024 / 3687424  1.0 KiB/s  1:00:00 left"},
        {1024, 3686400, 1.0, "3/9 Data transmit 1024 / 3686400  1.0 KiB/s  59:59 left"},
        // A clock that stood still or a position past the end: no rate.
        {4096, 8192, 0.0, "3/9 Data transmit 4096 / 8192"},
        {9000, 8192, 1.0, "3/9 Data transmit 9000 / 8192"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressLine("3/9", c.nDone, c.nTotal, c.dSeconds), c.line);
    // The verify pass names itself.
    EXPECT_EQ(ProgressLine("9/9", 4096, 8192, 0.0, "Reading back"), "9/9 Reading back 4096 / 8192");
}

namespace {

std::string Contents(std::FILE* pFile) {
    std::rewind(pFile);
    std::string strText;
    for (int c; (c = std::fgetc(pFile)) != EOF;)
        strText += static_cast<char>(c);
    return strText;
}

std::vector<std::string> Lines(const std::string& strText) {
    std::vector<std::string> lines;
    std::istringstream stream(strText);
    for (std::string strLine; std::getline(stream, strLine);)
        lines.push_back(strLine);
    return lines;
}

// A whole PX-10 update through the engine into a console view.
struct ViewedUpdate {
    ViewedUpdate(bool bTerminal, const CSimFault* pFault)
        : pedal(0x22), loopback(pedal), clock(0.05) {
        if (pFault)
            pedal.AddFault(*pFault);
        const BuildConfig& build = GetBuildConfig(UpdaterBuild::Px10);
        double dSeconds = 0;
        CConsoleView view(build.family, pOut, pErr, bTerminal, LOOPBACK_DEVICE, LOOPBACK_DEVICE,
                          [&dSeconds] { return dSeconds += 0.5; });
        const CPlaceholderImages images(build);
        {
            CUpdateEngine engine(build, view, loopback.MidiIn(), loopback.MidiOut(), images, clock,
                                 CTestLog(""));
            loopback.Start([&engine] { engine.PollReplies(); });
            engine.OnBnClickedOk();
            engine.JoinWorker();
            loopback.Stop();
        }
        view.EndLine();
        bCompleted = view.Completed();
        bMessage = view.MessageShown();
        strOut = Contents(pOut);
        strErr = Contents(pErr);
    }
    ~ViewedUpdate() {
        std::fclose(pOut);
        std::fclose(pErr);
    }
    std::FILE* pOut = std::tmpfile();
    std::FILE* pErr = std::tmpfile();
    CPedalSimulator pedal;
    CLoopback loopback;
    CClock clock;
    bool bCompleted = false;
    bool bMessage = false;
    std::string strOut;
    std::string strErr;
};

} // namespace

TEST(ConsoleView, PlainLinesForALogAndTheDialogsLastStatus) {
    const ViewedUpdate run(false, nullptr);
    EXPECT_TRUE(run.bCompleted);
    EXPECT_FALSE(run.bMessage);
    EXPECT_EQ(run.strErr, "");
    EXPECT_EQ(run.strOut.find('\r'), std::string::npos);
    const std::vector<std::string> lines = Lines(run.strOut);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Version update completed.");
    // PX-10: begin update and three erases, three writes in four quarters each.
    int nErases = 0, nTransmits = 0;
    for (const std::string& strLine : lines) {
        nErases += strLine.find(" Erasing Flash memory.") != std::string::npos;
        nTransmits += strLine.find(" Data transmit ") != std::string::npos;
    }
    EXPECT_EQ(nErases, 4) << run.strOut;
    EXPECT_EQ(nTransmits, 12);
    EXPECT_NE(run.strOut.find("\n6/6 Data transmit 720896 / 720896"), std::string::npos);
}

TEST(ConsoleView, TerminalRedrawsOneLine) {
    const ViewedUpdate run(true, nullptr);
    EXPECT_TRUE(run.bCompleted);
    EXPECT_NE(run.strOut.find("\r5/6 Data transmit 2912256 / 2912256"), std::string::npos);
    EXPECT_NE(run.strOut.find(" left\033[K"), std::string::npos);
    EXPECT_EQ(Lines(run.strOut).back(), "Version update completed.");
    // Each step's line is left with its own final figures, not the next
    // step's first ones.
    int nTransmitLines = 0;
    for (const std::string& strLine : Lines(run.strOut)) {
        const std::string strShown = strLine.substr(strLine.rfind('\r') + 1);
        long long nDone = 0, nTotal = 0;
        if (std::sscanf(strShown.c_str(), "%*s Data transmit %lld / %lld", &nDone, &nTotal) != 2)
            continue;
        ++nTransmitLines;
        EXPECT_EQ(nDone, nTotal) << strShown;
    }
    EXPECT_EQ(nTransmitLines, 3) << run.strOut;
}

// A pedal that fails every write of one block: the dialog's message on the
// error stream, and no completion whatever was printed before.
TEST(ConsoleView, FailedUpdateIsNoCompletion) {
    CSimFault crc;
    crc.command = HostCommand::Write;
    crc.nAddress = 0x0F0000;
    crc.nTimes = -1;
    crc.status = 8;
    const ViewedUpdate run(true, &crc);
    EXPECT_FALSE(run.bCompleted);
    EXPECT_TRUE(run.bMessage);
    EXPECT_EQ(run.strErr, "Error: Transfer error occurred.\n");
    // The progress line was ended before the message.
    EXPECT_EQ(run.strOut.back(), '\n');
}

// A PX pedal that does not answer begin update: the wait goes on, and the
// line tells how to stop it.
TEST(ConsoleView, UnlimitedWaitTellsHowToStopIt) {
    CSimFault slow;
    slow.command = HostCommand::BeginUpdate;
    // 10 s at the clock's factor.
    slow.delay = std::chrono::milliseconds(500);
    const ViewedUpdate run(false, &slow);
    EXPECT_TRUE(run.bCompleted);
    EXPECT_NE(run.strOut.find("\n0/6 Waiting for the pedal to answer. Ctrl+C stops the update.\n"),
              std::string::npos)
        << run.strOut;
}
