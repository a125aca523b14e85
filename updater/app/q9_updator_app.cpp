/*
 * Starts the updater: finds the lock folder, takes an instance number and runs the main dialog
 * with that number. Each failure shows a message box and stops. The instance lock is a member, so
 * the number stays held while the app object lives.
 */
#include "app/q9_updator_app.h"

#include "app/q9_updator_dlg.h"
#include "builds/string_table.h"
#include "engine/clock.h"
#include "resources/program_images.h"

#include <QMessageBox>

CQ9UpdatorApp::CQ9UpdatorApp(const BuildConfig& build) : m_build(build) {}

bool CQ9UpdatorApp::InitInstance(const std::function<void(CQ9UpdatorDlg&)>& onDialog) {
    std::string strError;
    const std::string strFolder = CInstanceLock::DefaultFolder(strError);
    if (strFolder.empty()) {
        QMessageBox box(
            QMessageBox::Critical, LoadBuildString(m_build.family, IDS_ERROR),
            QString::asprintf(LoadBuildString(m_build.family, IDS_LOCK_FOLDER), strError.c_str()),
            QMessageBox::Ok);
        box.exec();
        return false;
    }
    // Copies are counted per title, since the lock files are named after m_build.pszTitle.
    m_instance = m_instanceLock.Acquire(m_build.pszTitle, strFolder, MAX_INSTANCES);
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
    // The hook gets the dialog before it runs modally.
    if (onDialog)
        onDialog(dialog);
    dialog.exec();
    return false;
}
