#pragma once

#include "listfile/list_file_reader.h"
#include "selection/effect_filter.h"

#include <QSet>
#include <QString>
#include <QVector>

// An effect list file (".lst", INI) as Stompset saves it: the target model,
// the drum choice, the filter boxes and the selected keys. Stompset and the
// command-line writer read and write it only here.
struct EffectList {
    ModelIndex model = ModelPx10;
    bool writeDrumSamples = true;
    // A box the file does not name is unchecked.
    EffectFilter filter;
    QSet<int> selectedKeys;
};

namespace ListFile {

// Fills `list` from the file unless it is refused; a file that cannot be
// opened reads as an empty one. A stored model out of range means PX-10.
Check readEffectList(const QString& path, EffectList& list);

// Writes every key of `keys`, selected or not, through a temporary file.
// False when nothing was written, with the reason in `error` when one is given.
bool writeEffectList(const QString& path, const EffectList& list, const QVector<int>& keys,
                     QString* error = nullptr);

} // namespace ListFile
