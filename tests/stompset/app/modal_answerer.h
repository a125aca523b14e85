#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

// Answers every modal window that opens while it lives. A queued handler takes
// the next one (to fill and accept a dialog); otherwise a message box is
// recorded as "title|text" and closed, and any other dialog is cancelled.
class ModalAnswerer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(QWidget*)>;

    ModalAnswerer();

    void then(const Handler& handler) { handlers << handler; }
    // Chooses this file in the next file dialog.
    void chooseFile(const QString& path);

    QStringList seen;
    QList<QMessageBox::Icon> icons;
    QStringList dialogTitles;

private:
    void answer();
    QTimer timer;
    QList<Handler> handlers;
};
