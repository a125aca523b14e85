/*
 * Declares the donation dialog, holding its generated form through a unique_ptr to an incomplete
 * type.
 */
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class Donate;
}

class Donate : public QDialog {
    Q_OBJECT

public:
    explicit Donate(QWidget* parent = nullptr);
    ~Donate() override;

    std::unique_ptr<Ui::Donate> ui;

private slots:
    void on_btn_yandex_clicked();
    void on_btn_card_clicked();
    void on_btn_paypal_clicked();
};
