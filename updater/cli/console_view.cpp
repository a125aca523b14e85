/*
 * Turns the engine's view calls into console output: step and status texts become plain lines, and
 * during a transmit or read-back the progress positions become a rate-and-time line, redrawn in
 * place on a terminal or printed at each quarter otherwise. Every public call takes the mutex and
 * the private helpers run under it. m_bLineOpen marks an unfinished terminal line that any other
 * output ends first, and m_strPrinted holds the last whole line so repeats are skipped.
 */
#include "cli/console_view.h"

#include "builds/string_table.h"

#include <cinttypes>

namespace {

std::string Duration(double dSeconds) {
    // Rounds to the nearest second: 89.6 shows as "1:30" and 3725.4 as "1:02:05".
    const int64_t nSeconds = static_cast<int64_t>(dSeconds + 0.5);
    char szText[32];
    if (nSeconds >= 3600)
        std::snprintf(szText, sizeof szText, "%" PRId64 ":%02d:%02d", nSeconds / 3600,
                      int(nSeconds / 60 % 60), int(nSeconds % 60));
    else
        std::snprintf(szText, sizeof szText, "%d:%02d", int(nSeconds / 60), int(nSeconds % 60));
    return szText;
}

std::string TransmitPrefix(BuildFamily family) {
    const std::string strFormat = LoadBuildString(family, IDS_DATA_TRANSMIT);
    // The format up to its first '%'; with no '%', find gives npos and the whole text is kept.
    return strFormat.substr(0, strFormat.find('%'));
}

} // namespace

std::string ProgressLine(const std::string& strStep, int64_t nDone, int64_t nTotal, double dSeconds,
                         const char* pszWhat) {
    char szText[128];
    std::snprintf(szText, sizeof szText, " %s %" PRId64 " / %" PRId64, pszWhat, nDone, nTotal);
    std::string strLine = strStep + szText;
    // Without a sent byte or elapsed time, or with a position past the total, no rate is known, so
    // only the counts are shown.
    if (nDone <= 0 || dSeconds <= 0 || nDone > nTotal)
        return strLine;
    // 1048576 bytes in 16 s give 65536 per second, shown as "64.0 KiB/s"; of a 2097152 total, the
    // rest takes 16 s, giving "0:16 left".
    const double dRate = nDone / dSeconds;
    std::snprintf(szText, sizeof szText, "  %.1f KiB/s  ", dRate / 1024);
    return strLine + szText + Duration((nTotal - nDone) / dRate) + " left";
}

CConsoleView::CConsoleView(BuildFamily family, std::FILE* pOut, std::FILE* pErr, bool bTerminal,
                           int nMidiIn, int nMidiOut, std::function<double()> seconds)
    : m_strCompleted(LoadBuildString(family, IDS_UPDATE_COMPLETED)),
      m_strWaiting(LoadBuildString(family, IDS_WAITING_FOR_PEDAL)),
      m_strReadingBack(LoadBuildString(family, IDS_READING_BACK)),
      m_strTransmit(TransmitPrefix(family)), m_pOut(pOut), m_pErr(pErr), m_bTerminal(bTerminal),
      m_nMidiIn(nMidiIn), m_nMidiOut(nMidiOut), m_seconds(std::move(seconds)) {}

void CConsoleView::SetStepText(const std::string& strText) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (strText == m_strStep)
        return;
    // The old step's status is still shown when the next step sets its range:
    // its line keeps the final figures and the new step starts without a status.
    if (m_bLineOpen) {
        std::fputc('\n', m_pOut);
        std::fflush(m_pOut);
        m_bLineOpen = false;
    }
    m_strStep = strText;
    m_strStatus.clear();
}

void CConsoleView::SetStatusText(const std::string& strText) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stored before any early return so Completed, Transmitting and ReadingBack see every status.
    m_strStatus = strText;
    // Transmit and read-back statuses show through the progress line instead.
    if (Transmitting() || ReadingBack() || strText.empty())
        return;
    // An erase sent again shows the same text: one line for it.
    std::string strLine = strText == m_strCompleted ? strText : m_strStep + " " + strText;
    // That wait has no limit: the user learns how to end it.
    if (strText == m_strWaiting)
        strLine += " Ctrl+C stops the update.";
    if (strLine != m_strPrinted)
        PrintLine(strLine);
}

void CConsoleView::SetProgressRange(int nLower, int nUpper) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The quarter count and the rate's start time restart with each range.
    m_nTotal = nUpper - nLower;
    m_nPos = 0;
    m_nQuarterShown = 0;
    m_dStepStart = m_seconds();
}

void CConsoleView::SetProgressPos(int nPos) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nPos = nPos;
    if (Transmitting() || ReadingBack())
        ShowProgress();
}

void CConsoleView::ShowMessage(const std::string& strTitle, const std::string& strText) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bMessageShown = true;
    if (m_bLineOpen) {
        std::fputc('\n', m_pOut);
        m_bLineOpen = false;
    }
    // Flushed first so the two streams keep their order on a shared terminal.
    std::fflush(m_pOut);
    std::fprintf(m_pErr, "%s: %s\n", strTitle.c_str(), strText.c_str());
    std::fflush(m_pErr);
}

void CConsoleView::EndLine() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bLineOpen)
        std::fputc('\n', m_pOut);
    m_bLineOpen = false;
    std::fflush(m_pOut);
}

bool CConsoleView::Completed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strStatus == m_strCompleted;
}

bool CConsoleView::MessageShown() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bMessageShown;
}

bool CConsoleView::Transmitting() const {
    return m_strStatus.compare(0, m_strTransmit.size(), m_strTransmit) == 0;
}

bool CConsoleView::ReadingBack() const {
    return m_strStatus == m_strReadingBack;
}

// On a terminal every acknowledged block redraws the line; elsewhere a line
// at each quarter of the image keeps logs short.
void CConsoleView::ShowProgress() {
    const std::string strLine =
        ProgressLine(m_strStep, m_nPos, m_nTotal, m_seconds() - m_dStepStart,
                     ReadingBack() ? "Reading back" : "Data transmit");
    if (m_bTerminal) {
        // The carriage return goes back to the line's start, and the escape sequence erases the
        // rest of a longer earlier drawing.
        std::fprintf(m_pOut, "\r%s\033[K", strLine.c_str());
        std::fflush(m_pOut);
        m_bLineOpen = true;
        // Cleared so that a status equal to the last plain line prints again after this one.
        m_strPrinted.clear();
        return;
    }
    // Position 1500 of 4000 gives quarter 1, and the 64-bit product cannot overflow int. A zero
    // total counts as finished.
    const int nQuarter = m_nTotal > 0 ? int(int64_t(m_nPos) * 4 / m_nTotal) : 4;
    if (nQuarter > m_nQuarterShown) {
        m_nQuarterShown = nQuarter;
        PrintLine(strLine);
    }
}

void CConsoleView::PrintLine(const std::string& strLine) {
    if (m_bLineOpen)
        std::fputc('\n', m_pOut);
    m_bLineOpen = false;
    std::fprintf(m_pOut, "%s\n", strLine.c_str());
    std::fflush(m_pOut);
    m_strPrinted = strLine;
}
