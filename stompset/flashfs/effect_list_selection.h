#pragma once

#include "effect_list.h"
#include "effect_record.h"

#include <QString>
#include <QVector>

// Family of a target model; the caller passes a valid model.
flashfs::ImageFamily imageFamilyFor(ModelIndex model);

// The module written for a record on the target: the bass variant on the bass model.
QString moduleFileName(const EffectRecord& record, ModelIndex model);

// The selected records in catalogue order, named as written for the target.
std::vector<flashfs::EffectListItem> effectListItems(const QVector<EffectRecord>& catalogue,
                                                     ModelIndex model);

// "FLST_SEQ.TDT" for the selection; refused past 314 records.
flashfs::Result<flashfs::Bytes> buildEffectList(const QVector<EffectRecord>& catalogue,
                                                ModelIndex model);
