#pragma once

#include <QString>

// Starts the written updater on its own, with no arguments; it keeps running
// when Stompset ends. False when it could not be started.
bool startDetachedUpdater(const QString& program);
