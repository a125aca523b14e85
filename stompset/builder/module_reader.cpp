#include "builder/module_reader.h"

#include "catalog/module_file.h"

#include <QFile>
#include <QFileInfo>

bool readRecordedFile(const QString& folder, const QString& name, qint64 recordedSize,
                      QByteArray& data) {
    if (!isSafeModuleFileName(name) || recordedSize <= 0 || recordedSize > largestImageSize)
        return false;
    // Only a regular file: a FIFO put in its place would block the window.
    if (!QFileInfo(folder + name).isFile())
        return false;
    QFile file(folder + name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.read(recordedSize);
    return data.size() == recordedSize;
}
