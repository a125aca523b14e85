#pragma once

#include "catalog_writer.h"
#include "mainwindow.h"
#include "modal_answerer.h"
#include "ui_mainwindow.h"

#include <QStringList>
#include <memory>

// Starts the real main window in the data folder of a CatalogWriter (which
// becomes the working directory), answering its message boxes.
class WindowHarness {
public:
    explicit WindowHarness(const CatalogWriter& data, const QByteArray& optionsCfg = {});

    MainWindow& window() { return *mainWindow; }
    Ui::MainWindow& ui() { return *mainWindow->ui; }
    QTableWidget* table() { return mainWindow->ui->tbl_Effects; }
    ModalAnswerer& answerer() { return *modalAnswerer; }

    // Keys of the listed rows, from the hidden key column.
    QList<int> listedKeys();
    int rowOfKey(int key);
    // Sets the check of a row's Select cell as a click on it would.
    void setChecked(int key, bool checked);
    // Picks a model in the selector as the user does.
    void pickModel(ModelIndex model);
    QString percent() { return mainWindow->ui->lbl_fillingPercent->text(); }
    bool barIsRed();
    bool barIsFull();

private:
    std::unique_ptr<ModalAnswerer> modalAnswerer;
    std::unique_ptr<MainWindow> mainWindow;
};
