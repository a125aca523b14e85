/*
 * Runs the command-line update in a fixed order: the program file is found and checked, its images
 * are read and its build named, and the images are checked for damage. Then the MIDI devices are
 * chosen, the pedal is identified and the user is asked, and only then is the update engine
 * started. Every failure ends the run with an exit status and an error line. Identification and
 * the update each get a poll timer, which CPollOnArrival also kicks when a message arrives. The
 * interrupt watch's action is pointed at the running step and cleared before that step's objects
 * are destroyed.
 */
#include "cli/update_command.h"

#include "builds/string_table.h"
#include "cli/backup_file.h"
#include "cli/console_view.h"
#include "cli/pedal_identity.h"
#include "cli/program_path.h"
#include "engine/image_check.h"
#include "engine/update_engine.h"
#include "midi/device_names.h"
#include "midi/dxm_timer.h"
#include "midi/midi_in.h"
#include "midi/midi_out.h"
#include "midi/poll_pacing.h"
#include "resources/program_images.h"
#include "resources/resource_table.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr off_t MAX_PROGRAM_SIZE = 64 << 20;

template <class TPort> std::vector<std::string> DeviceNames(TPort& port) {
    std::vector<std::string> names;
    const int nCount = port.DeviceCount();
    for (int i = 0; i < nCount; ++i)
        names.push_back(port.DeviceName(i));
    return names;
}

// The first exact, case-sensitive match, or -1.
int IndexOf(const std::vector<std::string>& names, const std::string& strName) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == strName)
            return static_cast<int>(i);
    return -1;
}

// Only differences are used, for the rate, so the clock's arbitrary epoch does not matter.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The build the program was packed for; null when the file names none.
const BuildConfig* BuildOf(const CProgramImages& images) {
    CImageData name;
    if (!images.FindImage(BUILD_RESOURCE_TYPE, BUILD_RESOURCE_ID, name))
        return nullptr;
    // The name is built from the resource's size, not from a terminator.
    return FindBuildConfig(std::string(reinterpret_cast<const char*>(name.pData), name.nSize));
}

// A line from fdIn, unless the watch fires first; false then or at the end.
bool ReadAnswer(int fdIn, int fdWake, std::string& strAnswer) {
    strAnswer.clear();
    for (;;) {
        pollfd fds[2] = {{fdIn, POLLIN, 0}, {fdWake, POLLIN, 0}};
        // Without a wake pipe only the input is watched; a timeout of -1 waits without limit.
        if (poll(fds, fdWake >= 0 ? 2 : 1, -1) < 0)
            return false;
        if (fds[1].revents != 0)
            return false;
        char c = 0;
        // Reads one byte at a time so nothing past the newline is taken from the input; at end of
        // input a partial line still counts as an answer.
        if (read(fdIn, &c, 1) != 1)
            return !strAnswer.empty();
        if (c == '\n')
            return true;
        strAnswer += c;
    }
}

// As the dialog does: a reply is dispatched as soon as it is queued, not a
// poll period later (four times the update time on the 50 ms builds). Ends
// before the timer it kicks.
class CPollOnArrival {
public:
    CPollOnArrival(CMidiIn& midiIn, CDxMTimer& timer) : m_midiIn(midiIn) {
        if (PollOnArrival())
            m_midiIn.SetOnMessage([&timer] { timer.Kick(); });
    }
    ~CPollOnArrival() { m_midiIn.SetOnMessage(nullptr); }
    CPollOnArrival(const CPollOnArrival&) = delete;
    CPollOnArrival& operator=(const CPollOnArrival&) = delete;

private:
    CMidiIn& m_midiIn;
};

class CUpdateRun {
public:
    CUpdateRun(const CUpdateOptions& options, CInterruptWatch& interrupt, int fdIn, std::FILE* pOut,
               std::FILE* pErr, double dClockFactor)
        : m_options(options), m_interrupt(interrupt), m_fdIn(fdIn), m_pOut(pOut), m_pErr(pErr),
          m_clock(dClockFactor) {}

    int Run();

private:
    bool ChooseDevices();
    int Identify();
    bool Confirm();
    int Update();
    int Fail(const std::string& strText);
    int Message(int nStringId);
    int Message(const std::string& strText);
    int Interrupted();
    void PrintPaths();

    const CUpdateOptions& m_options;
    CInterruptWatch& m_interrupt;
    const int m_fdIn;
    std::FILE* m_pOut;
    std::FILE* m_pErr;

    const BuildConfig* m_pBuild = nullptr;
    CMidiIn m_midiIn;
    CMidiOut m_midiOut;
    CClock m_clock;
    int m_nIn = -1;
    int m_nOut = -1;
    std::string m_strDevice;
    uint8_t m_nModel = 0;
    std::string m_strPaths;
};

int CUpdateRun::Run() {
    // "tesk-update tesk-updater-px30" as the README has it: the installed program.
    const std::string strProgram = FindProgramFile(m_options.strProgram, std::getenv("PATH"));
    struct stat info {};
    if (stat(strProgram.c_str(), &info) != 0 || access(strProgram.c_str(), R_OK) != 0)
        return Fail("cannot read " + strProgram);
    // The whole file is read: no device or pipe, nothing larger than any build.
    if (!S_ISREG(info.st_mode) || info.st_size > MAX_PROGRAM_SIZE)
        return Fail(strProgram + " is not an updater program");
    const CProgramImages images(strProgram);
    m_pBuild = BuildOf(images);
    if (m_pBuild == nullptr)
        return Fail(strProgram + " is not an updater program: it names no build");
    std::fprintf(m_pOut, "program: %s\nbuild: %s (%s)\n", strProgram.c_str(), m_pBuild->pszTitle,
                 m_pBuild->pszName);
    // Verify and backup read the flash back, which only builds with the boot region check do.
    if ((m_options.bVerify || !m_options.strBackup.empty()) && !m_pBuild->bBootRegionCheck)
        return Fail(std::string(m_options.bVerify ? "--verify" : "--backup") +
                    " needs a Q build: the PX pedals cannot read their flash back");
    // A damaged program never talks to the pedal, not even to identify it.
    const std::string strDamaged = DamagedImageText(*m_pBuild, images);
    if (!strDamaged.empty())
        return Message(strDamaged);
    if (!ChooseDevices())
        return EXIT_FAILED;
    // A nonzero result is already the exit status, with its message printed.
    if (int nResult = Identify())
        return nResult;
    // --no-update writes nothing, so it needs no question; a refused question and an interrupted
    // one get different exit statuses.
    if (!m_options.bYes && !m_options.bNoUpdate && !Confirm())
        return m_interrupt.Interrupted() ? Interrupted() : Fail("nothing written");

    // The progress line is redrawn in place only when standard output is a terminal.
    CConsoleView view(m_pBuild->family, m_pOut, m_pErr, isatty(fileno(m_pOut)) != 0, m_nIn, m_nOut,
                      SteadySeconds);
    bool bBackupWritten = false;
    std::string strBackupError;
    {
        // The engine and its timer live in this scope, so they are gone before the results are
        // reported.
        CUpdateEngine engine(*m_pBuild, view, m_midiIn, m_midiOut, images, m_clock);
        engine.SetVerify(m_options.bVerify);
        if (!m_options.strBackup.empty())
            engine.SetBackup(
                [&](const std::vector<uint8_t>& region) {
                    // The return value tells the engine whether the backup was saved; the error
                    // text is kept for after the update.
                    bBackupWritten = WriteBackupFile(m_options.strBackup, region, strBackupError);
                    return bBackupWritten;
                },
                m_options.bNoUpdate);
        CDxMTimer timer;
        // The engine's PollReplies runs every poll period of the build.
        timer.Start(
            static_cast<unsigned int>(m_pBuild->nPollPeriodMs),
            [](void* pEngine) { static_cast<CUpdateEngine*>(pEngine)->PollReplies(); }, &engine);
        const CPollOnArrival onArrival(m_midiIn, timer);
        // Not started once a signal has come.
        if (!m_interrupt.Interrupted())
            engine.OnBnClickedOk();
        // As closing the dialog: the worker ends without a message. Set once
        // the worker runs, so that an earlier Ctrl+C still reaches it.
        m_interrupt.OnInterrupt([&engine] { engine.Abort(); });
        engine.JoinWorker();
        // Cleared before the engine goes out of scope, so a late signal cannot abort a destroyed
        // engine.
        m_interrupt.OnInterrupt(nullptr);
        // The timer is stopped before OnDestroy so no poll overlaps it.
        timer.Stop();
        engine.OnDestroy();
    }
    view.EndLine();
    // The update opened the ports again: another program may have taken one.
    PrintPaths();
    // Fail's status is dropped here, because the outcome below decides the exit status.
    if (!strBackupError.empty())
        Fail(strBackupError);
    if (bBackupWritten)
        std::fprintf(m_pOut, "backup: %s\n", m_options.strBackup.c_str());
    // An interrupt outranks every other outcome.
    if (m_interrupt.Interrupted())
        return Interrupted();
    if (m_options.bNoUpdate)
        return bBackupWritten && !view.MessageShown() ? EXIT_UPDATED : EXIT_FAILED;
    if (view.Completed())
        return EXIT_UPDATED;
    if (view.MessageShown())
        return EXIT_FAILED;
    // The Q builds' boot check ends an update without a message.
    return Fail("the update ended before it was completed");
}

// The lists as the dialog fills them; the build's own names unless named.
bool CUpdateRun::ChooseDevices() {
    const std::vector<std::string> ins = DeviceNames(m_midiIn);
    const std::vector<std::string> outs = DeviceNames(m_midiOut);
    // The parser copies each name to the other when only one is given, so an empty --in means no
    // names were given at all.
    if (m_options.strIn.empty()) {
        const std::vector<std::string> wanted = WantedDeviceNames(m_pBuild->pszDeviceName, 1);
        // Both lists are matched against the same wanted names, taken from the build's device
        // name.
        m_nIn = ChooseDevice(ins, wanted);
        m_nOut = ChooseDevice(outs, wanted);
        if (m_nIn < 0 || m_nOut < 0) {
            // A missing output is reported first, even when the input is missing too.
            Message(m_nOut < 0 ? IDS_MIDI_OUT_ERROR : IDS_MIDI_IN_ERROR);
            std::fprintf(m_pErr,
                         "tesk-update: no MIDI device named \"%s\"; tesk-update --list shows "
                         "the devices, --in and --out choose them\n",
                         m_pBuild->pszDeviceName);
            return false;
        }
    } else {
        m_nIn = IndexOf(ins, m_options.strIn);
        m_nOut = IndexOf(outs, m_options.strOut);
        const char* pszHint = "\"; tesk-update --list shows the devices";
        if (m_nIn < 0) {
            Fail("no MIDI input device named \"" + m_options.strIn + pszHint);
            return false;
        }
        if (m_nOut < 0) {
            Fail("no MIDI output device named \"" + m_options.strOut + pszHint);
            return false;
        }
    }
    std::fprintf(m_pOut, "MIDI IN: %s\nMIDI OUT: %s\n", ins[m_nIn].c_str(), outs[m_nOut].c_str());
    // The input device's name is the one the question names.
    m_strDevice = ins[m_nIn];
    return true;
}

int CUpdateRun::Identify() {
    int nResult = 0;
    {
        // The timer, declared after the identity, stops before the identity closes both ports at
        // the end of this scope.
        CPedalIdentity identity(*m_pBuild, m_midiIn, m_midiOut, m_clock);
        CDxMTimer timer;
        timer.Start(
            static_cast<unsigned int>(m_pBuild->nPollPeriodMs),
            [](void* pIdentity) { static_cast<CPedalIdentity*>(pIdentity)->PollReplies(); },
            &identity);
        const CPollOnArrival onArrival(m_midiIn, timer);
        m_interrupt.OnInterrupt([&identity] { identity.Cancel(); });
        nResult = identity.Identify(m_nIn, m_nOut, m_nModel);
        // Cleared before the identity is destroyed, so a late signal does not cancel a destroyed
        // object.
        m_interrupt.OnInterrupt(nullptr);
        timer.Stop();
    }
    // A signal wins even over a finished identification.
    if (nResult < 0 || m_interrupt.Interrupted())
        return Interrupted();
    PrintPaths();
    // A rejected pedal's model is printed too, before its message; 0 is the value before any
    // reply.
    if (m_nModel != 0)
        std::fprintf(m_pOut, "pedal: %s (model id 0x%02X)\n", PedalModelName(m_nModel).c_str(),
                     m_nModel);
    // A nonzero result is the string id of one of the dialog's messages.
    return nResult == 0 ? 0 : Message(nResult);
}

// Which way the messages take, once and again when it changed.
void CUpdateRun::PrintPaths() {
    const std::string strPaths =
        "MIDI OUT path: " + m_midiOut.PathText() + "\nMIDI IN path: " + m_midiIn.PathText() + "\n";
    // The first call always prints, because the stored text starts empty.
    if (strPaths != m_strPaths)
        std::fputs(strPaths.c_str(), m_pOut);
    m_strPaths = strPaths;
}

bool CUpdateRun::Confirm() {
    std::fprintf(m_pOut, "Write %s to the pedal on \"%s\"? [y/N] ", m_pBuild->pszTitle,
                 m_strDevice.c_str());
    std::fflush(m_pOut);
    std::string strAnswer;
    const bool bRead = ReadAnswer(m_fdIn, m_interrupt.WakeFd(), strAnswer);
    // A terminal echoed the answer and its Enter; nothing else ends the line.
    if (!bRead || isatty(m_fdIn) == 0)
        std::fputc('\n', m_pOut);
    // Only an answer starting with y or Y agrees: "yes" and "Y" do, while an empty line or end of
    // input does not.
    return bRead && !strAnswer.empty() &&
           std::tolower(static_cast<unsigned char>(strAnswer[0])) == 'y';
}

int CUpdateRun::Fail(const std::string& strText) {
    // Standard output is flushed first so earlier lines appear before the error when both share a
    // terminal.
    std::fflush(m_pOut);
    std::fprintf(m_pErr, "tesk-update: %s\n", strText.c_str());
    return EXIT_FAILED;
}

// A failure the dialog reports in a message box, with the box's title.
int CUpdateRun::Message(int nStringId) {
    return Message(LoadBuildString(m_pBuild->family, nStringId));
}

int CUpdateRun::Message(const std::string& strText) {
    std::fflush(m_pOut);
    // The box's title is the build's error string, giving "title: text".
    std::fprintf(m_pErr, "%s: %s\n", LoadBuildString(m_pBuild->family, IDS_ERROR), strText.c_str());
    return EXIT_FAILED;
}

int CUpdateRun::Interrupted() {
    std::fflush(m_pOut);
    std::fprintf(m_pErr, "tesk-update: interrupted\n");
    return EXIT_INTERRUPTED;
}

} // namespace

int ListDevices(std::FILE* pOut) {
    CMidiIn midiIn;
    CMidiOut midiOut;
    const std::pair<const char*, std::vector<std::string>> lists[] = {
        {"MIDI IN", DeviceNames(midiIn)}, {"MIDI OUT", DeviceNames(midiOut)}};
    for (const auto& list : lists) {
        std::fprintf(pOut, "%s:\n", list.first);
        if (list.second.empty())
            std::fprintf(pOut, "  (none)\n");
        for (const std::string& strName : list.second)
            std::fprintf(pOut, "  %s\n", strName.c_str());
    }
    // Output device paths are listed by index, in the same order as the names above.
    const std::vector<std::string>& outs = lists[1].second;
    if (!outs.empty())
        std::fprintf(pOut, "MIDI OUT paths:\n");
    for (size_t i = 0; i < outs.size(); ++i)
        std::fprintf(pOut, "  %s: %s\n", outs[i].c_str(),
                     midiOut.PlannedPathText(static_cast<int>(i)).c_str());
    // Listing counts as success, status 0.
    return EXIT_UPDATED;
}

int RunUpdate(const CUpdateOptions& options, CInterruptWatch& interrupt, int fdIn, std::FILE* pOut,
              std::FILE* pErr, double dClockFactor) {
    CUpdateRun run(options, interrupt, fdIn, pOut, pErr, dClockFactor);
    return run.Run();
}
