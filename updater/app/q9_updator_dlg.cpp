/*
 * Builds the updater's fixed-size main dialog, fills the two port lists, starts the poll timer
 * that drives the engine's PollReplies, and carries out on the GUI thread the view calls the
 * engine's worker makes. RunOnGuiThread posts each such call as a queued task and blocks the
 * calling thread until the task has run. OnDestroy sets m_bClosing under m_guiMutex and wakes
 * those waits, so a worker is never left blocked on a GUI thread that is closing. OnDestroy can be
 * reached twice, from done() and from the destructor, and the flag makes the second call return at
 * once.
 */
#include "app/q9_updator_dlg.h"

#include "app/about_dlg.h"
#include "app/dialog_units.h"
#include "app/instance_lock.h"
#include "app/updater_icon.h"
#include "builds/string_table.h"
#include "midi/device_names.h"
#include "midi/poll_pacing.h"
#include "testlog/test_log.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

namespace {

// The object name lets the list be found by name; up to ten entries show before the list scrolls.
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
    // Clearing first keeps a rescan from appending to the old entries; names are pushed in the
    // same order as the items, so the index ChooseDevice returns for names is also the list's
    // index.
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

// m_midiIn and m_midiOut are declared before m_engine, so they are already constructed when the
// engine takes them by reference here.
CQ9UpdatorDlg::CQ9UpdatorDlg(const BuildConfig& build, int nInstance, const IImageSource& images,
                             CClock& clock, QWidget* pParent)
    : QDialog(pParent), m_build(build), m_nInstance(nInstance),
      m_engine(build, *this, m_midiIn, m_midiOut, images, clock), m_icon(UpdaterIcon()) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont dialogFont = font();
    dialogFont.setPointSize(9);
    setFont(dialogFont);
    CreateControls();
    // CreateControls must come first: OnInitDialog fills the lists, sets the progress bar and
    // focuses Execute, all of which CreateControls creates.
    OnInitDialog();
}

CQ9UpdatorDlg::~CQ9UpdatorDlg() {
    // When done() has already run OnDestroy, the m_bClosing flag makes this call return without
    // doing anything.
    OnDestroy();
}

void CQ9UpdatorDlg::CreateControls() {
    const CDialogUnits units(*this);
    setFixedSize(units.Size(239, 161));

    // Created in the order of the dialog's controls, which is the tab order.
    m_pExecute = new QPushButton(tr("Execute"), this);
    m_pExecute->setObjectName("execute");
    // Execute is the default button, so Enter triggers it; Exit and Rescan turn auto-default off
    // so that focusing them does not take the default away from Execute.
    m_pExecute->setDefault(true);
    m_pExecute->setGeometry(units.Rect(119, 138, 50, 16));

    m_pExit = new QPushButton(tr("Exit"), this);
    m_pExit->setObjectName("exit");
    m_pExit->setAutoDefault(false);
    m_pExit->setGeometry(units.Rect(182, 138, 50, 16));
    // reject goes through the overridden done(), so closing with Exit also runs OnDestroy.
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
    connect(m_pExecute, &QPushButton::clicked, this, &CQ9UpdatorDlg::OnBnClickedOk);
    connect(m_pRescan, &QPushButton::clicked, this, &CQ9UpdatorDlg::OnBnClickedRescan);

    m_pPicture = new QLabel(this);
    m_pPicture->setObjectName("picture");
    m_pPicture->setGeometry(units.Rect(7, 134, 20, 20));

    m_pStep = ReadOnlyEdit(this, "step");
    m_pStep->setGeometry(units.Rect(12, 78, 29, 12));
}

void CQ9UpdatorDlg::OnInitDialog() {
    // The About entry is added only when the family's string is non-empty (LoadBuildString gives
    // "" for an id it lacks), and it appears in the window's context menu through
    // ActionsContextMenu.
    const QString strAboutItem = LoadBuildString(m_build.family, IDS_ABOUTBOX);
    if (!strAboutItem.isEmpty()) {
        auto* pSeparator = new QAction(this);
        pSeparator->setSeparator(true);
        auto* pAbout = new QAction(strAboutItem, this);
        pAbout->setObjectName("aboutAction");
        connect(pAbout, &QAction::triggered, this, &CQ9UpdatorDlg::OnAbout);
        addAction(pSeparator);
        addAction(pAbout);
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    setWindowIcon(m_icon);
    // The lists are filled before the timer starts, so the first poll already finds ports chosen.
    RescanPorts();
    // The timer is given the static OnPollTimer and this as its argument; OnPollTimer casts that
    // argument back to the dialog.
    m_timer.Start(static_cast<unsigned int>(m_build.nPollPeriodMs), &CQ9UpdatorDlg::OnPollTimer,
                  this);
    // A reply is dispatched as soon as it is queued, not a poll period later.
    if (PollOnArrival())
        m_midiIn.SetOnMessage([this] { m_timer.Kick(); });
    // The bar starts at 0 of 0..100 until the engine sets its own range through SetProgressRange.
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    setWindowTitle(QString::fromStdString(InstanceTitle(m_build.pszTitle, m_nInstance)));
    m_pExecute->setFocus();
}

void CQ9UpdatorDlg::OnPollTimer(void* pDialog) {
    static_cast<CQ9UpdatorDlg*>(pDialog)->m_engine.PollReplies();
}

void CQ9UpdatorDlg::OnAbout() {
    CAboutDlg about(this, m_build.pszAboutCaption, m_build.pszTitle,
                    m_build.family == BuildFamily::Q ? 6 : 7);
    about.exec();
}

void CQ9UpdatorDlg::RescanPorts() {
    const std::vector<std::string> wanted = WantedDeviceNames(m_build.pszDeviceName, m_nInstance);
    FillList(*m_pMidiOutList, m_midiOut, wanted);
    FillList(*m_pMidiInList, m_midiIn, wanted);
}

void CQ9UpdatorDlg::OnBnClickedOk() {
    // Taken before the click is handled, so the path is logged only for a click made while the
    // engine was idle, not for one made during a running update.
    const bool bWasBusy = m_engine.IsBusy();
    m_engine.OnBnClickedOk();
    // Which way the messages go, or why the port did not open: the pedal's
    // fate depends on it, and a log without it cannot tell.
    if (m_build.bTestLog && !bWasBusy && !m_midiOut.PathText().empty())
        CTestLog().WriteTestLogText("MIDI OUT path: " + m_midiOut.PathText());
}

void CQ9UpdatorDlg::OnBnClickedRescan() {
    RescanPorts();
    // A rescan gives the user a fresh choice of ports, so Execute is enabled again.
    EnableExecute(true);
}

void CQ9UpdatorDlg::done(int nResult) {
    // The base class closes the dialog and ends its modal run first; OnDestroy then stops the
    // engine, the arrival callback and the timer.
    QDialog::done(nResult);
    OnDestroy();
}

// Closing ends a running update silently: the engine closes both ports and
// ends the worker's wait with status 255; the worker is joined before the
// ports and the engine go.
void CQ9UpdatorDlg::OnDestroy() {
    {
        // Checking and setting the flag under the mutex makes OnDestroy's body run once, and it
        // orders closing against RunOnGuiThread's own check of m_bClosing.
        std::lock_guard<std::mutex> lock(m_guiMutex);
        if (m_bClosing)
            return;
        m_bClosing = true;
    }
    // Wakes any worker blocked in RunOnGuiThread; its wait predicate now sees m_bClosing and
    // returns, so the engine's join below can complete.
    m_guiDone.notify_all();
    m_engine.OnDestroy();
    // After this, a message arriving on MIDI IN no longer kicks the timer, which is stopped next.
    m_midiIn.SetOnMessage(nullptr);
    m_timer.Stop();
}

void CQ9UpdatorDlg::RunOnGuiThread(const std::function<void()>& task) {
    // A call made on the GUI thread runs directly, because waiting there for a queued task would
    // block the very thread that has to run it.
    if (QThread::currentThread() == thread()) {
        task();
        return;
    }
    // The flag is shared because a wait ended by closing returns while the queued lambda may still
    // be pending; the lambda then finds m_bClosing set and returns without running task, so the
    // references task captured are never used after this call returns.
    auto pDone = std::make_shared<bool>(false);
    // The mutex stays held from the flag check through posting the task, so OnDestroy cannot set
    // m_bClosing in between unseen; the queued lambda can take the mutex only once wait has
    // released it.
    std::unique_lock<std::mutex> lock(m_guiMutex);
    if (m_bClosing)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, task, pDone] {
            {
                std::lock_guard<std::mutex> guard(m_guiMutex);
                if (m_bClosing)
                    return;
            }
            task();
            {
                std::lock_guard<std::mutex> guard(m_guiMutex);
                *pDone = true;
            }
            m_guiDone.notify_all();
        },
        Qt::QueuedConnection);
    // wait releases the mutex while blocked and returns once the task has set pDone or the dialog
    // has started closing.
    m_guiDone.wait(lock, [&] { return *pDone || m_bClosing; });
}

void CQ9UpdatorDlg::SetStepText(const std::string& strText) {
    // Capturing strText by reference works because RunOnGuiThread does not return before the task
    // has either run or been skipped.
    RunOnGuiThread([&] { m_pStep->setText(QString::fromStdString(strText)); });
}

void CQ9UpdatorDlg::SetStatusText(const std::string& strText) {
    RunOnGuiThread([&] { m_pStatus->setText(QString::fromStdString(strText)); });
}

void CQ9UpdatorDlg::SetProgressRange(int nLower, int nUpper) {
    RunOnGuiThread([&] { m_pProgress->setRange(nLower, nUpper); });
}

void CQ9UpdatorDlg::SetProgressPos(int nPos) {
    RunOnGuiThread([&] { m_pProgress->setValue(nPos); });
}

void CQ9UpdatorDlg::EnableDeviceControls(bool bEnable) {
    RunOnGuiThread([&] {
        for (QWidget* pControl :
             std::initializer_list<QWidget*>{m_pMidiInList, m_pMidiOutList, m_pExecute, m_pRescan})
            pControl->setEnabled(bEnable);
    });
}

void CQ9UpdatorDlg::EnableExecute(bool bEnable) {
    RunOnGuiThread([&] { m_pExecute->setEnabled(bEnable); });
}

int CQ9UpdatorDlg::MidiInSelection() const {
    return m_pMidiInList->currentIndex();
}

int CQ9UpdatorDlg::MidiOutSelection() const {
    return m_pMidiOutList->currentIndex();
}

void CQ9UpdatorDlg::ShowMessage(const std::string& strTitle, const std::string& strText) {
    RunOnGuiThread([&] {
        // The box is modal on the GUI thread, and a worker that calls ShowMessage stays blocked
        // until the user dismisses it.
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(strTitle),
                        QString::fromStdString(strText), QMessageBox::Ok, this);
        box.exec();
    });
}
