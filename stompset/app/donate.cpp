/*
 * Shows the donation dialog with flat, left-aligned buttons, each opening a donation page in the
 * desktop's browser. Qt's name-based auto-connection from setupUi wires the three click slots.
 */
#include "app/donate.h"

#include "app/contact_addresses.h"
#include "app/dialog_flags.h"
#include "ui_donate.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

void openPage(const QString& address) {
    // Tolerant parsing accepts an address even if it is not strictly well-formed.
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

} // namespace

Donate::Donate(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Donate>()) {
    ui->setupUi(this);
    setFixedDialogFlags(this);
    const QString flat = QStringLiteral(
        "QPushButton {border-style: outset;border-width: 0px;text-align: "
        "left;}QPushButton:hover {background-color: #DCDCDC;border-style: outset;border-width: "
        "0px;}");
    // The same flat style goes to all three buttons, so they look like links rather than raised
    // buttons.
    for (QPushButton* button : {ui->btn_yandex, ui->btn_card, ui->btn_paypal})
        button->setStyleSheet(flat);
    ui->label_7->setAlignment(Qt::AlignCenter);
    // The wrapped greeting takes three lines in Russian; grow to show all of it.
    adjustSize();
}

// Defined here, where ui_donate.h makes Ui::Donate complete, as unique_ptr needs to destroy it.
Donate::~Donate() = default;

void Donate::on_btn_yandex_clicked() {
    openPage(ContactAddresses::walletDonationUrl);
}

void Donate::on_btn_card_clicked() {
    openPage(ContactAddresses::walletDonationUrl);
}

void Donate::on_btn_paypal_clicked() {
    openPage(ContactAddresses::payPalDonationUrl);
}
