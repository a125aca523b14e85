/*
 * Maps catalogue type codes onto the window's type filter boxes and decides whether a record
 * passes the checked boxes. A record passes only when it is available in at least one checked
 * model column and the box of its type is checked.
 */
#include "selection/effect_filter.h"

#include <algorithm>

int typeBoxOf(int type) {
    switch (type) {
    case TypeDynamics:
        return BoxDynamic;
    case TypeFilter:
        return BoxFilter;
    case TypeDrive:
        return BoxDrive;
    case TypeAmp:
        return BoxAmp;
    case TypeBassAmp:
        return BoxBassAmp;
    case TypeModulation:
        return BoxModulation;
    case TypeSfx:
        return BoxSfx;
    case TypeDelay:
        return BoxDelay;
    case TypeReverb:
        return BoxReverb;
    case TypePedal:
        return BoxPedal;
    case TypeBassDrive:
    // Both bass drive codes share one box.
    case TypeBassDrive2:
        return BoxBassDrive;
    default:
        return -1;
    }
}

bool EffectFilter::passes(const EffectRecord& record) const {
    bool listedModel = false;
    // Stops at the first checked column in which the record is available.
    for (int c = 0; c < ColumnCount && !listedModel; ++c)
        listedModel = models[c] && isAvailableIn(record, AvailabilityColumn(c));
    const int box = typeBoxOf(record.type);
    // A type code with no box never passes, whatever boxes are checked.
    return listedModel && box >= 0 && types[box];
}

bool EffectFilter::operator==(const EffectFilter& other) const {
    return std::equal(models, models + ColumnCount, other.models) &&
           std::equal(types, types + TypeBoxCount, other.types);
}
