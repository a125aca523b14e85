// An updater program as the end-to-end tests drive it: the real application
// with a reporter that prints what a user would see, answers message boxes
// and, with TESK_E2E_EXECUTE=1, presses Execute. Built only for the tests.
#include "app/q9_updator_app.h"
#include "app/q9_updator_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

void Print(const QString& strLine) {
    std::printf("%s\n", strLine.toUtf8().constData());
    std::fflush(stdout);
}

// Prints and closes every message box; one from the dialog ends the run.
void AnswerMessageBoxes(QCoreApplication& application, CQ9UpdatorDlg*& pDialog) {
    auto* pTimer = new QTimer(&application);
    QObject::connect(pTimer, &QTimer::timeout, [&pDialog] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (pBox == nullptr || !pBox->isVisible())
            return;
        Print("message: " + pBox->windowTitle() + ": " + pBox->text());
        pBox->done(QMessageBox::Ok);
        if (pDialog != nullptr)
            QTimer::singleShot(0, pDialog, [pDialog] { pDialog->reject(); });
    });
    pTimer->start(20);
}

void Report(CQ9UpdatorDlg& dialog, int nInstance) {
    Print(QString("instance %1").arg(nInstance));
    Print("caption: " + dialog.windowTitle());
    Print("in: " + dialog.findChild<QComboBox*>("midiInList")->currentText());
    Print("out: " + dialog.findChild<QComboBox*>("midiOutList")->currentText());
    auto* pStatus = dialog.findChild<QLineEdit*>("status");
    QObject::connect(pStatus, &QLineEdit::textChanged, &dialog, [&dialog](const QString& strText) {
        if (strText == "Version update completed.") {
            Print("completed");
            dialog.reject();
        }
    });
    if (qgetenv("TESK_E2E_EXECUTE") == "1")
        QTimer::singleShot(0, &dialog,
                           [&dialog] { dialog.findChild<QPushButton*>("execute")->click(); });
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CQ9UpdatorDlg* pDialog = nullptr;
    AnswerMessageBoxes(application, pDialog);
    CQ9UpdatorApp theApp(GetBuildConfig(UpdaterBuild::TESK_UPDATER_BUILD));
    theApp.InitInstance([&](CQ9UpdatorDlg& dialog) {
        pDialog = &dialog;
        Report(dialog, theApp.m_instance);
    });
    pDialog = nullptr;
    Print("ended");
    return 0;
}
