#include "listfile/atomic_settings.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

bool writeSettingsAtomically(const QString& fileName, const std::function<void(QSettings&)>& fill) {
    if (fileName.isEmpty())
        return false;
    const QFileInfo target(fileName);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return false;
    const QString tempName = temp.fileName();
    temp.close();
    {
        QSettings settings(tempName, QSettings::IniFormat);
        fill(settings);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    const QFile::Permissions permissions =
        target.exists() ? target.permissions()
                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                              QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(tempName, permissions);
    if (std::rename(QFile::encodeName(tempName).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return false;
    temp.setAutoRemove(false);
    return true;
}
