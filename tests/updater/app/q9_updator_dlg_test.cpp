/*
 * Qt tests of the updater dialog as a user drives it. Devices are virtual JACK MIDI ports, and
 * initTestCase starts one JACK server that serves every test. Pedals opens named ports that only
 * need to be listed, while CPedal answers messages through a pedal simulator. CDialogRig builds a
 * dialog for one build with placeholder images and a clock, and CView finds its controls by object
 * name. CModalAnswerer closes each error or about box that opens and records its title and text,
 * so that modal calls return and the test can check them.
 */
#include "app/q9_updator_dlg.h"
#include "builds/placeholder_images.h"
#include "jack_server.h"
#include "next_modal_answerer.h"
#include "pedalsim/pedal_simulator.h"
#include "virtualmidi/virtual_ports.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {

const BuildConfig& Px30() {
    return GetBuildConfig(UpdaterBuild::Px30);
}

// Opens nCount ports under strName that ignore what they receive. It returns null and logs the
// reason on failure, so callers check it wherever the ports matter.
std::unique_ptr<IVirtualPorts> Pedals(const std::string& strName, int nCount) {
    std::string strError;
    auto pPorts = OpenVirtualPorts(
        "jack", strName, nCount, [](int, const std::vector<uint8_t>&) {}, strError);
    if (!pPorts)
        qWarning("%s", strError.c_str());
    return pPorts;
}

// A simulated pedal behind virtual ports of its device name.
class CPedal {
public:
    // Each incoming message goes to the simulator and every reply it produces is sent back on port
    // 0. The simulator runs under the lock, but the replies are sent after the lock is released.
    CPedal(const char* pszName, uint8_t nModel) : m_simulator(nModel) {
        std::string strError;
        m_pPorts = OpenVirtualPorts(
            "jack", pszName, 1,
            [this](int, const std::vector<uint8_t>& message) {
                std::vector<CSimReply> replies;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    replies = m_simulator.Receive(message);
                }
                for (const CSimReply& reply : replies)
                    m_pPorts->Send(0, reply.bytes.data(), reply.bytes.size());
            },
            strError);
    }
    // True when the virtual ports were opened.
    bool Open() const { return m_pPorts != nullptr; }
    void AddFault(const CSimFault& fault) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_simulator.AddFault(fault);
    }

private:
    // Guards the simulator, which both the port callback and AddFault use.
    std::mutex m_mutex;
    CPedalSimulator m_simulator;
    // Declared last, so it is destroyed first: the ports and their callback go away before the
    // simulator and the mutex they use.
    std::unique_ptr<IVirtualPorts> m_pPorts;
};

// A dialog of one build with placeholder images and a fast clock.
struct CDialogRig {
    // The images and clock are declared before the dialog that is built from them, so they are
    // constructed before it and destroyed after it. The clock argument is 0.01, the speed the
    // struct comment calls fast.
    explicit CDialogRig(const BuildConfig& build, int nInstance = 1)
        : images(build), clock(0.01), dialog(build, nInstance, images, clock) {}
    CPlaceholderImages images;
    CClock clock;
    CQ9UpdatorDlg dialog;
};

// The dialog as a test sees it: its controls by name.
struct CView {
    // Looks each control up once; the pointers are only valid while the dialog lives.
    explicit CView(QDialog& dialog)
        : pExecute(dialog.findChild<QPushButton*>("execute")),
          pExit(dialog.findChild<QPushButton*>("exit")),
          pRescan(dialog.findChild<QPushButton*>("rescan")),
          pIn(dialog.findChild<QComboBox*>("midiInList")),
          pOut(dialog.findChild<QComboBox*>("midiOutList")),
          pProgress(dialog.findChild<QProgressBar*>("progress")),
          pStatus(dialog.findChild<QLineEdit*>("status")),
          pStep(dialog.findChild<QLineEdit*>("step")) {}
    QPushButton* pExecute;
    QPushButton* pExit;
    QPushButton* pRescan;
    QComboBox* pIn;
    QComboBox* pOut;
    QProgressBar* pProgress;
    QLineEdit* pStatus;
    QLineEdit* pStep;
};

} // namespace

class CQ9UpdatorDlgTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The variable is set before any dialog or port is created, so every port list uses the
        // JACK backend.
        qputenv("TESK_MIDI_API", "jack");
        m_pServer = std::make_unique<CJackServer>();
        QVERIFY2(m_pServer->Running(), m_pServer->Error().c_str());
    }
    void cleanupTestCase() { m_pServer.reset(); }

    void controlsTextsAndOrder() {
        CDialogRig rig(Px30());
        CQ9UpdatorDlg& dialog = rig.dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        CView view(dialog);
        QCOMPARE(view.pExecute->text(), QString("Execute"));
        QVERIFY(view.pExecute->isDefault());
        QCOMPARE(view.pExit->text(), QString("Exit"));
        QCOMPARE(view.pRescan->text(), QString("Rescan Device"));
        QStringList labels;
        for (QLabel* pLabel : dialog.findChildren<QLabel*>())
            labels << pLabel->text();
        QVERIFY(labels.contains("MIDI IN") && labels.contains("MIDI OUT"));
        QVERIFY(view.pStatus->isReadOnly() && view.pStep->isReadOnly());
        QCOMPARE(view.pProgress->minimum(), 0);
        QCOMPARE(view.pProgress->maximum(), 100);
        for (QWidget* pWidget :
             {static_cast<QWidget*>(view.pExecute), static_cast<QWidget*>(view.pExit),
              static_cast<QWidget*>(view.pRescan), static_cast<QWidget*>(view.pIn),
              static_cast<QWidget*>(view.pOut)})
            QVERIFY(pWidget->isEnabled());

        // Focus starts on Execute and moves in the order of the controls.
        QCOMPARE(QApplication::focusWidget(), view.pExecute);
        // Walks the focus chain once around, from Execute back to Execute, and keeps only widgets
        // that take Tab focus.
        QList<QWidget*> chain;
        for (QWidget* p = view.pExecute->nextInFocusChain(); p != view.pExecute;
             p = p->nextInFocusChain())
            if (p->focusPolicy() & Qt::TabFocus)
                chain << p;
        const QList<QWidget*> expected = {view.pExit,   view.pIn,     view.pOut,
                                          view.pStatus, view.pRescan, view.pStep};
        QCOMPARE(chain, expected);
    }

    // Instance 1 gets the plain title, while instance 3 gets the title followed by " (3)".
    void captionCarriesTheInstanceNumber() {
        CDialogRig first(Px30(), 1);
        QCOMPARE(first.dialog.windowTitle(), QString("TESK PX-30 v2.10 Updater"));
        CDialogRig third(GetBuildConfig(UpdaterBuild::Q1), 3);
        QCOMPARE(third.dialog.windowTitle(), QString("Tesk Q1 System v1.21 Updater (3)"));
    }

    void instancePreselectsItsOwnPedal() {
        // Two ports share the PX device name. Instance 1 selects the plain name and instance 2
        // selects the one marked "(2)". Instance 3 has no port of its own, so nothing is selected
        // and the index is negative.
        auto pPedals = Pedals("TESK PX Series", 2);
        QVERIFY(pPedals);
        const struct {
            int nInstance;
            QString strSelected;
        } cases[] = {{1, "TESK PX Series"}, {2, "TESK PX Series (2)"}, {3, ""}};
        for (const auto& c : cases) {
            CDialogRig rig(Px30(), c.nInstance);
            CView view(rig.dialog);
            QCOMPARE(view.pIn->currentText(), c.strSelected);
            QCOMPARE(view.pOut->currentText(), c.strSelected);
            QCOMPARE(view.pIn->currentIndex() < 0, c.strSelected.isEmpty());
        }
    }

    void laterMatchWinsAndRescanFindsNewDevices() {
        auto pPedal = Pedals("TESK PX Series", 1);
        CDialogRig rig(Px30());
        CView view(rig.dialog);
        QCOMPARE(view.pOut->currentText(), QString("TESK PX Series"));
        auto pGeneric = Pedals("USB Audio Device", 1);
        // Execute is disabled first, so the check that it is enabled after the click shows that
        // Rescan turns it back on. The port added later is then chosen, and the PX port stays in
        // the list.
        rig.dialog.EnableExecute(false);
        QTest::mouseClick(view.pRescan, Qt::LeftButton);
        QVERIFY(view.pExecute->isEnabled());
        QCOMPARE(view.pOut->currentText(), QString("USB Audio Device"));
        QCOMPARE(view.pIn->currentText(), QString("USB Audio Device"));
        QVERIFY(view.pIn->findText("TESK PX Series") >= 0);
    }

    // The menu item text comes from the family's string table, so a PX-30 build shows the PX-10
    // text. The about box shows the plain title even for instance 2, without " (2)".
    void aboutItemOpensTheAboutBox() {
        CDialogRig rig(Px30(), 2);
        CQ9UpdatorDlg& dialog = rig.dialog;
        QAction* pAbout = dialog.findChild<QAction*>("aboutAction");
        QVERIFY(pAbout);
        QCOMPARE(pAbout->text(), QString("About PX-10 Updater(&A)..."));
        QCOMPARE(dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
        // The about box is not a QMessageBox, so the answerer reads the text of its aboutTitle
        // field instead.
        CModalAnswerer answerer(
            [](QDialog* pBox) { return pBox->findChild<QLineEdit*>("aboutTitle")->text(); });
        pAbout->trigger();
        QCOMPARE(answerer.m_strTitle, QString("About PX-30 Updater"));
        QCOMPARE(answerer.m_strText, QString("TESK PX-30 v2.10 Updater"));

        CDialogRig q(GetBuildConfig(UpdaterBuild::Q2));
        QCOMPARE(q.dialog.findChild<QAction*>("aboutAction")->text(),
                 QString("About TESK Q Series Updater(&A)..."));
        CModalAnswerer qAnswerer(
            [](QDialog* pBox) { return pBox->findChild<QLineEdit*>("aboutTitle")->text(); });
        q.dialog.findChild<QAction*>("aboutAction")->trigger();
        QCOMPARE(qAnswerer.m_strTitle, QString("About TESK Q Series Updater"));
        QCOMPARE(qAnswerer.m_strText, QString("Tesk Q2 System v1.30 Updater"));
    }

    void exitAndEscapeClose() {
        CDialogRig rig(Px30());
        CQ9UpdatorDlg& dialog = rig.dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Exit rejects the dialog, and Escape also hides it once it is shown again.
        QTest::mouseClick(CView(dialog).pExit, Qt::LeftButton);
        QVERIFY(dialog.isHidden());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isHidden());
    }

    void enterStartsAnUpdate() {
        // No pedal: nothing is selected, and the output port cannot open.
        CDialogRig rig(Px30());
        rig.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.dialog));
        CModalAnswerer answerer;
        // Return presses the default Execute button. With no pedal the output cannot open, so an
        // error box appears and Execute stays enabled.
        QTest::keyClick(&rig.dialog, Qt::Key_Return);
        QCOMPARE(answerer.m_strTitle, QString("Error"));
        QCOMPARE(answerer.m_strText, QString("Can't open MIDI Out device."));
        QVERIFY(CView(rig.dialog).pExecute->isEnabled());
    }

    void workerReportsThroughTheGuiThread() {
        // The PX-30 build table accepts models 0x21 and 0x24, so the simulator's 0x22 is refused
        // as an illegal device.
        CPedal pedal("TESK PX Series", 0x22); // a PX-10 answers a PX-30 updater
        QVERIFY(pedal.Open());
        CDialogRig rig(Px30());
        CView view(rig.dialog);
        rig.dialog.show();
        CModalAnswerer answerer;
        QTest::mouseClick(view.pExecute, Qt::LeftButton);
        // While the worker runs, the device lists and both the Execute and Rescan buttons are
        // disabled.
        QVERIFY(!view.pExecute->isEnabled() && !view.pRescan->isEnabled() &&
                !view.pIn->isEnabled() && !view.pOut->isEnabled());
        // PX-30 has nSteps 9. The QTRY macros spin the event loop, which lets the worker's reports
        // arrive on the GUI thread.
        QTRY_COMPARE(view.pStep->text(), QString("0/9"));
        QTRY_COMPARE_WITH_TIMEOUT(answerer.m_strText, QString("Illegal device connected."), 10000);
        QCOMPARE(answerer.m_strTitle, QString("Error"));
        QTRY_VERIFY(view.pExecute->isEnabled() && view.pRescan->isEnabled() &&
                    view.pIn->isEnabled() && view.pOut->isEnabled());
    }

    void closingDuringAnUpdateEndsItSilently() {
        // 0x24 is an accepted model, so the update gets as far as erasing. The dropped BeginUpdate
        // reply then leaves it waiting, because the PX builds have WAIT_FOREVER for it.
        CPedal pedal("TESK PX Series", 0x24);
        QVERIFY(pedal.Open());
        CSimFault noAnswer;
        noAnswer.command = HostCommand::BeginUpdate;
        noAnswer.bDrop = true;
        pedal.AddFault(noAnswer); // a PX updater waits for it without limit
        auto pRig = std::make_unique<CDialogRig>(Px30());
        CView view(pRig->dialog);
        pRig->dialog.show();
        QTest::mouseClick(view.pExecute, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(view.pStatus->text(), QString("Erasing Flash memory."), 10000);
        {
            // Scoped so that its timer is destroyed before the next answerer starts, and each one
            // catches only its own box.
            CModalAnswerer answerer;
            pRig->dialog.OnBnClickedOk(); // from the keyboard while it runs
            QCOMPARE(answerer.m_strText, QString("In Progress."));
        }
        CModalAnswerer silent;
        pRig->dialog.reject();
        QVERIFY(pRig->dialog.isHidden());
        pRig.reset(); // the worker has ended: nothing waits for it any more
        // Leaves time for any report still queued from the worker to open a box; the silent
        // answerer must record none.
        QTest::qWait(50);
        QCOMPARE(silent.m_strTitle, QString());
    }

private:
    std::unique_ptr<CJackServer> m_pServer;
};

QTEST_MAIN(CQ9UpdatorDlgTest)
#include "q9_updator_dlg_test.moc"
