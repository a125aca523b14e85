/*
 * Encodes and decodes the pedal's effect list, a file of fixed-size records. The encoder writes a
 * leading empty group (opening marker, blank record, closing marker, all code 0), then one group
 * per type row in table order that has items. Each such group is an opening marker with the
 * family's code, the item names, then a matching closing marker, and the whole file is padded to
 * EffectListSize. effectListRecordCount predicts the number of records so the encoder can refuse a
 * list that would not fit. The decoder rebuilds the groups and rejects nested, mismatched,
 * unclosed or ungrouped records.
 */
#include "flashfs/effect_list.h"

#include "flashfs/image_reader.h"

#include <algorithm>
#include <cstdio>

namespace flashfs {

namespace {

// The catalogue type code, and the code its group markers carry on the PX family and on the Q
// family.
struct GroupRow {
    int type;
    uint8_t pxCode;
    uint8_t qCode;
};

// In file order; the two bass drive types carry other codes on the PX family.
const GroupRow GroupRows[] = {{0x01, 0x01, 0x01}, {0x02, 0x02, 0x02}, {0x03, 0x03, 0x03},
                              {0x04, 0x04, 0x04}, {0x05, 0x05, 0x05}, {0x06, 0x06, 0x06},
                              {0x07, 0x07, 0x07}, {0x08, 0x08, 0x08}, {0x09, 0x09, 0x09},
                              {0x0B, 0x0B, 0x0B}, {0x14, 0x0C, 0x14}, {0x16, 0x0D, 0x16}};
constexpr size_t GroupRowCount = sizeof GroupRows / sizeof GroupRows[0];

const char OpeningMarker[] = ">>>";
const char ClosingMarker[] = "<<<";

const GroupRow* groupRow(int type) {
    for (const GroupRow& row : GroupRows)
        if (row.type == type)
            return &row;
    return nullptr;
}

// Builds a marker record: three marker characters, byte 3 zero, the code in byte 4 and the rest
// zero. isMarker checks exactly this shape.
void appendMarker(Bytes& file, const char* marker, uint8_t code) {
    const size_t at = file.size();
    file.resize(at + EffectListRecordSize, 0x00);
    std::copy_n(marker, 3, &file[at]);
    file[at + 4] = code;
}

// A name longer than a record is cut to the record size. A name of exactly that length has no
// terminating zero, so the decoder takes the record's end as the name's end.
void appendName(Bytes& file, const std::string& name) {
    const size_t at = file.size();
    file.resize(at + EffectListRecordSize, 0x00);
    std::copy_n(name.begin(), std::min(name.size(), EffectListRecordSize), &file[at]);
}

// A marker has byte 3 and bytes 5 to 12 zero; the code is byte 4.
bool isMarker(const uint8_t* record, const char* marker) {
    return std::equal(marker, marker + 3, record) && record[3] == 0x00 &&
           std::all_of(record + 5, record + EffectListRecordSize, [](uint8_t b) { return b == 0; });
}

// Code 12 gives "0x0C".
std::string codeText(uint8_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

} // namespace

// The marker texts are refused because a record holding only ">>>" has a zero byte 4 and would
// decode as an opening marker of code 0. A NUL would cut the name short on decoding.
bool effectListCanName(const std::string& name) {
    return !name.empty() && name.size() <= EffectListRecordSize &&
           name.find('\0') == std::string::npos && name != OpeningMarker && name != ClosingMarker;
}

// `code` is set only for a known type; for an unknown one it is left as it was and false is
// returned.
bool effectListGroupCode(int type, ImageFamily family, uint8_t& code) {
    const GroupRow* row = groupRow(type);
    if (row)
        code = family == ImageFamily::Px ? row->pxCode : row->qCode;
    return row != nullptr;
}

size_t effectListRecordCount(const std::vector<EffectListItem>& items) {
    // The 3 records are the leading empty group. Each item adds one record, and the first item of
    // each group also adds the group's two markers. Two drive items and one delay item give 3 + 1
    // + 2 + 1 + 1 + 2 = 10.
    size_t count = 3;
    bool used[GroupRowCount] = {};
    for (const EffectListItem& item : items) {
        const GroupRow* row = groupRow(item.type);
        // Items of unknown type are skipped here, just as the encoder never matches them to a row,
        // so the count and the file agree.
        if (!row)
            continue;
        ++count;
        bool& groupUsed = used[row - GroupRows];
        if (!groupUsed)
            count += 2;
        groupUsed = true;
    }
    return count;
}

Result<Bytes> encodeEffectList(const std::vector<EffectListItem>& items, ImageFamily family) {
    Result<Bytes> result;
    const size_t records = effectListRecordCount(items);
    if (records > EffectListMaxRecords) {
        result.error = "the effect list would need " + std::to_string(records) +
                       " records, its first block holds " + std::to_string(EffectListMaxRecords);
        return result;
    }
    Bytes& file = result.value;
    appendMarker(file, OpeningMarker, 0x00);
    // The blank record between the leading markers decodes as nothing, since its first byte is
    // zero.
    file.resize(file.size() + EffectListRecordSize, 0x00);
    appendMarker(file, ClosingMarker, 0x00);
    // Groups follow table order, not item order. Within a group, items keep their order in
    // `items`.
    for (const GroupRow& row : GroupRows) {
        const uint8_t code = family == ImageFamily::Px ? row.pxCode : row.qCode;
        bool opened = false;
        for (const EffectListItem& item : items) {
            if (item.type != row.type)
                continue;
            if (!opened)
                appendMarker(file, OpeningMarker, code);
            opened = true;
            appendName(file, item.moduleName);
        }
        if (opened)
            appendMarker(file, ClosingMarker, code);
    }
    file.resize(EffectListSize, 0x00);
    return result;
}

Result<std::vector<EffectListGroup>> decodeEffectList(const Bytes& file) {
    using Groups = Result<std::vector<EffectListGroup>>;
    // A truncated or padded-odd file is refused before any record is read.
    if (file.size() % EffectListRecordSize != 0)
        return Groups::failure(std::string(EffectListName) + ": " + std::to_string(file.size()) +
                               " bytes are not a whole number of 13-byte records");
    Groups result;
    std::vector<EffectListGroup>& groups = result.value;
    bool inGroup = false;
    for (size_t i = 0; i < file.size() / EffectListRecordSize; ++i) {
        const uint8_t* record = &file[i * EffectListRecordSize];
        const std::string where = std::string(EffectListName) + ": record " + std::to_string(i);
        if (isMarker(record, OpeningMarker)) {
            if (inGroup)
                return Groups::failure(where + " opens group " + codeText(record[4]) +
                                       " inside group " + codeText(groups.back().code));
            // The leading empty pair decodes as a group of code 0 with no modules.
            groups.push_back({record[4], {}});
            inGroup = true;
        } else if (isMarker(record, ClosingMarker)) {
            // A closing marker must match the code of the group that is open.
            if (!inGroup || groups.back().code != record[4])
                return Groups::failure(where + " closes group " + codeText(record[4]) +
                                       ", which is not open");
            inGroup = false;
        } else if (record[0] != 0x00) {
            // The name runs to the first zero byte, or to the record's end when there is none.
            const std::string name(record, std::find(record, record + EffectListRecordSize, 0));
            if (!inGroup)
                return Groups::failure(where + " names \"" + displayName(name) +
                                       "\" outside any group");
            groups.back().modules.push_back(name);
        }
    }
    // A file that ends while a group is still open is refused.
    if (inGroup)
        return Groups::failure(std::string(EffectListName) + ": group " +
                               codeText(groups.back().code) + " is never closed");
    return result;
}

} // namespace flashfs
