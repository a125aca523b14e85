#pragma once

#include "catalog/effect_record.h"
#include "flashfs/effect_list.h"

#include <QString>
#include <QVector>

// Family of a target model; the caller passes a valid model.
flashfs::ImageFamily imageFamilyFor(ModelIndex model);

// The selected records in catalogue order, named as written for the target; a
// module file that several selected records name is listed once, for the first.
std::vector<flashfs::EffectListItem> effectListItems(const QVector<EffectRecord>& catalogue,
                                                     ModelIndex model);

// "FLST_SEQ.TDT" for the selection; refused past the records the list holds.
flashfs::Result<flashfs::Bytes> buildEffectList(const QVector<EffectRecord>& catalogue,
                                                ModelIndex model);
