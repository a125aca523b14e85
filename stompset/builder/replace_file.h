#pragma once

#include <QByteArray>
#include <QString>

// Puts `bytes` at `path` whole or not at all: they go into a temporary file of
// our own beside it, which is renamed over the name only when complete. The
// name itself is replaced: a symbolic link, a FIFO or any other file there is
// never followed or opened; a regular file there passes on its permissions.
// Temporaries left by earlier writes that were killed are removed first. On
// failure whatever stood at `path` is left as it was and no temporary remains.
// The folder must exist; it is not created. Of two writes into one folder at
// the same moment the second fails rather than waits. `executable` adds run
// permission wherever reading is allowed.
bool replaceFile(const QString& path, const QByteArray& bytes, bool executable);
