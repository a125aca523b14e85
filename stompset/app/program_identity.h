#pragma once

#include <QString>

// The name and version the window title and the About box show.
namespace ProgramIdentity {

inline const QString name = QStringLiteral("Stompset");
inline const QString version = QStringLiteral("1.1.1");

} // namespace ProgramIdentity
