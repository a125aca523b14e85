/*
 * Carries out one write as three steps in a fixed order: compose the image, have the flash checker
 * read it back, then patch it into the updater. The first step that fails ends the run and comes
 * back with an empty path, so nothing is written after a failure. On success the outcome carries
 * the updater's path.
 */
#include "builder/write_effects.h"

#include "builder/updater_writer.h"
#include "flashfs/image_checker.h"

#include <QStringList>
#include <QtGlobal>

namespace {

// Nothing the pedal would misread leaves the program: the image is read back
// by the checker before any file is written.
std::optional<BuilderMessage> checkComposed(const flashfs::Bytes& image) {
    // Every problem found is reported, not just the first. Two problems "a" and "b" give the text
    // "a; b" in the message.
    const std::vector<std::string> problems = flashfs::checkImage(image);
    if (problems.empty())
        return std::nullopt;
    QStringList texts;
    for (const std::string& problem : problems)
        texts << QString::fromStdString(problem);
    return BuilderMessage::critical(
        QT_TRANSLATE_NOOP("MainWindow", "The flash image is damaged and was not written: %1"),
        texts.join(QStringLiteral("; ")));
}

} // namespace

WriteOutcome writeEffects(const QVector<EffectRecord>& effects,
                          const QVector<DrumSample>& drumSamples, const BuildOptions& options) {
    const ComposedImage composed = composeImage(effects, drumSamples, options);
    if (composed.failure)
        return {composed.failure, QString()};
    if (auto failure = checkComposed(composed.image))
        return {failure, QString()};
    if (auto failure = writeUpdater(options.folder, options.model, composed.image))
        return {failure, QString()};
    // The path is reached only after writeUpdater has replaced the output.
    return {std::nullopt, updaterOutputPath(options.folder)};
}
