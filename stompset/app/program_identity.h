#pragma once

#include "tesk_version.h"

#include <QString>

// The name and version the window title, the About box and --version show:
// the package's one version number.
namespace ProgramIdentity {

inline const QString name = QStringLiteral("Stompset");
inline const QString version = QStringLiteral(TESK_VERSION);

} // namespace ProgramIdentity
