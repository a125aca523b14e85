#pragma once

#include "builder/builder_message.h"
#include "catalog/model_index.h"
#include "flashfs/flash_format.h"

#include <QByteArray>
#include <optional>

// A model's template is its updater build as packed: the program, its images
// as resources and, at the very end, the resource table (footer "TESKRES1",
// u32 count, u32 table offset; count entries of { char type[4], u32 id,
// u32 language, u32 offset, u32 size }, all little-endian). Resource "BLD" 1
// names the build ("PX-30"); "CRC" 1 lists { u32 id, u32 size, u32 CRC-32 }
// for every "BIN" resource, and the updater sends no image that differs from
// its entry.

// Where a sound template takes the new image: the image's file offset and
// that of its CRC-32 in the checksum list.
struct TemplatePlace {
    qint64 imageOffset = 0;
    qint64 checksumOffset = 0;
};

struct TemplateCheck {
    std::optional<BuilderMessage> failure; // names the template and what is wrong
    TemplatePlace place;
};

// Accepts only the model's own build whose file-system image resource lies at
// the model's fixed offset with the family's image size, shared with no other
// resource, and whose checksum
// list vouches for every other image it carries and has an entry of the
// file-system image's size.
TemplateCheck checkTemplate(const QByteArray& program, ModelIndex model, const QString& path);

// The image at its place, and its checksum entry to match.
void placeImage(QByteArray& program, const TemplatePlace& place, const flashfs::Bytes& image);

// The common CRC-32 (zlib's), as the checksum list holds it.
quint32 crc32Of(const char* data, qint64 size);
