/*
 * A 1 ms timer polls for the active modal widget and answers it. Message boxes are recorded as
 * "title|text" with their icon and closed. Any other modal has its title logged, then goes to the
 * oldest queued handler or is closed. chooseFile queues a handler that fills and accepts a file
 * dialog.
 */
#include "modal_answerer.h"

#include <QApplication>
#include <QFileDialog>

ModalAnswerer::ModalAnswerer() {
    connect(&timer, &QTimer::timeout, this, &ModalAnswerer::answer);
    timer.start(1);
}

void ModalAnswerer::chooseFile(const QString& path) {
    then([path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // A modal that is not a file dialog is closed, so a queued choice never hangs the test.
        if (!dialog) {
            modal->close();
            return;
        }
        dialog->selectFile(path);
        // Calling accept directly ends the dialog's exec with the selected file.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
}

void ModalAnswerer::answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen << box->windowTitle() + QLatin1Char('|') + box->text();
        icons << box->icon();
        box->close();
        return;
    }
    dialogTitles << modal->windowTitle();
    if (!handlers.isEmpty()) {
        handlers.takeFirst()(modal);
        return;
    }
    modal->close();
}
