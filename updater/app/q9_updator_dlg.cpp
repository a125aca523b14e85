#include "q9_updator_dlg.h"

#include "about_dlg.h"
#include "device_names.h"
#include "dialog_units.h"
#include "instance_lock.h"
#include "updater_icon.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

QComboBox* DeviceList(QWidget* pParent, const char* pszName) {
    auto* pList = new QComboBox(pParent);
    pList->setObjectName(pszName);
    pList->setMaxVisibleItems(10);
    return pList;
}

QLineEdit* ReadOnlyEdit(QWidget* pParent, const char* pszName) {
    auto* pEdit = new QLineEdit(pParent);
    pEdit->setObjectName(pszName);
    pEdit->setReadOnly(true);
    return pEdit;
}

// Fills a list with the device names and selects the last wanted one.
template <class TPort>
void FillList(QComboBox& list, TPort& port, const std::vector<std::string>& wanted) {
    list.clear();
    std::vector<std::string> names;
    const int nCount = port.DeviceCount();
    for (int i = 0; i < nCount; ++i) {
        names.push_back(port.DeviceName(i));
        list.addItem(QString::fromStdString(names.back()));
    }
    list.setCurrentIndex(ChooseDevice(names, wanted));
}

} // namespace

CQ9UpdatorDlg::CQ9UpdatorDlg(const CDialogConfig& config, int nInstance, QWidget* pParent)
    : QDialog(pParent), m_config(config), m_nInstance(nInstance), m_icon(UpdaterIcon()) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont dialogFont = font();
    dialogFont.setPointSize(9);
    setFont(dialogFont);
    CreateControls();
    OnInitDialog();
}

CQ9UpdatorDlg::~CQ9UpdatorDlg() {
    OnDestroy();
}

void CQ9UpdatorDlg::CreateControls() {
    const CDialogUnits units(*this);
    setFixedSize(units.Size(239, 161));

    // Created in the order of the dialog's controls, which is the tab order.
    m_pExecute = new QPushButton(tr("Execute"), this);
    m_pExecute->setObjectName("execute");
    m_pExecute->setDefault(true);
    m_pExecute->setGeometry(units.Rect(119, 138, 50, 16));

    m_pExit = new QPushButton(tr("Exit"), this);
    m_pExit->setObjectName("exit");
    m_pExit->setAutoDefault(false);
    m_pExit->setGeometry(units.Rect(182, 138, 50, 16));
    connect(m_pExit, &QPushButton::clicked, this, &QDialog::reject);

    auto* pInLabel = new QLabel(tr("MIDI IN"), this);
    pInLabel->setGeometry(units.Rect(7, 7, 225, 8));
    auto* pOutLabel = new QLabel(tr("MIDI OUT"), this);
    pOutLabel->setGeometry(units.Rect(7, 37, 225, 8));

    m_pMidiInList = DeviceList(this, "midiInList");
    m_pMidiInList->setGeometry(units.Rect(7, 15, 225, 14));
    m_pMidiOutList = DeviceList(this, "midiOutList");
    m_pMidiOutList->setGeometry(units.Rect(7, 45, 225, 14));

    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName("progress");
    m_pProgress->setTextVisible(false);
    m_pProgress->setGeometry(units.Rect(7, 107, 225, 14));

    m_pStatus = ReadOnlyEdit(this, "status");
    m_pStatus->setGeometry(units.Rect(12, 91, 220, 12));

    m_pRescan = new QPushButton(tr("Rescan Device"), this);
    m_pRescan->setObjectName("rescan");
    m_pRescan->setAutoDefault(false);
    m_pRescan->setGeometry(units.Rect(145, 65, 87, 16));
    connect(m_pRescan, &QPushButton::clicked, this, &CQ9UpdatorDlg::OnBnClickedRescan);

    m_pPicture = new QLabel(this);
    m_pPicture->setObjectName("picture");
    m_pPicture->setGeometry(units.Rect(7, 134, 20, 20));

    m_pStep = ReadOnlyEdit(this, "step");
    m_pStep->setGeometry(units.Rect(12, 78, 29, 12));
}

void CQ9UpdatorDlg::OnInitDialog() {
    if (!m_config.strAboutItem.isEmpty()) {
        auto* pSeparator = new QAction(this);
        pSeparator->setSeparator(true);
        auto* pAbout = new QAction(m_config.strAboutItem, this);
        pAbout->setObjectName("aboutAction");
        connect(pAbout, &QAction::triggered, this, &CQ9UpdatorDlg::OnAbout);
        addAction(pSeparator);
        addAction(pAbout);
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    setWindowIcon(m_icon);
    RescanPorts();
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    setWindowTitle(
        QString::fromStdString(InstanceTitle(m_config.strTitle.toStdString(), m_nInstance)));
    m_pExecute->setFocus();
}

void CQ9UpdatorDlg::OnAbout() {
    CAboutDlg about(this, m_config.strAboutCaption, m_config.strTitle, m_config.nAboutOkTop);
    about.exec();
}

void CQ9UpdatorDlg::RescanPorts() {
    const std::vector<std::string> wanted = WantedDeviceNames(m_config.strDeviceName, m_nInstance);
    FillList(*m_pMidiOutList, m_midiOut, wanted);
    FillList(*m_pMidiInList, m_midiIn, wanted);
}

void CQ9UpdatorDlg::OnBnClickedRescan() {
    RescanPorts();
    EnableExecute(true);
}

void CQ9UpdatorDlg::EnableExecute(bool bEnable) {
    m_pExecute->setEnabled(bEnable);
}

void CQ9UpdatorDlg::OnDestroy() {
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    m_midiOut.Close();
    m_midiIn.CloseIfOpen();
}
