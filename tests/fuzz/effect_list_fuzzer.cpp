// "FLST_SEQ.TDT": the decoder fed arbitrary files, and the encoder fed
// arbitrary selections whose list must decode to exactly those modules,
// grouped by category in the pedal's order.
#include "flashfs/effect_list.h"
#include "fuzz_require.h"

#include <algorithm>

using namespace flashfs;

namespace {

// Names the list can carry: 1 to 13 bytes, no NUL, not one of its markers.
bool carriable(const std::string& name) {
    return !name.empty() && name.size() <= EffectListRecordSize &&
           name.find('\0') == std::string::npos && name != ">>>" && name != "<<<";
}

} // namespace

// Byte 0: bit 0 the Q family, bit 1 decode the rest as a file. Otherwise the
// rest is items { type, length (mod 14), name }.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const ImageFamily family = data[0] & 1 ? ImageFamily::Q : ImageFamily::Px;
    if (data[0] & 2) {
        const Result<std::vector<EffectListGroup>> groups =
            decodeEffectList(Bytes(data + 1, data + size));
        FUZZ_REQUIRE(groups.ok() || groups.value.empty());
        return 0;
    }
    std::vector<EffectListItem> items;
    bool allCarriable = true;
    for (size_t at = 1; at + 2 <= size;) {
        const int type = data[at];
        const size_t length = std::min<size_t>(data[at + 1] % 14, size - at - 2);
        items.push_back({std::string(data + at + 2, data + at + 2 + length), type});
        allCarriable = allCarriable && carriable(items.back().moduleName);
        at += 2 + length;
    }

    const Result<Bytes> file = encodeEffectList(items, family);
    FUZZ_REQUIRE(file.ok() == (effectListRecordCount(items) <= EffectListMaxRecords));
    if (!file.ok())
        return 0;
    FUZZ_REQUIRE(file.value.size() == EffectListSize);
    const Result<std::vector<EffectListGroup>> decoded = decodeEffectList(file.value);
    if (!allCarriable)
        return 0;
    FUZZ_REQUIRE(decoded.ok());

    // Group 0 first, then the listed types in the pedal's order, each with its
    // modules in selection order.
    std::vector<EffectListGroup> expected = {{0, {}}};
    std::vector<EffectListItem> listed;
    uint8_t code = 0;
    for (const EffectListItem& item : items)
        if (effectListGroupCode(item.type, family, code))
            listed.push_back(item);
    std::stable_sort(
        listed.begin(), listed.end(),
        [](const EffectListItem& a, const EffectListItem& b) { return a.type < b.type; });
    for (size_t i = 0; i < listed.size(); ++i) {
        if (i == 0 || listed[i].type != listed[i - 1].type) {
            effectListGroupCode(listed[i].type, family, code);
            expected.push_back({code, {}});
        }
        expected.back().modules.push_back(listed[i].moduleName);
    }
    FUZZ_REQUIRE(decoded.value.size() == expected.size());
    for (size_t g = 0; g < expected.size(); ++g) {
        FUZZ_REQUIRE(decoded.value[g].code == expected[g].code);
        FUZZ_REQUIRE(decoded.value[g].modules == expected[g].modules);
    }
    return 0;
}
