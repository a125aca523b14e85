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
    const QFileInfo info(path);
    if (!info.isFile())
        return probe;
    QFile file(path);
    probe.opened = file.open(QIODevice::ReadOnly);
    probe.tooLarge = info.size() > largestImageSize;
    probe.size = probe.tooLarge ? 0 : info.size();
    return probe;
}
