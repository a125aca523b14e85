#pragma once

#include "builder/builder_message.h"
#include "catalog/catalog_loader.h"
#include "catalog/drum_samples.h"
#include "catalog/effect_record.h"
#include "flashfs/flash_format.h"

#include <QVector>
#include <optional>

// The target of one write: model, drum choice and the data folder read from.
struct BuildOptions {
    ModelIndex model = ModelPx10; // a valid model index
    bool writeDrumSamples = true;
    DataFolder folder;
};

struct ComposedImage {
    flashfs::Bytes image;
    std::optional<BuilderMessage> failure; // no image when set
};

// The complete flash file-system image for the selected records: drum samples
// (Q models, when chosen), the common libraries the selection needs, the
// modules in catalogue order and the effect list, from block 3 with the list in
// blocks 1 and 2. Checks and messages in the window's order: an empty
// selection, a selection past the capacity, past the entries of a directory
// slot or the records of the effect list, then any file that cannot be read
// as recorded.
ComposedImage composeImage(const QVector<EffectRecord>& effects,
                           const QVector<DrumSample>& drumSamples, const BuildOptions& options);
