#pragma once

#include <QDialog>

class QLineEdit;

// The About box: the build's caption, the icon and the build's title.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // nOkTop is the OK button's top in dialog units (7 in PX builds, 6 in Q).
    CAboutDlg(QWidget* pParent, const QString& strCaption, const QString& strTitle, int nOkTop);

private:
    void OnInitDialog();

    QString m_strTitle;
    QLineEdit* m_pTitle;
};
