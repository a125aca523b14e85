/*
 * Builds the About dialog: the constructor copies the program identity and contact addresses into
 * fields, then shows them, the site as a link labelled with its host and the mail address as a
 * mailto link.
 */
#include "app/about.h"

#include "app/contact_addresses.h"
#include "app/dialog_flags.h"
#include "app/program_identity.h"
#include "ui_about.h"

#include <QUrl>

About::About(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::About>()), programName(ProgramIdentity::name),
      programVersion(ProgramIdentity::version), mailAddress(ContactAddresses::mailAddress),
      siteUrl(ContactAddresses::siteUrl) {
    ui->setupUi(this);
    setFixedDialogFlags(this);
    ui->lbl_programName->setText(programName);
    ui->lbl_version->setText(programVersion);
    ui->lbl_site->setOpenExternalLinks(true);
    ui->lbl_site->setText(QStringLiteral("<a href=\"") + siteUrl + QStringLiteral("\">") +
                          QUrl(siteUrl).host() + QStringLiteral("</a>"));
    ui->lbl_mail->setOpenExternalLinks(true);
    ui->lbl_mail->setText(QStringLiteral("<a href='mailto:") + mailAddress + QStringLiteral("'>") +
                          mailAddress + QStringLiteral("</a>"));
}

// Defined here, where Ui::About is complete, so the unique_ptr can delete it.
About::~About() = default;
