#pragma once

#include "catalog/effect_record.h"
#include "listfile/list_file_reader.h"

#include <QSet>
#include <QString>
#include <QVector>

// What Write Effects needs from an effect list file (".lst", INI): the target
// model, the drum choice and the selected keys. A file that cannot be read
// reads as empty, as in Stompset: model 0, drums on, nothing selected; a
// refused one (check not Plain) is empty too and must not be used.
struct EffectListFile {
    ListFile::Check check = ListFile::Check::Plain;
    ModelIndex model = ModelPx10;
    bool writeDrumSamples = true;
    QSet<int> selectedKeys;
};

EffectListFile readEffectListFile(const QString& path);

// Sets each record's selected flag from the file; records it does not name are unselected.
void applySelection(const EffectListFile& list, QVector<EffectRecord>& effects);
