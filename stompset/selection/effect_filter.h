#pragma once

#include "catalog/effect_record.h"

// The type filter boxes in the order the window lists them.
enum TypeBox {
    BoxDynamic,
    BoxFilter,
    BoxDrive,
    BoxAmp,
    BoxBassDrive,
    BoxBassAmp,
    BoxModulation,
    BoxSfx,
    BoxDelay,
    BoxReverb,
    BoxPedal,
    TypeBoxCount
};

// The box that lists a type code, or -1 for a code that no box lists.
int typeBoxOf(int type);

// Check states of the five model boxes (availability columns) and the eleven type boxes.
struct EffectFilter {
    bool models[ColumnCount] = {true, true, true, true, true};
    bool types[TypeBoxCount] = {true, true, true, true, true, true, true, true, true, true, true};

    bool passes(const EffectRecord& record) const;
    bool operator==(const EffectFilter& other) const;
};
