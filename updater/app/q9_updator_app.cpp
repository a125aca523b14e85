#include "q9_updator_app.h"

#include "clock.h"
#include "program_images.h"
#include "q9_updator_dlg.h"

#include <QMessageBox>

CQ9UpdatorApp::CQ9UpdatorApp(const BuildConfig& build) : m_build(build) {}

bool CQ9UpdatorApp::InitInstance(const std::function<void(CQ9UpdatorDlg&)>& onDialog) {
    m_instance =
        m_instanceLock.Acquire(m_build.pszTitle, CInstanceLock::DefaultFolder(), MAX_INSTANCES);
    if (m_instance == 0) {
        QMessageBox box(
            QMessageBox::NoIcon, m_build.pszTitle,
            QString("It is forbidden to launch more than %1 instance of this application.")
                .arg(MAX_INSTANCES),
            QMessageBox::Ok);
        box.exec();
        return false;
    }
    const CProgramImages images;
    CClock clock;
    CQ9UpdatorDlg dialog(m_build, m_instance, images, clock);
    if (onDialog)
        onDialog(dialog);
    dialog.exec();
    return false;
}
