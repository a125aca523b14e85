/*
 * Writes an INI file by letting the caller's `fill` populate a QSettings bound to a uniquely named
 * temporary file in the target's folder, then renaming that file over the target. Every failure
 * goes through `fail`, which stores the reason when `error` is given and returns false. The
 * temporary file keeps auto-remove until the rename has succeeded, so on any early return the
 * QTemporaryFile destructor deletes the partial file and the target is left untouched.
 */
#include "listfile/atomic_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

bool writeSettingsAtomically(const QString& fileName, const std::function<void(QSettings&)>& fill,
                             QString* error) {
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (fileName.isEmpty())
        return fail(QStringLiteral("no file name"));
    const QFileInfo target(fileName);
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("the folder %1 does not exist")
                        .arg(QDir::toNativeSeparators(target.absolutePath())));
    // The temporary file sits in the target's own folder, so std::rename never has to cross file
    // systems; for "/home/u/a.lst" the template is "/home/u/.a.lst.XXXXXX", and Qt replaces the
    // X's with a unique suffix.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return fail(temp.errorString());
    const QString tempName = temp.fileName();
    // Closed so that QSettings can open the file by name, while the still-living QTemporaryFile
    // object keeps responsibility for removing it.
    temp.close();
    {
        // Scoped so that the QSettings object has flushed and gone before the rename.
        QSettings settings(tempName, QSettings::IniFormat);
        fill(settings);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return fail(QStringLiteral("the file could not be written (disk full?)"));
    }
    // QTemporaryFile creates owner-only files, so the old target's permissions are copied; a new
    // file gets owner read/write plus group and other read.
    const QFile::Permissions permissions =
        target.exists() ? target.permissions()
                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                              QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(tempName, permissions);
    // std::rename replaces an existing target in one step, so readers see either the old file or
    // the complete new one.
    if (std::rename(QFile::encodeName(tempName).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // The file now lives under the target's name, so the temporary object must not remove
    // anything.
    temp.setAutoRemove(false);
    return true;
}
