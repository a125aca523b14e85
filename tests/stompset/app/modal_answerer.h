#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Answers every modal message box that opens while it lives and records it as
// "title|text", so a test sees what a user would have been told.
class ModalAnswerer : public QObject {
    Q_OBJECT

public:
    ModalAnswerer();

    QStringList seen;
    QList<QMessageBox::Icon> icons;

private:
    void answer();
    QTimer timer;
};
