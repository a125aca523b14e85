#include "modal_answerer.h"

#include <QApplication>

ModalAnswerer::ModalAnswerer() {
    connect(&timer, &QTimer::timeout, this, &ModalAnswerer::answer);
    timer.start(1);
}

void ModalAnswerer::answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen << box->windowTitle() + QLatin1Char('|') + box->text();
        icons << box->icon();
    }
    modal->close();
}
