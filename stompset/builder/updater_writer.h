#pragma once

#include "builder/builder_message.h"
#include "catalog/catalog_loader.h"
#include "catalog/model_index.h"
#include "flashfs/flash_format.h"

#include <optional>

// "source/TESK <model>.ex_" in the data folder: the model's updater build.
QString updaterTemplatePath(const DataFolder& folder, ModelIndex model);
// "out/Tesk_updater.exe" in the data folder.
QString updaterOutputPath(const DataFolder& folder);
// File offset of the flash file-system image inside the model's updater.
qint64 imageOffsetInUpdater(ModelIndex model);

// Writes the model's template with the image at the model's offset, and its
// checksum entry to match, as the output updater, with run permission. The
// file appears whole or not at all: it is written beside the output and
// renamed over it only when complete, so a failure leaves any previous output
// exactly as it was. A template that is not the model's sound updater build
// (checkTemplate) is refused, naming the template and the reason.
std::optional<BuilderMessage> writeUpdater(const DataFolder& folder, ModelIndex model,
                                           const flashfs::Bytes& image);
