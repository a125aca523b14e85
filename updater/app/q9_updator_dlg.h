#pragma once

#include "dxm_timer.h"
#include "midi_in.h"
#include "midi_out.h"

#include <QDialog>
#include <QIcon>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// What the main dialog shows of its build.
struct CDialogConfig {
    QString strTitle;
    QString strAboutCaption;
    // Text of the About item; empty leaves the item out.
    QString strAboutItem;
    std::string strDeviceName;
    int nAboutOkTop = 7;
};

// The updater's main dialog: the two port lists, Execute, Exit, Rescan
// Device, the step counter, the status line and the progress bar.
class CQ9UpdatorDlg : public QDialog {
    Q_OBJECT
public:
    CQ9UpdatorDlg(const CDialogConfig& config, int nInstance, QWidget* pParent = nullptr);
    ~CQ9UpdatorDlg() override;

    void RescanPorts();
    void EnableExecute(bool bEnable);

protected:
    void OnInitDialog();
    void OnAbout();
    void OnBnClickedRescan();
    void OnDestroy();

    const CDialogConfig m_config;
    const int m_nInstance;
    CMidiIn m_midiIn;
    CMidiOut m_midiOut;
    CDxMTimer m_timer;
    QIcon m_icon;

    QPushButton* m_pExecute;
    QPushButton* m_pExit;
    QComboBox* m_pMidiInList;
    QComboBox* m_pMidiOutList;
    QProgressBar* m_pProgress;
    QLineEdit* m_pStatus;
    QPushButton* m_pRescan;
    QLabel* m_pPicture;
    QLineEdit* m_pStep;

private:
    void CreateControls();
    bool m_bDestroyed = false;
};
