#pragma once

#include "catalog/effect_record.h"

#include <QSettings>
#include <QString>

// The preferences file in the working directory and its keys.
namespace AppSettings {

inline const QString fileName = QStringLiteral("options.cfg");

inline const QString groupOptions = QStringLiteral("options");
inline const QString groupColumns = QStringLiteral("columns");
inline const QString groupMain = QStringLiteral("main");

inline const QString keyLanguage = QStringLiteral("language");
inline const QString keyStompBoxIndex = QStringLiteral("stompBoxIndex");
inline const QString keyLastUsedStompBoxIndex = QStringLiteral("lastUsedStompBoxIndex");
inline const QString keyStartEffectsListIndex = QStringLiteral("startEffectsListIndex");
inline const QString keyWriteDrumSamples = QStringLiteral("writeDrumSamples");
inline const QString keyLastEffectsListPatch = QStringLiteral("lastEffectsListPatch");

// Shown or hidden, per availability column.
inline const QString columnKeys[ColumnCount] = {
    QStringLiteral("column_PX-10_visible"), QStringLiteral("column_PX-20_visible"),
    QStringLiteral("column_PX_30_visible"), QStringLiteral("column_PX_Q1P_visible"),
    QStringLiteral("column_PX_Q2P_visible")};

// "Last selected" as the default model.
constexpr int lastSelectedModel = 7;

// Reads an integer that must lie in [low, high]; anything else is the default.
int readIndex(const QSettings& settings, const QString& key, int low, int high, int fallback);

// Inside group "options": the model index to start with: the stored default model, or the last one
// the user picked when the default is "last selected".
int startModelIndex(const QSettings& settings);

// Checks the settings file before Qt reads it: a refused one is renamed
// aside so that Stompset starts with its defaults and reports it only once.
struct SetAside {
    QString message; // empty when the file passed
    bool canStart = true;
};
SetAside setAsideRefusedSettings();

} // namespace AppSettings
