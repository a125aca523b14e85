#include "module_reader.h"

#include "module_file.h"

#include <QFile>

bool readRecordedFile(const QString& folder, const QString& name, qint64 recordedSize,
                      QByteArray& data) {
    if (!isSafeModuleFileName(name) || recordedSize <= 0)
        return false;
    QFile file(folder + name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.read(recordedSize);
    return data.size() == recordedSize;
}
