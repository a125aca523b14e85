#include "engine/update_engine.h"

#include "builds/string_table.h"
#include "engine/image_check.h"
#include "protocol/sysex_messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int REPLY_WAIT_MS = 30000;
constexpr int WRITE_WAIT_MS = 1000;
// How long the pedal may stay quiet while an answer it owes is still to come.
constexpr int REPLY_SETTLE_MS = WRITE_WAIT_MS;
// How long the line must stay quiet before the replies are trusted to be
// all in.
constexpr int QUIET_LINE_MS = WRITE_WAIT_MS;
// After this the PX builds tell that they wait for the pedal's begin update.
constexpr int BEGIN_UPDATE_HINT_MS = 5000;
// What one read asks for when the written regions are read back.
constexpr uint32_t READ_CHUNK = 4096;
constexpr int BEFORE_STEPS_SLEEP_MS = 500;
constexpr int RETRY_SLEEP_MS = 100;
constexpr int ERASE_ERROR_LIMIT = 6;
constexpr int ERASE_PROGRESS_END = 10;
// WaitReply's result when no reply came in time; statuses are 0..255.
constexpr int WAIT_TIMED_OUT = -1;
// ReadChunk's result when the pedal answered the read with a status instead.
constexpr int READ_REFUSED = -2;

__attribute__((format(printf, 1, 2))) std::string Format(const char* pszFormat, ...) {
    char text[256];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(text, sizeof text, pszFormat, args);
    va_end(args);
    return text;
}

} // namespace

CUpdateEngine::CUpdateEngine(const BuildConfig& build, IUpdateView& view, IMidiIn& midiIn,
                             IMidiOut& midiOut, const IImageSource& images, CClock& clock,
                             CTestLog testLog)
    : m_build(build), m_view(view), m_midiIn(midiIn), m_images(images), m_clock(clock),
      m_testLog(std::move(testLog)), m_protocol(midiIn, midiOut, build.bBootRegionCheck) {}

CUpdateEngine::~CUpdateEngine() {
    if (m_worker.joinable())
        OnDestroy();
}

void CUpdateEngine::OnBnClickedOk() {
    if (m_busy) {
        ShowError(IDS_IN_PROGRESS);
        return;
    }
    // The last worker cleared m_busy as its final step; it is returning.
    JoinWorker();
    const std::string strDamaged = DamagedImageText(m_build, m_images);
    if (!strDamaged.empty()) {
        ShowError(strDamaged);
        return;
    }
    if (!m_protocol.OpenOutput(m_view.MidiOutSelection())) {
        WriteTestLog(TESTLOG_MIDI_OUT_ERROR);
        ShowError(IDS_MIDI_OUT_ERROR);
        return;
    }
    m_midiIn.CloseIfOpen();
    m_midiIn.SetDevice(m_view.MidiInSelection());
    if (!m_midiIn.Open()) {
        WriteTestLog(TESTLOG_MIDI_OUT_ERROR);
        ShowError(IDS_MIDI_IN_ERROR);
        return;
    }
    m_view.EnableDeviceControls(false);
    m_busy = 1;
    m_protocol.m_replyEvent.Reset();
    m_worker = std::thread(&CUpdateEngine::UpdateThreadProc, this);
}

void CUpdateEngine::OnDestroy() {
    Abort();
    JoinWorker();
}

void CUpdateEngine::Abort() {
    // Set first: a reply still queued may overwrite status 255 before the
    // worker reads it, and the abort must win.
    m_bAborted = true;
    m_protocol.CloseOutput();
    m_midiIn.CloseIfOpen();
    m_protocol.m_replyStatus = STATUS_ABORTED;
    m_protocol.m_replyEvent.Set();
}

void CUpdateEngine::JoinWorker() {
    if (m_worker.joinable())
        m_worker.join();
}

void CUpdateEngine::PollReplies() {
    m_protocol.PollReplies();
}

int CUpdateEngine::UpdateThreadProc() {
    m_view.SetStepText(Format("0/%d", m_build.nSteps));

    if (m_protocol.SendIdentityRequest() != 0) {
        // Closing the dialog closed the port under the send: end silently.
        if (m_bAborted)
            return -1;
        if (m_build.bStopOnIdentitySendFailure)
            return Fail(IDS_MIDI_OUT_ERROR, TESTLOG_MIDI_OUT_ERROR);
        WriteTestLog(TESTLOG_MIDI_OUT_ERROR);
        ShowError(IDS_MIDI_OUT_ERROR);
    }
    int nStatus = WaitReply(REPLY_WAIT_MS);
    if (nStatus == WAIT_TIMED_OUT)
        return Fail(IDS_TIME_OUT_1, TESTLOG_MIDI_OUT_ERROR);
    if (nStatus == STATUS_ABORTED)
        return -1;
    if (nStatus == STATUS_OK)
        m_protocol.m_deviceModel = m_protocol.m_replyModel.load();
    if (nStatus != STATUS_OK || !IsAcceptedModel(m_build, m_protocol.m_deviceModel))
        return Fail(IDS_ILLEGAL_DEVICE, TESTLOG_ILLEGAL_DEVICE);

    m_nSurplusAtBegin = m_protocol.SurplusReplies();
    m_protocol.SendBeginUpdate();
    m_view.SetStatusText(Text(IDS_ERASING));
    nStatus = WaitBeginUpdate();
    if (nStatus == WAIT_TIMED_OUT)
        return Fail(IDS_TIME_OUT_1);
    if (nStatus == STATUS_ABORTED)
        return -1;
    m_view.SetStatusText(std::string());
    if (nStatus == STATUS_NOT_UPDATE_MODE)
        return Fail(IDS_UPDATE_MODE, TESTLOG_UPDATE_MODE);
    if (nStatus != STATUS_OK)
        return Fail(IDS_TRANSFER_ERROR);

    m_clock.Sleep(BEFORE_STEPS_SLEEP_MS);
    if (m_saveBackup && m_build.bBootRegionCheck) {
        if (BackUpFileSystem() != 0)
            return -1;
        if (m_bBackupOnly) {
            m_view.SetStatusText(Text(IDS_BACKUP_WRITTEN));
            EnableControls();
            return 0;
        }
    }
    if (RunSteps() != 0 || ProveUpdate(m_bVerify) != 0)
        return -1;

    m_protocol.SendEndUpdate();
    nStatus = WaitReply(REPLY_WAIT_MS);
    if (nStatus == WAIT_TIMED_OUT)
        return Fail(IDS_TRANSFER_ERROR);
    if (nStatus == STATUS_ABORTED)
        return -1;
    // The reply taken for the end may have been a block's, late.
    if (ProveUpdate(false) != 0)
        return -1;
    // Whatever status the pedal gives its end of update, the update is done.
    m_view.SetStatusText(Text(IDS_UPDATE_COMPLETED));
    EndSucceeded();
    return 0;
}

// The PX pedals may take their time to enter their update mode: the wait has
// no limit, but the user learns what it waits for.
int CUpdateEngine::WaitBeginUpdate() {
    if (m_build.nBeginUpdateWaitMs != WAIT_FOREVER)
        return WaitReply(m_build.nBeginUpdateWaitMs);
    const int nStatus = WaitReply(BEGIN_UPDATE_HINT_MS);
    if (nStatus != WAIT_TIMED_OUT)
        return nStatus;
    m_view.SetStatusText(Text(IDS_WAITING_FOR_PEDAL));
    return WaitReply(WAIT_FOREVER);
}

int CUpdateEngine::RunSteps() {
    bool bSkipBootRegion = false;
    if (m_build.bBootRegionCheck) {
        bool bTouchesBoot = false;
        for (int i = 0; i < m_build.nSteps; ++i)
            bTouchesBoot = bTouchesBoot || m_build.pSteps[i].nAddress == 0;
        if (bTouchesBoot) {
            m_protocol.ResetReadBack();
            m_protocol.SendRead(BOOT_VERSION_OFFSET, BOOT_VERSION_SIZE);
            int nStatus = WaitReply(REPLY_WAIT_MS);
            if (nStatus != STATUS_OK) {
                if (nStatus != STATUS_ABORTED)
                    EnableControls();
                return -1;
            }
            bSkipBootRegion = BootRegionUnchanged();
        }
    }
    m_bBootRegionKept = bSkipBootRegion;

    for (int i = 0; i < m_build.nSteps; ++i) {
        const UpdateStep& step = m_build.pSteps[i];
        m_view.SetStepText(Format("%d/%d", i + 1, m_build.nSteps));
        if (bSkipBootRegion && step.nAddress == 0)
            continue;
        int nResult = 0;
        if (step.nKind == STEP_ERASE)
            nResult = EraseRegion(step.nAddress, step.nSize);
        else if (step.nKind == STEP_WRITE)
            nResult = WriteImage(step.nAddress, step.nSize, step.nResourceId);
        if (nResult != 0)
            return -1;
    }
    return 0;
}

// A reply shorter than four bytes counts as a changed boot region, so the
// boot image is written rather than trusted.
bool CUpdateEngine::BootRegionUnchanged() {
    CImageData boot;
    if (!m_images.FindImage("BIN", BOOT_IMAGE_ID, boot))
        return false;
    return m_protocol.ReadBackCount() >= BOOT_VERSION_SIZE &&
           std::memcmp(m_protocol.ReadBackData(), boot.pData + BOOT_VERSION_OFFSET,
                       BOOT_VERSION_SIZE) == 0;
}

int CUpdateEngine::EraseRegion(uint32_t nAddress, uint32_t nSize) {
    m_view.SetProgressRange(0, ERASE_PROGRESS_END);
    int nErrors = 0;
    for (;;) {
        m_protocol.SendErase(nAddress, nSize);
        m_view.SetProgressPos(1);
        m_view.SetStatusText(Text(IDS_ERASING));
        int nStatus = WaitReply(REPLY_WAIT_MS);
        if (nStatus == WAIT_TIMED_OUT)
            return Fail(IDS_TIME_OUT_3, TESTLOG_ERASE_TIME_OUT);
        if (nStatus == STATUS_OK) {
            m_view.SetProgressPos(ERASE_PROGRESS_END);
            return 0;
        }
        if (nStatus == STATUS_ABORTED)
            return -1;
        if (nErrors == ERASE_ERROR_LIMIT)
            return Fail(IDS_TRANSFER_ERROR, TESTLOG_ERASE_TIME_OUT);
        ++nErrors;
        m_clock.Sleep(RETRY_SLEEP_MS);
    }
}

int CUpdateEngine::WriteImage(uint32_t nAddress, uint32_t nSize, int nResourceId) {
    m_images.FindImage("BIN", nResourceId, m_image);
    const uint32_t nTotal = nSize != 0 ? nSize : static_cast<uint32_t>(m_image.nSize);
    m_view.SetProgressRange(0, static_cast<int>(nTotal));
    uint32_t nOffset = 0;
    uint32_t nBlock = m_build.nWriteBlock;
    int nFailures = 0;
    for (;;) {
        // The last block of an image carries what remains.
        if (nOffset + nBlock > nTotal)
            nBlock = nTotal - nOffset;
        m_protocol.SendWrite(nAddress + nOffset, m_image.pData + nOffset, nBlock);
        m_view.SetStatusText(Format(Text(IDS_DATA_TRANSMIT).c_str(), static_cast<int>(nOffset),
                                    static_cast<int>(nTotal)));
        int nStatus = WaitReply(WRITE_WAIT_MS);
        if (nStatus == STATUS_OK) {
            nFailures = 0;
            nOffset += nBlock;
            m_view.SetProgressPos(static_cast<int>(nOffset));
            if (nOffset >= nTotal)
                return 0;
            continue;
        }
        if (nStatus == STATUS_ABORTED)
            return -1;
        if (nStatus == WAIT_TIMED_OUT) {
            if (nFailures == m_build.nResendLimit)
                return Fail(IDS_TIME_OUT_2, TESTLOG_WRITE_TIME_OUT);
        } else {
            if (nStatus == STATUS_CRC_ERROR)
                WriteTestLog(TESTLOG_CRC_ERROR);
            else if (nStatus == STATUS_FLASH_WRITE_ERROR)
                WriteTestLog(TESTLOG_FLASH_WRITE_ERROR);
            if (nFailures == m_build.nResendLimit)
                return Fail(IDS_TRANSFER_ERROR);
        }
        ++nFailures;
        m_clock.Sleep(RETRY_SLEEP_MS);
    }
}

// Before end update and after its reply the line must fall quiet, so that an
// answer still on its way shows up, as surplus. Any surplus since begin update
// means that some reply may have stood for another message's: the Q builds
// read the written regions back, the PX builds, which cannot read, give up
// without ending the update. A proven flash is not read again for surplus
// that came before the proof. Asked to verify, a Q build reads back anyway.
int CUpdateEngine::ProveUpdate(bool bVerify) {
    // The read-back proves the flash whatever came late, and ends on a quiet
    // line of its own.
    const bool bReadBack = bVerify && m_build.bBootRegionCheck;
    if (!bReadBack && !QuietLine())
        return -1;
    if (!InDoubt() && !bReadBack)
        return 0;
    if (!m_build.bBootRegionCheck)
        return FailOutOfStep();
    if (VerifyWritten() != 0)
        return -1;
    m_nSurplusAtBegin = m_protocol.SurplusReplies();
    return 0;
}

// A read reply names neither address nor request: one answered twice would
// stand for the next read. The pass counts only while no read data comes
// out of step, up to a quiet line after its last read.
int CUpdateEngine::VerifyWritten() {
    const int nStrayReads = m_protocol.SurplusReplies(ReplyKind::ReadData);
    uint32_t nAddress = 0;
    for (int i = 0; i < m_build.nSteps; ++i) {
        const UpdateStep& step = m_build.pSteps[i];
        if (step.nKind != STEP_WRITE || (m_bBootRegionKept && step.nAddress == 0))
            continue;
        CImageData image;
        m_images.FindImage("BIN", step.nResourceId, image);
        const uint32_t nTotal = step.nSize != 0 ? step.nSize : static_cast<uint32_t>(image.nSize);
        m_view.SetProgressRange(0, static_cast<int>(nTotal));
        m_view.SetStatusText(Text(IDS_READING_BACK));
        for (uint32_t nOffset = 0; nOffset < nTotal;) {
            const uint32_t nCount = std::min(READ_CHUNK, nTotal - nOffset);
            nAddress = step.nAddress + nOffset;
            const int nStatus = ReadChunk(nAddress, nCount);
            if (nStatus == STATUS_ABORTED)
                return -1;
            if (nStatus == READ_REFUSED)
                return Fail(IDS_READ_REFUSED);
            if (nStatus != STATUS_OK ||
                m_protocol.SurplusReplies(ReplyKind::ReadData) != nStrayReads)
                return FailVerify(nAddress);
            // After a resend both answers may be in: the last is the resend's.
            const uint8_t* pRead = m_protocol.ReadBackData() + m_protocol.ReadBackCount() - nCount;
            const uint8_t* pImage = image.pData + nOffset;
            const auto mismatch = std::mismatch(pImage, pImage + nCount, pRead);
            if (mismatch.first != pImage + nCount)
                return FailVerify(nAddress + static_cast<uint32_t>(mismatch.first - pImage));
            nOffset += nCount;
            m_view.SetProgressPos(static_cast<int>(nOffset));
        }
    }
    if (!QuietLine())
        return -1;
    if (m_protocol.SurplusReplies(ReplyKind::ReadData) != nStrayReads)
        return FailVerify(nAddress);
    return 0;
}

// The pedal's effects as they are, before the update erases them.
int CUpdateEngine::BackUpFileSystem() {
    uint32_t nRegion = 0;
    for (int i = 0; i < m_build.nSteps; ++i) {
        if (m_build.pSteps[i].nResourceId == m_build.nFileSystemId)
            nRegion = m_build.pSteps[i].nAddress;
    }
    std::vector<uint8_t> region;
    region.reserve(m_build.nFileSystemSize);
    m_view.SetProgressRange(0, static_cast<int>(m_build.nFileSystemSize));
    m_view.SetStatusText(Text(IDS_READING_BACK));
    for (uint32_t nOffset = 0; nOffset < m_build.nFileSystemSize;) {
        const uint32_t nCount = std::min(READ_CHUNK, m_build.nFileSystemSize - nOffset);
        const int nStatus = ReadChunk(nRegion + nOffset, nCount);
        if (nStatus == STATUS_ABORTED)
            return -1;
        if (nStatus == READ_REFUSED)
            return Fail(IDS_READ_REFUSED);
        if (nStatus != STATUS_OK)
            return FailVerify(nRegion + nOffset);
        const uint8_t* pRead = m_protocol.ReadBackData() + m_protocol.ReadBackCount() - nCount;
        region.insert(region.end(), pRead, pRead + nCount);
        nOffset += nCount;
        m_view.SetProgressPos(static_cast<int>(nOffset));
    }
    // As in the verify pass: a read answered out of step may have stood for another.
    const int nStrayReads = m_protocol.SurplusReplies(ReplyKind::ReadData);
    if (!QuietLine())
        return -1;
    if (m_protocol.SurplusReplies(ReplyKind::ReadData) != nStrayReads)
        return FailVerify(nRegion);
    if (!m_saveBackup(region))
        return Fail(IDS_BACKUP_NOT_WRITTEN);
    return 0;
}

// STATUS_OK with at least nCount bytes read, STATUS_ABORTED, READ_REFUSED when
// a status reply came instead of the data twice in a row (once may be a late
// answer to a write), or STATUS_FAILED once the chunk has failed as often as
// a block may.
int CUpdateEngine::ReadChunk(uint32_t nAddress, uint32_t nCount) {
    bool bStatusInstead = false;
    for (int nFailures = 0;; ++nFailures) {
        m_protocol.ResetReadBack();
        // Strays already in count before the read, not as its answer.
        m_protocol.PollReplies();
        const int nStatusReplies = m_protocol.SurplusReplies(ReplyKind::Status);
        m_protocol.SendRead(nAddress, nCount);
        const int nStatus = WaitReply(WRITE_WAIT_MS);
        const bool bRefused = nStatus == WAIT_TIMED_OUT &&
                              m_protocol.SurplusReplies(ReplyKind::Status) != nStatusReplies;
        if (bRefused && bStatusInstead)
            return READ_REFUSED;
        bStatusInstead = bRefused;
        if (nStatus == STATUS_ABORTED ||
            (nStatus == STATUS_OK && m_protocol.ReadBackCount() >= nCount))
            return nStatus;
        if (nFailures == m_build.nResendLimit)
            return STATUS_FAILED;
        m_clock.Sleep(RETRY_SLEEP_MS);
    }
}

// Nothing is owed: an answer still on its way arrives now, as surplus.
bool CUpdateEngine::QuietLine() {
    if (!m_bAborted)
        m_clock.Wait(m_protocol.m_replyEvent, QUIET_LINE_MS);
    LogSurplus();
    return !m_bAborted;
}

bool CUpdateEngine::InDoubt() {
    return m_protocol.SurplusReplies() != m_nSurplusAtBegin;
}

// The PX test log keeps every reply that came out of step.
void CUpdateEngine::LogSurplus() {
    for (const CDeviceProtocol::SurplusReply& reply : m_protocol.TakeSurplusReplies()) {
        switch (reply.kind) {
        case ReplyKind::Status:
            WriteTestLogText(Format("(Out of step)Status %d reply.", reply.nStatus));
            break;
        case ReplyKind::Identity:
            WriteTestLogText("(Out of step)Identity reply.");
            break;
        default:
            WriteTestLogText("(Out of step)Read data reply.");
            break;
        }
    }
}

// The update is not ended: the pedal stays in update mode for a new run.
int CUpdateEngine::FailVerify(uint32_t nAddress) {
    ShowError(Format(Text(IDS_VERIFY_FAILED).c_str(), nAddress));
    EnableControls();
    return -1;
}

int CUpdateEngine::FailOutOfStep() {
    WriteTestLogText("(Out of step)Update not completed.");
    ShowError(IDS_OUT_OF_STEP);
    EnableControls();
    return -1;
}

// The end of a failed update: the message, then the controls back.
int CUpdateEngine::Fail(int nStringId, int nTestLogIndex) {
    if (nTestLogIndex != NO_TEST_LOG)
        WriteTestLog(nTestLogIndex);
    ShowError(nStringId);
    EnableControls();
    return -1;
}

void CUpdateEngine::EnableControls() {
    m_view.EnableDeviceControls(true);
    m_busy = 0;
}

// Execute stays off until Rescan Device. m_busy is cleared last so that a new
// Execute never finds this worker still talking to the view.
void CUpdateEngine::EndSucceeded() {
    m_view.EnableDeviceControls(true);
    m_view.EnableExecute(false);
    m_busy = 0;
}

// The status of the reply to the message sent last, or WAIT_TIMED_OUT; always
// STATUS_ABORTED once the dialog is closing.
//
// A reply names no message, so a late one cannot be told apart by its bytes:
// the protocol counts instead, per kind. Every send is owed one reply, and the pedal
// answers one by one in order. A send that timed out stays owed, so after its
// resend two replies are owed for the block; the first to come (the late one)
// only lowers the count, and the block's status is the one that settles it,
// the answer to the resend. The next block is sent only after that, and
// everything that came before a send is dispatched before it goes out, where
// a reply that nothing is owed for is dropped. A late answer to block k is
// thus spent on block k and can no longer stand for block k + 1. A reply the
// pedal never sends is written off once the pedal has been quiet for a whole
// write wait after an answer to the same block, so a lost reply costs one
// wait, as before, and not the update. A reply that comes when nothing of
// its kind is owed is surplus: it puts the update in doubt (ProveUpdate).
int CUpdateEngine::WaitReply(int nMilliseconds) {
    // Each send resets the event, which may clear the signal of an abort that
    // came during the send; the abort flag, set before that signal, is not lost.
    if (m_bAborted)
        return STATUS_ABORTED;
    const bool bSignalled = m_clock.Wait(m_protocol.m_replyEvent, nMilliseconds);
    while (bSignalled && !m_bAborted && m_protocol.RepliesOwed() > 0) {
        if (!m_clock.Wait(m_protocol.m_replyEvent, REPLY_SETTLE_MS))
            m_protocol.WriteOffReplies();
    }
    LogSurplus();
    if (m_bAborted)
        return STATUS_ABORTED;
    return bSignalled ? m_protocol.m_replyStatus.load() : WAIT_TIMED_OUT;
}

void CUpdateEngine::ShowError(int nStringId) {
    ShowError(Text(nStringId));
}

void CUpdateEngine::ShowError(const std::string& strText) {
    m_view.ShowMessage(Text(IDS_ERROR), strText);
}

void CUpdateEngine::WriteTestLog(int nIndex) {
    if (m_build.bTestLog)
        m_testLog.WriteTestLog(nIndex);
}

void CUpdateEngine::WriteTestLogText(const std::string& strText) {
    if (m_build.bTestLog)
        m_testLog.WriteTestLogText(strText);
}

std::string CUpdateEngine::Text(int nStringId) const {
    return LoadBuildString(m_build.family, nStringId);
}
