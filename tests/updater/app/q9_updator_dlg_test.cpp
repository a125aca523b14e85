#include "jack_server.h"
#include "modal_answerer.h"
#include "q9_updator_dlg.h"
#include "virtual_ports.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {

CDialogConfig PxConfig() {
    CDialogConfig config;
    config.strTitle = "TESK PX-30 v2.10 Updater";
    config.strAboutCaption = "About PX-30 Updater";
    config.strAboutItem = "About PX-10 Updater(&A)...";
    config.strDeviceName = "TESK PX Series";
    return config;
}

std::unique_ptr<IVirtualPorts> Pedals(const std::string& strName, int nCount) {
    std::string strError;
    auto pPorts = OpenVirtualPorts(
        "jack", strName, nCount, [](int, const std::vector<uint8_t>&) {}, strError);
    if (!pPorts)
        qWarning("%s", strError.c_str());
    return pPorts;
}

// The dialog as a test sees it: its controls by name.
struct CView {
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
        qputenv("TESK_MIDI_API", "jack");
        m_pServer = std::make_unique<CJackServer>();
        QVERIFY2(m_pServer->Running(), m_pServer->Error().c_str());
    }
    void cleanupTestCase() { m_pServer.reset(); }

    void controlsTextsAndOrder() {
        CQ9UpdatorDlg dialog(PxConfig(), 1);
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
        QList<QWidget*> chain;
        for (QWidget* p = view.pExecute->nextInFocusChain(); p != view.pExecute;
             p = p->nextInFocusChain())
            if (p->focusPolicy() & Qt::TabFocus)
                chain << p;
        const QList<QWidget*> expected = {view.pExit,   view.pIn,     view.pOut,
                                          view.pStatus, view.pRescan, view.pStep};
        QCOMPARE(chain, expected);
    }

    void captionCarriesTheInstanceNumber() {
        CQ9UpdatorDlg first(PxConfig(), 1);
        QCOMPARE(first.windowTitle(), QString("TESK PX-30 v2.10 Updater"));
        CQ9UpdatorDlg third(PxConfig(), 3);
        QCOMPARE(third.windowTitle(), QString("TESK PX-30 v2.10 Updater (3)"));
    }

    void instancePreselectsItsOwnPedal() {
        auto pPedals = Pedals("TESK PX Series", 2);
        QVERIFY(pPedals);
        const struct {
            int nInstance;
            QString strSelected;
        } cases[] = {{1, "TESK PX Series"}, {2, "TESK PX Series (2)"}, {3, ""}};
        for (const auto& c : cases) {
            CQ9UpdatorDlg dialog(PxConfig(), c.nInstance);
            CView view(dialog);
            QCOMPARE(view.pIn->currentText(), c.strSelected);
            QCOMPARE(view.pOut->currentText(), c.strSelected);
            QCOMPARE(view.pIn->currentIndex() < 0, c.strSelected.isEmpty());
        }
    }

    void laterMatchWinsAndRescanFindsNewDevices() {
        auto pPedal = Pedals("TESK PX Series", 1);
        CQ9UpdatorDlg dialog(PxConfig(), 1);
        CView view(dialog);
        QCOMPARE(view.pOut->currentText(), QString("TESK PX Series"));
        auto pGeneric = Pedals("USB Audio Device", 1);
        dialog.EnableExecute(false);
        QTest::mouseClick(view.pRescan, Qt::LeftButton);
        QVERIFY(view.pExecute->isEnabled());
        QCOMPARE(view.pOut->currentText(), QString("USB Audio Device"));
        QCOMPARE(view.pIn->currentText(), QString("USB Audio Device"));
        QVERIFY(view.pIn->findText("TESK PX Series") >= 0);
    }

    void aboutItemOpensTheAboutBox() {
        CQ9UpdatorDlg dialog(PxConfig(), 2);
        QAction* pAbout = dialog.findChild<QAction*>("aboutAction");
        QVERIFY(pAbout);
        QCOMPARE(pAbout->text(), QString("About PX-10 Updater(&A)..."));
        QCOMPARE(dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
        CModalAnswerer answerer(
            [](QDialog* pBox) { return pBox->findChild<QLineEdit*>("aboutTitle")->text(); });
        pAbout->trigger();
        QCOMPARE(answerer.m_strTitle, QString("About PX-30 Updater"));
        QCOMPARE(answerer.m_strText, QString("TESK PX-30 v2.10 Updater"));

        CDialogConfig noAbout = PxConfig();
        noAbout.strAboutItem.clear();
        CQ9UpdatorDlg plain(noAbout, 1);
        QVERIFY(plain.actions().isEmpty());
    }

    void exitAndEscapeClose() {
        CQ9UpdatorDlg dialog(PxConfig(), 1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(CView(dialog).pExit, Qt::LeftButton);
        QVERIFY(dialog.isHidden());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isHidden());
    }

private:
    std::unique_ptr<CJackServer> m_pServer;
};

QTEST_MAIN(CQ9UpdatorDlgTest)
#include "q9_updator_dlg_test.moc"
