#include "app/q9_updator_app.h"
#include "next_modal_answerer.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <unistd.h>

// Start-up of the program as a user meets it, short of the dialog.
class CQ9UpdatorAppTest : public QObject {
    Q_OBJECT

private slots:
    void lockFolderTakenByAnotherUserIsRefusedClearly();
};

void CQ9UpdatorAppTest::lockFolderTakenByAnotherUserIsRefusedClearly() {
    // Another user put a link where this user's lock folder goes.
    QTemporaryDir temp;
    QTemporaryDir elsewhere;
    const QString strLink = temp.path() + "/tesk-updater-" + QString::number(getuid());
    QVERIFY(QFile::link(elsewhere.path(), strLink));
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", temp.path().toLocal8Bit().constData(), 1);

    CQ9UpdatorApp app(GetBuildConfig(UpdaterBuild::Q2));
    bool bDialogShown = false;
    CModalAnswerer answerer;
    QVERIFY(!app.InitInstance([&](CQ9UpdatorDlg&) { bDialogShown = true; }));
    QVERIFY(!bDialogShown);
    QCOMPARE(app.m_instance, 0);
    QCOMPARE(answerer.m_strTitle, QStringLiteral("Error"));
    QCOMPARE(answerer.m_strText,
             QStringLiteral("Cannot keep the instance lock: %1 is a symbolic link.").arg(strLink));
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

QTEST_MAIN(CQ9UpdatorAppTest)
#include "q9_updator_app_test.moc"
