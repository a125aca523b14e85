/*
 * Checks two per-model rules on EffectRecord: which models use a record's bass variant, and how
 * availability marks map to models.
 */
#include "catalog/effect_record.h"

#include <gtest/gtest.h>

// Types 0x05, 0x14 and 0x16 use the bass variant on PX-20 alone. No other type tried does, on
// PX-20 or elsewhere.
TEST(EffectRecord, BassVariantOnlyOnBassModelForBassTypes) {
    EffectRecord r;
    for (int type : {0x05, 0x14, 0x16}) {
        r.type = type;
        for (ModelIndex m = 0; m < ModelCount; ++m)
            EXPECT_EQ(usesBassVariant(r, m), m == ModelPx20) << type << " " << m;
    }
    for (int type : {0x01, 0x03, 0x04, 0x0B, 0x15, 0x00}) {
        r.type = type;
        EXPECT_FALSE(usesBassVariant(r, ModelPx20)) << type;
    }
}

// Marks match exactly, including case and blanks. The Q1 column serves Q1 and Q1P, and the Q2
// column serves Q2 and Q2P, each accepting its plain and its P mark.
TEST(EffectRecord, AvailabilityMarksAreExactAndSharedByQPairs) {
    struct Case {
        AvailabilityColumn column;
        const char* mark;
        ModelIndex model;
        bool available;
    } cases[] = {
        {ColumnPx10, "PX-10", ModelPx10, true}, {ColumnPx10, "PX-10 ", ModelPx10, false},
        {ColumnPx20, "PX-20", ModelPx20, true}, {ColumnPx30, "px-30", ModelPx30, false},
        {ColumnQ1, "Q1P", ModelQ1, true},       {ColumnQ1, "Q1P", ModelQ1P, true},
        {ColumnQ1, "q1p", ModelQ1, false},      {ColumnQ1, "Q1", ModelQ1P, true},
        {ColumnQ2, "Q2P", ModelQ2, true},       {ColumnQ2, "Q2", ModelQ2P, true},
        {ColumnQ2, "", ModelQ2, false},         {ColumnQ2, "Q1", ModelQ2, false},
    };
    for (const Case& c : cases) {
        EffectRecord r;
        r.availability[c.column] = QString::fromUtf8(c.mark);
        EXPECT_EQ(isAvailableOn(r, c.model), c.available) << c.mark << " on " << c.model;
    }
    EXPECT_FALSE(isAvailableOn(EffectRecord(), 7));
}
