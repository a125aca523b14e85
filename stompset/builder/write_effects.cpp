#include "write_effects.h"

#include "updater_writer.h"

WriteOutcome writeEffects(const QVector<EffectRecord>& effects,
                          const QVector<DrumSample>& drumSamples, const BuildOptions& options) {
    const ComposedImage composed = composeImage(effects, drumSamples, options);
    if (composed.failure)
        return {composed.failure, QString()};
    if (auto failure = writeUpdater(options.folder, options.model, composed.image))
        return {failure, QString()};
    return {std::nullopt, updaterOutputPath(options.folder)};
}
