#pragma once

#include "builds/build_config.h"
#include "builds/image_source.h"
#include "engine/clock.h"
#include "engine/update_engine.h"
#include "engine/update_view.h"
#include "midi/dxm_timer.h"
#include "midi/midi_in.h"
#include "midi/midi_out.h"

#include <QDialog>
#include <QIcon>
#include <condition_variable>
#include <functional>
#include <mutex>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The updater's main dialog: the two port lists, Execute, Exit, Rescan
// Device, the step counter, the status line and the progress bar. It owns the
// ports, the poll timer and the update engine, and shows what the engine's
// worker reports.
class CQ9UpdatorDlg : public QDialog, public IUpdateView {
    Q_OBJECT
public:
    CQ9UpdatorDlg(const BuildConfig& build, int nInstance, const IImageSource& images,
                  CClock& clock, QWidget* pParent = nullptr);
    ~CQ9UpdatorDlg() override;

    void OnBnClickedOk();
    void OnBnClickedRescan();
    void RescanPorts();

    // IUpdateView: callable from the worker thread.
    void SetStepText(const std::string& strText) override;
    void SetStatusText(const std::string& strText) override;
    void SetProgressRange(int nLower, int nUpper) override;
    void SetProgressPos(int nPos) override;
    void EnableDeviceControls(bool bEnable) override;
    void EnableExecute(bool bEnable) override;
    int MidiInSelection() const override;
    int MidiOutSelection() const override;
    void ShowMessage(const std::string& strTitle, const std::string& strText) override;

    void done(int nResult) override;

private:
    void CreateControls();
    void OnInitDialog();
    void OnAbout();
    void OnDestroy();
    // Runs task on the GUI thread and returns when it has run, or at once
    // when the dialog is closing: the GUI thread is then joining the worker.
    void RunOnGuiThread(const std::function<void()>& task);
    static void OnPollTimer(void* pDialog);

    const BuildConfig& m_build;
    const int m_nInstance;
    CMidiIn m_midiIn;
    CMidiOut m_midiOut;
    CUpdateEngine m_engine;
    CDxMTimer m_timer;
    QIcon m_icon;

    std::mutex m_guiMutex;
    std::condition_variable m_guiDone;
    bool m_bClosing = false;

    QPushButton* m_pExecute;
    QPushButton* m_pExit;
    QComboBox* m_pMidiInList;
    QComboBox* m_pMidiOutList;
    QProgressBar* m_pProgress;
    QLineEdit* m_pStatus;
    QPushButton* m_pRescan;
    QLabel* m_pPicture;
    QLineEdit* m_pStep;
};
