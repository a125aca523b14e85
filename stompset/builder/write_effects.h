#pragma once

#include "builder/image_composer.h"

// One press of "Write Effects" short of starting the result: the image for the
// selection, placed into the model's template as the output updater.
struct WriteOutcome {
    std::optional<BuilderMessage> failure; // the output is untouched when set
    QString updaterPath;                   // the written updater otherwise
};

WriteOutcome writeEffects(const QVector<EffectRecord>& effects,
                          const QVector<DrumSample>& drumSamples, const BuildOptions& options);
