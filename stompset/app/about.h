#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class About;
}

class About : public QDialog {
    Q_OBJECT

public:
    explicit About(QWidget* parent = nullptr);
    ~About() override;

    Ui::About* ui;
    QString programName;
    QString programVersion;
    QString mailAddress;
    QString siteUrl;
};
