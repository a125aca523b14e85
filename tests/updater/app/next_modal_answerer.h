#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

// Answers the next modal window that opens: records its title and text (the
// text of a message box, or what inspect returns) and closes it.
class CModalAnswerer : public QObject {
public:
    template <class TInspect> explicit CModalAnswerer(TInspect inspect) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this, inspect] {
            auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (pModal == nullptr || pModal->isHidden())
                return;
            m_timer.stop();
            m_strTitle = pModal->windowTitle();
            if (auto* pBox = qobject_cast<QMessageBox*>(pModal))
                m_strText = pBox->text();
            else
                m_strText = inspect(pModal);
            pModal->reject();
        });
        m_timer.start();
    }
    CModalAnswerer() : CModalAnswerer([](QDialog*) { return QString(); }) {}

    QString m_strTitle;
    QString m_strText;

private:
    QTimer m_timer;
};
