#pragma once

#include "builds/build_config.h"
#include "builds/image_source.h"
#include "engine/clock.h"
#include "engine/update_view.h"
#include "ports/midi_ports.h"
#include "protocol/device_protocol.h"
#include "testlog/test_log.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// One firmware update of a connected pedal: identity, begin update, the
// build's erase and write steps, end update. The dialog owns one engine; the
// Execute handler starts a worker thread, the poll timer calls PollReplies().
class CUpdateEngine {
public:
    CUpdateEngine(const BuildConfig& build, IUpdateView& view, IMidiIn& midiIn, IMidiOut& midiOut,
                  const IImageSource& images, CClock& clock, CTestLog testLog = CTestLog());
    // Aborts a running update and waits for its worker.
    ~CUpdateEngine();
    CUpdateEngine(const CUpdateEngine&) = delete;
    CUpdateEngine& operator=(const CUpdateEngine&) = delete;

    // Execute (UI thread): checks, opens both ports, starts the worker.
    void OnBnClickedOk();
    // Closing the dialog: Abort(), then JoinWorker().
    void OnDestroy();
    // Closes both ports and ends any wait of the worker with status 255; the
    // worker then ends without a message and without touching the controls.
    void Abort();
    // Waits until the worker of the last update has returned.
    void JoinWorker();
    // Poll timer thread.
    void PollReplies();

    bool IsBusy() const { return m_busy != 0; }
    // Q builds: read every written region back before end update, also when
    // no reply came out of step. Set before Execute.
    void SetVerify(bool bVerify) { m_bVerify = bVerify; }
    // Q builds: read the file-system region into save() before anything is
    // erased; with bOnly nothing else is done and the pedal stays in update
    // mode. save() runs on the worker; false stops the update. Set before
    // Execute.
    using BackupSink = std::function<bool(const std::vector<uint8_t>&)>;
    void SetBackup(BackupSink save, bool bOnly) {
        m_saveBackup = std::move(save);
        m_bBackupOnly = bOnly;
    }

private:
    static constexpr int NO_TEST_LOG = -1;

    // The worker's exit code, which nothing reads: 0 after "Version update
    // completed.", -1 otherwise.
    int UpdateThreadProc();
    int WaitBeginUpdate();
    int RunSteps();
    int EraseRegion(uint32_t nAddress, uint32_t nSize);
    int WriteImage(uint32_t nAddress, uint32_t nSize, int nResourceId);
    // The end of the steps for an update whose replies may be out of step:
    // 0 to end the update, -1 when it has failed or was aborted. bVerify:
    // read back even when no reply came out of step.
    int ProveUpdate(bool bVerify);
    int VerifyWritten();
    int ReadChunk(uint32_t nAddress, uint32_t nCount);
    int BackUpFileSystem();
    // False once the update is aborted.
    bool QuietLine();
    bool InDoubt();
    void LogSurplus();
    int FailVerify(uint32_t nAddress);
    int FailOutOfStep();
    // Writes the test log entry (unless NO_TEST_LOG), shows the error and
    // gives the controls back; returns -1 for the failed step.
    int Fail(int nStringId, int nTestLogIndex = NO_TEST_LOG);
    void EnableControls();
    void EndSucceeded();

    bool BootRegionUnchanged();
    int WaitReply(int nMilliseconds);
    void ShowError(int nStringId);
    void ShowError(const std::string& strText);
    void WriteTestLog(int nIndex);
    void WriteTestLogText(const std::string& strText);
    std::string Text(int nStringId) const;

    const BuildConfig& m_build;
    IUpdateView& m_view;
    IMidiIn& m_midiIn;
    const IImageSource& m_images;
    CClock& m_clock;
    CTestLog m_testLog;
    CDeviceProtocol m_protocol;

    std::atomic<int> m_busy{0};
    std::atomic<bool> m_bAborted{false};
    // Surplus replies counted when the update's begin was sent, and whether
    // the boot region was left as it was.
    int m_nSurplusAtBegin = 0;
    bool m_bBootRegionKept = false;
    bool m_bVerify = false;
    BackupSink m_saveBackup;
    bool m_bBackupOnly = false;
    // The image of the running write step.
    CImageData m_image;
    std::thread m_worker;
};
