#include "app_settings.h"

#include "model_index.h"

namespace AppSettings {

int readIndex(const QSettings& settings, const QString& key, int low, int high, int fallback) {
    bool ok = false;
    const int value = settings.value(key, fallback).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

int startModelIndex(const QSettings& settings) {
    const int stored =
        readIndex(settings, keyStompBoxIndex, 0, lastSelectedModel, lastSelectedModel);
    if (stored != lastSelectedModel)
        return stored;
    return readIndex(settings, keyLastUsedStompBoxIndex, 0, ModelCount - 1, ModelPx10);
}

} // namespace AppSettings
