#pragma once

#include <QObject>

// Takes the Space key away from the effects table and reports it, so that Space
// toggles the current row instead of starting an edit.
class KeyPressEater : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~KeyPressEater() override = default;

signals:
    void spacePressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
