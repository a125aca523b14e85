#pragma once

#include "flashfs/flash_format.h"

// "FLST_SEQ.TDT": the modules the pedal offers, grouped by category, as
// 13-byte records between ">>>" and "<<<" markers.
namespace flashfs {

constexpr size_t EffectListRecordSize = 13;
constexpr size_t EffectListRecordCount = EffectListSize / EffectListRecordSize; // 316
// The pedal reads the list's content from its first block only.
constexpr size_t EffectListMaxRecords = BlockPayloadSize / EffectListRecordSize; // 314

// One selected module, in catalogue order, under the name it has in the image.
struct EffectListItem {
    std::string moduleName;
    int type = 0;
};

// A module name a list record carries and reads back as that module: 1 to 13
// bytes, no zero byte, and not one of the group markers ">>>" and "<<<".
bool effectListCanName(const std::string& name);

// The group code of an effect type on a family; false for a type listed in no group.
bool effectListGroupCode(int type, ImageFamily family, uint8_t& code);

// Records the list needs: group 0, two markers per non-empty group, one per grouped item.
size_t effectListRecordCount(const std::vector<EffectListItem>& items);

// The 4108-byte file; refused when it needs more than 314 records.
Result<Bytes> encodeEffectList(const std::vector<EffectListItem>& items, ImageFamily family);

struct EffectListGroup {
    uint8_t code = 0;
    std::vector<std::string> modules;
};

// The groups in file order, group 0 included; a record outside any group or a
// marker out of place is an error naming the record.
Result<std::vector<EffectListGroup>> decodeEffectList(const Bytes& file);

} // namespace flashfs
