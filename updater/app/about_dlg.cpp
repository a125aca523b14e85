/*
 * Builds the About dialog by hand, placing each widget in dialog units of the dialog's font so the
 * layout scales with that font. The title is filled in by OnInitDialog once the widgets exist.
 */
#include "app/about_dlg.h"

#include "app/dialog_units.h"
#include "app/updater_icon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* pParent, const QString& strCaption, const QString& strTitle,
                     int nOkTop)
    : QDialog(pParent), m_strTitle(strTitle) {
    setWindowTitle(strCaption);
    const CDialogUnits units(*this);
    // With an average character width of 6 and a height of 13 pixels, 235 by 60 units become 353
    // by 98 pixels after rounding.
    setFixedSize(units.Size(235, 60));

    auto* pIcon = new QLabel(this);
    pIcon->setPixmap(UpdaterIcon().pixmap(32, 32));
    pIcon->setGeometry(QRect(units.Rect(11, 17, 0, 0).topLeft(), QSize(32, 32)));

    m_pTitle = new QLineEdit(this);
    m_pTitle->setObjectName("aboutTitle");
    m_pTitle->setReadOnly(true);
    m_pTitle->setFrame(false);
    m_pTitle->setGeometry(units.Rect(39, 19, 134, 14));

    auto* pText = new QLabel(tr("Firmware updater for TESK effect pedals"), this);
    pText->setGeometry(units.Rect(40, 45, 190, 10));

    auto* pOk = new QPushButton(tr("OK"), this);
    pOk->setObjectName("aboutOk");
    pOk->setDefault(true);
    pOk->setGeometry(units.Rect(178, nOkTop, 50, 14));
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);

    OnInitDialog();
}

void CAboutDlg::OnInitDialog() {
    m_pTitle->setText(m_strTitle);
}
