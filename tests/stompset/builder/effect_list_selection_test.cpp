/*
 * Checks the effect list built for a model. Only selected records count, in catalogue order, and
 * bass file names replace module names only on PX-20. The built FLST file must also decode back
 * into one group per type, with the bass drive group's code depending on the image family.
 */
#include "builder/effect_list_selection.h"

#include <gtest/gtest.h>

using namespace flashfs;

namespace {

// An empty bassFileName gives an empty QString, meaning the record has no bass variant.
EffectRecord effect(int key, const char* fileName, const char* bassFileName, int type,
                    bool selected) {
    EffectRecord r;
    r.key = key;
    r.fileName = QString::fromUtf8(fileName);
    r.bassFileName = QString::fromUtf8(bassFileName);
    r.type = type;
    r.selected = selected;
    return r;
}

std::vector<std::string> names(const std::vector<EffectListItem>& items) {
    std::vector<std::string> result;
    for (const EffectListItem& item : items)
        result.push_back(item.moduleName);
    return result;
}

} // namespace

// Record 3 is unselected and must drop out for every model. Records 1, 4 and 5 have bass names
// that only PX-20 uses.
TEST(EffectListSelection, SelectedRecordsInCatalogueOrderWithBassNamesOnPx20) {
    const QVector<EffectRecord> catalogue = {
        effect(1, "BAMP.TDL", "B_BAMP.TDL", 0x05, true),
        effect(2, "COMP.TDL", "", 0x01, true),
        effect(3, "UNSEL.TDL", "", 0x01, false),
        effect(4, "BDRV.TDL", "B_BDRV.TDL", 0x14, true),
        effect(5, "BDR2.TDL", "B_BDR2.TDL", 0x16, true),
        effect(6, "DRV.TDL", "", 0x03, true),
    };
    struct Case {
        ModelIndex model;
        ImageFamily family;
        std::vector<std::string> names;
    } cases[] = {
        {ModelPx20,
         ImageFamily::Px,
         {"B_BAMP.TDL", "COMP.TDL", "B_BDRV.TDL", "B_BDR2.TDL", "DRV.TDL"}},
        {ModelPx10, ImageFamily::Px, {"BAMP.TDL", "COMP.TDL", "BDRV.TDL", "BDR2.TDL", "DRV.TDL"}},
        {ModelQ1P, ImageFamily::Q, {"BAMP.TDL", "COMP.TDL", "BDRV.TDL", "BDR2.TDL", "DRV.TDL"}},
    };
    // Each model is checked three ways: its family, the item names, and a build/decode round trip
    // of the list file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(imageFamilyFor(c.model), c.family);
        EXPECT_EQ(names(effectListItems(catalogue, c.model)), c.names);

        const Result<Bytes> file = buildEffectList(catalogue, c.model);
        ASSERT_TRUE(file.ok()) << file.error;
        const Result<std::vector<EffectListGroup>> groups = decodeEffectList(file.value);
        ASSERT_TRUE(groups.ok()) << groups.error;
        // Group 3 is type 0x05 and holds the first name (BAMP or its bass form). Group 4 is bass
        // drive 1 and holds the type 0x14 record. Its code is 0x0C on the PX family but 0x14 on Q.
        ASSERT_EQ(groups.value.size(), 6u); // 0, 0x01, 0x03, 0x05, bass drive 1 and 2
        EXPECT_EQ(groups.value[3].modules, std::vector<std::string>{c.names[0]});
        EXPECT_EQ(groups.value[4].code, c.family == ImageFamily::Px ? 0x0C : 0x14);
        EXPECT_EQ(groups.value[4].modules, std::vector<std::string>{c.names[2]});
    }
}
