/*
 * Starts an updater program detached, passing it no arguments.
 */
#include "builder/updater_launcher.h"

#include <QProcess>

bool startDetachedUpdater(const QString& program) {
    return QProcess::startDetached(program, QStringList());
}
