#include "module_file.h"

#include <QFile>
#include <QFileInfo>

bool isSafeModuleFileName(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return false;
    return name.toUtf8().size() <= moduleNameFieldBytes;
}

ModuleFileProbe probeModuleFile(const QString& folder, const QString& name) {
    ModuleFileProbe probe;
    if (!isSafeModuleFileName(name))
        return probe;
    const QString path = folder + name;
    QFile file(path);
    probe.opened = file.open(QIODevice::ReadOnly);
    const QFileInfo info(path);
    probe.size = info.isFile() ? info.size() : 0;
    return probe;
}
