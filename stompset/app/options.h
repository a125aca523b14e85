#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class Options;
}

// Edits the start-up preferences and the visible model columns in options.cfg.
class Options : public QDialog {
    Q_OBJECT

public:
    explicit Options(QWidget* parent = nullptr);
    ~Options() override;

    std::unique_ptr<Ui::Options> ui;

signals:
    void optionsChanged();

private slots:
    void on_buttonBox_accepted();
};
