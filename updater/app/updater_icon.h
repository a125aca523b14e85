#pragma once

#include <QIcon>

// The updater's window icon: a pedal with a download arrow.
QIcon UpdaterIcon();
