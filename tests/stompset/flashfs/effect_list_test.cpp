/*
 * Tests the effect list file. encodeEffectList turns catalogue items into 13-byte records, grouped
 * by type code for an image family and padded with zeros to 4108 bytes. decodeEffectList reads the
 * groups back, or names the first misplaced record. record and concat build the expected bytes, so
 * tests compare whole files.
 */
#include "flashfs/effect_list.h"
#include "flashfs/image_reader.h"

#include <gtest/gtest.h>

using namespace flashfs;

namespace {

// Group markers carry their code in byte 4. Any text fills from byte 0 and the rest stays zero.
Bytes record(const std::string& text, uint8_t code = 0) {
    Bytes r(EffectListRecordSize, 0x00);
    std::copy(text.begin(), text.end(), r.begin());
    if (text == ">>>" || text == "<<<")
        r[4] = code;
    return r;
}

Bytes concat(const std::vector<Bytes>& records) {
    Bytes file;
    for (const Bytes& r : records)
        file.insert(file.end(), r.begin(), r.end());
    return file;
}

} // namespace

// Group 0 is always written first, around one empty record. Six records are 78 bytes, and 310 zero
// records fill out the file.
TEST(EffectList, SingleModuleGivesGroupZeroThenItsGroup) {
    const Result<Bytes> file = encodeEffectList({{"COMP.TDL", 0x01}}, ImageFamily::Px);
    ASSERT_TRUE(file.ok()) << file.error;
    ASSERT_EQ(file.value.size(), 4108u);
    const Bytes expected = concat({record(">>>", 0), record(""), record("<<<", 0), record(">>>", 1),
                                   record("COMP.TDL"), record("<<<", 1)});
    EXPECT_EQ(Bytes(file.value.begin(), file.value.begin() + 78), expected);
    EXPECT_EQ(Bytes(file.value.begin() + 78, file.value.end()), Bytes(310 * 13, 0x00));
}

// Groups come in a fixed code order, not input order, and types 0x0F and 0x0A get no group. PX
// images recode the bass drives as 0x0C and 0x0D, while Q images keep 0x14 and 0x16.
TEST(EffectList, GroupsFollowTheTableWithFamilyCodes) {
    // Catalogue order, not sorted: within a group the order given stays.
    const std::vector<EffectListItem> items = {
        {"B_DRV.TDL", 0x16}, {"B_OD.TDL", 0x14}, {"ZREV.TDL", 0x09},
        {"PED.TDL", 0x0B},   {"CMP2.TDL", 0x01}, {"ODD.TDL", 0x0F},
        {"CMP1.TDL", 0x01},  {"X.TDL", 0x0A},    {"B_FUZ.TDL", 0x14}};
    struct Case {
        ImageFamily family;
        uint8_t bassDrive, bassDrive2;
    } cases[] = {{ImageFamily::Px, 0x0C, 0x0D}, {ImageFamily::Q, 0x14, 0x16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(familyName(c.family));
        const Result<Bytes> file = encodeEffectList(items, c.family);
        ASSERT_TRUE(file.ok()) << file.error;
        // Three records for group 0, two markers for each of the five groups, and seven grouped
        // modules make 20.
        EXPECT_EQ(effectListRecordCount(items), 3u + 5 * 2 + 7);
        const Bytes expected = concat({record(">>>", 0),           record(""),
                                       record("<<<", 0),           record(">>>", 0x01),
                                       record("CMP2.TDL"),         record("CMP1.TDL"),
                                       record("<<<", 0x01),        record(">>>", 0x09),
                                       record("ZREV.TDL"),         record("<<<", 0x09),
                                       record(">>>", 0x0B),        record("PED.TDL"),
                                       record("<<<", 0x0B),        record(">>>", c.bassDrive),
                                       record("B_OD.TDL"),         record("B_FUZ.TDL"),
                                       record("<<<", c.bassDrive), record(">>>", c.bassDrive2),
                                       record("B_DRV.TDL"),        record("<<<", c.bassDrive2)});
        EXPECT_EQ(Bytes(file.value.begin(), file.value.begin() + expected.size()), expected);
        EXPECT_EQ(Bytes(file.value.begin() + expected.size(), file.value.end()),
                  Bytes(4108 - expected.size(), 0x00));

        const Result<std::vector<EffectListGroup>> groups = decodeEffectList(file.value);
        ASSERT_TRUE(groups.ok()) << groups.error;
        ASSERT_EQ(groups.value.size(), 6u);
        EXPECT_EQ(groups.value[0].code, 0x00);
        EXPECT_TRUE(groups.value[0].modules.empty());
        EXPECT_EQ(groups.value[4].code, c.bassDrive);
        EXPECT_EQ(groups.value[4].modules, (std::vector<std::string>{"B_OD.TDL", "B_FUZ.TDL"}));
    }
}

TEST(EffectList, OnlyUngroupedModulesLeaveGroupZeroAlone) {
    const Result<Bytes> file = encodeEffectList({{"ODD.TDL", 0x0F}}, ImageFamily::Q);
    ASSERT_TRUE(file.ok());
    Bytes expected = concat({record(">>>", 0), record(""), record("<<<", 0)});
    expected.resize(4108, 0x00);
    EXPECT_EQ(file.value, expected);
}

// 309 modules in one group make 3 + 2 + 309 = 314 records, or 4082 bytes, within the first block's
// 4090. A new group costs two markers plus its records, so DLY.TDL brings the count to 317 and
// encoding fails with no bytes.
TEST(EffectList, AtMost314RecordsFitTheFirstBlock) {
    std::vector<EffectListItem> items(309, {"AAAAAAAA.TDL", 0x06}); // 3 + 2 + 309
    const Result<Bytes> fits = encodeEffectList(items, ImageFamily::Q);
    ASSERT_TRUE(fits.ok()) << fits.error;
    EXPECT_EQ(Bytes(fits.value.begin() + 4090, fits.value.end()), Bytes(18, 0x00));
    EXPECT_EQ(decodeEffectList(fits.value).value[1].modules.size(), 309u);

    items.push_back({"ODD.TDL", 0x0F}); // listed nowhere, needs no record
    EXPECT_TRUE(encodeEffectList(items, ImageFamily::Q).ok());
    items.push_back({"DLY.TDL", 0x08}); // one record and two markers more
    const Result<Bytes> over = encodeEffectList(items, ImageFamily::Q);
    EXPECT_EQ(over.error, "the effect list would need 317 records, its first block holds 314");
    EXPECT_TRUE(over.value.empty());
}

// Each error begins with the list's file name and counts records from 0. Only the start of the
// message is compared.
TEST(EffectList, DecodingRefusesMisplacedRecords) {
    struct Case {
        const char* what;
        Bytes file;
        const char* error;
    } cases[] = {
        {"name outside a group", concat({record(">>>"), record("<<<"), record("A.TDL")}),
         "FLST_SEQ.TDT: record 2 names \"A.TDL\" outside any group"},
        {"nested group", concat({record(">>>", 1), record(">>>", 2)}),
         "FLST_SEQ.TDT: record 1 opens group 0x02 inside group 0x01"},
        {"wrong closing code", concat({record(">>>", 1), record("<<<", 2)}),
         "FLST_SEQ.TDT: record 1 closes group 0x02, which is not open"},
        {"never closed", concat({record(">>>", 3), record("A.TDL")}),
         "FLST_SEQ.TDT: group 0x03 is never closed"},
        {"partial record", Bytes(14, 0), "FLST_SEQ.TDT: 14 bytes are not a whole number"},
    };
    for (const Case& c : cases) {
        const Result<std::vector<EffectListGroup>> groups = decodeEffectList(c.file);
        EXPECT_EQ(groups.error.find(c.error), 0u) << c.what << ": " << groups.error;
    }
}

// A name is carried if it is 1 to 13 bytes, has no NUL and is not exactly a group marker. Names
// that merely start with a marker pass.
TEST(EffectList, NamesTheListCannotCarry) {
    const std::pair<std::string, bool> cases[] = {
        {"COMP.TDL", true},
        {">>>A", true},
        {"<<", true},
        {"ABCDEFGHIJKLM", true},
        {">>>", false},
        {"<<<", false},
        {"", false},
        {"ABCDEFGHIJKLMN", false},
        {std::string("A\0B", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(effectListCanName(c.first), c.second) << displayName(c.first);
}
