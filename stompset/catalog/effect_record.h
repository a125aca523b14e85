#pragma once

#include "catalog/model_index.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Effect type codes of the catalogue's type column.
enum EffectType : int {
    TypeDynamics = 0x01,
    TypeFilter = 0x02,
    TypeDrive = 0x03,
    TypeAmp = 0x04,
    TypeBassAmp = 0x05,
    TypeModulation = 0x06,
    TypeSfx = 0x07,
    TypeDelay = 0x08,
    TypeReverb = 0x09,
    TypePedal = 0x0B,
    TypeBassDrive = 0x14,
    TypeBassDrive2 = 0x16
};

// Availability columns of the catalogue, in file order.
enum AvailabilityColumn { ColumnPx10, ColumnPx20, ColumnPx30, ColumnQ1, ColumnQ2, ColumnCount };

struct EffectRecord {
    int key = 0;
    bool selected = false;
    QString name;
    QString fileName;
    QString bassFileName;
    QString availability[ColumnCount];
    QString descriptionEnglish;
    QString descriptionRussian;
    QString typeName;
    int type = 0;
    qint64 fileSize = 0;
    qint64 bassFileSize = 0;
    int blocks = 0;
    int bassBlocks = 0;
    // The file could not be opened at load; it counts 0 blocks and cannot be written.
    bool fileMissing = false;
    bool bassFileMissing = false;
};

bool isBassType(int type);
bool needsCommonDrive(int type);

// The bass variant replaces the module only on the bass model.
bool usesBassVariant(const EffectRecord& record, ModelIndex model);

// The module written for the model and whether it could not be opened at load.
QString moduleFileName(const EffectRecord& record, ModelIndex model);
bool moduleFileMissing(const EffectRecord& record, ModelIndex model);

// Names the module file that the model writes, folder included, so that records
// naming one file count and write it once.
QString moduleFileIdentity(const EffectRecord& record, ModelIndex model);

// A mark is compared whole and case-sensitively; Q1/Q1P and Q2/Q2P share a column.
bool isAvailableIn(const EffectRecord& record, AvailabilityColumn column);
bool isAvailableOn(const EffectRecord& record, ModelIndex model);
