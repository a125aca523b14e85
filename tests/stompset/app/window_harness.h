#pragma once

#include "app/mainwindow.h"
#include "catalog_writer.h"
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
    QTableView* table() { return mainWindow->ui->tbl_Effects; }
    // The table as the view shows it.
    int rowCount() { return table()->model()->rowCount(); }
    QVariant cell(int row, int column, int role = Qt::DisplayRole);
    QString header(int column);
    Qt::CheckState check(int row) {
        return Qt::CheckState(cell(row, 0, Qt::CheckStateRole).toInt());
    }
    QRgb background(int row, int column);
    ModalAnswerer& answerer() { return *modalAnswerer; }

    // Keys of the listed rows, from the hidden key column.
    QList<int> listedKeys();
    int rowOfKey(int key);
    // Sets the check of a row's Select cell as the view does on a click.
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
