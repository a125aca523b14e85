#pragma once

#include <QSettings>
#include <QString>
#include <functional>

// Writes an INI file through a temporary file beside it that replaces the old
// file only once it is complete, so a crash or a full disk during the write
// leaves the previous file as it was. False when nothing was replaced, with
// the reason in `error` when one is given.
bool writeSettingsAtomically(const QString& fileName, const std::function<void(QSettings&)>& fill,
                             QString* error = nullptr);
