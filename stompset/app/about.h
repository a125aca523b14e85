/*
 * Declares the About dialog, which owns its generated form and keeps its displayed strings as
 * public fields.
 */
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class About;
}

class About : public QDialog {
    Q_OBJECT

public:
    explicit About(QWidget* parent = nullptr);
    ~About() override;

    std::unique_ptr<Ui::About> ui;
    QString programName;
    QString programVersion;
    QString mailAddress;
    QString siteUrl;
};
