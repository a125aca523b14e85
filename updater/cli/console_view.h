#pragma once

#include "builds/build_config.h"
#include "engine/update_view.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

// "3/9 Data transmit 1048576 / 2912256  64.0 KiB/s  0:29 left": the step,
// the bytes sent of the step's image, the rate since the step began and the
// time left at that rate (left out until a rate is known). pszWhat names the
// pass: the transmit, or the read-back that verifies it.
std::string ProgressLine(const std::string& strStep, int64_t nDone, int64_t nTotal, double dSeconds,
                         const char* pszWhat = "Data transmit");

// The dialog on a terminal: the step and status go to one progress line that
// is redrawn in place on a terminal, and to a few plain lines otherwise; the
// engine's message boxes become "Error: text" lines on the error stream.
class CConsoleView : public IUpdateView {
public:
    // seconds: a steady time in seconds, for the rate.
    CConsoleView(BuildFamily family, std::FILE* pOut, std::FILE* pErr, bool bTerminal, int nMidiIn,
                 int nMidiOut, std::function<double()> seconds);

    void SetStepText(const std::string& strText) override;
    void SetStatusText(const std::string& strText) override;
    void SetProgressRange(int nLower, int nUpper) override;
    void SetProgressPos(int nPos) override;
    void EnableDeviceControls(bool) override {}
    void EnableExecute(bool) override {}
    int MidiInSelection() const override { return m_nMidiIn; }
    int MidiOutSelection() const override { return m_nMidiOut; }
    void ShowMessage(const std::string& strTitle, const std::string& strText) override;

    // Ends a progress line still open on the terminal.
    void EndLine();
    // The status line read "Version update completed." when the update ended.
    bool Completed() const;
    bool MessageShown() const;

private:
    bool Transmitting() const;
    bool ReadingBack() const;
    void ShowProgress();
    void PrintLine(const std::string& strLine);

    const std::string m_strCompleted;
    const std::string m_strWaiting;
    const std::string m_strReadingBack;
    // The transmit status up to its first number.
    const std::string m_strTransmit;
    std::FILE* m_pOut;
    std::FILE* m_pErr;
    const bool m_bTerminal;
    const int m_nMidiIn;
    const int m_nMidiOut;
    const std::function<double()> m_seconds;

    mutable std::mutex m_mutex;
    std::string m_strStep;
    std::string m_strStatus;
    std::string m_strPrinted;
    int m_nTotal = 0;
    int m_nPos = 0;
    double m_dStepStart = 0;
    int m_nQuarterShown = 0;
    bool m_bLineOpen = false;
    bool m_bMessageShown = false;
};
