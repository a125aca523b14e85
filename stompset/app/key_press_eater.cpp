/*
 * Swallows Space key presses and emits spacePressed instead, passing every other event on.
 */
#include "app/key_press_eater.h"

#include <QKeyEvent>

bool KeyPressEater::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        emit spacePressed();
        // Returning true keeps the event from reaching the watched object.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
