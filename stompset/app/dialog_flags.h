#pragma once

#include <QDialog>

// The flags all of Stompset's dialogs use: fixed size, no context-help button.
inline void setFixedDialogFlags(QDialog* dialog) {
    dialog->setWindowFlags((dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint) |
                           Qt::MSWindowsFixedSizeDialogHint);
}
