/*
 * Tests that writeEffects refuses every bad template with its exact message, before writing
 * anything. On a sound template, the written updater must differ from the template only in the
 * image and its CRC entry, and must pass the check itself. crc32Of is checked against a bitwise
 * reference at every short length and start.
 */
#include "builder/updater_template.h"
#include "builder/updater_writer.h"
#include "builder/write_effects.h"
#include "builder_data.h"
#include "template_cases.h"

#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>

// The template is checked before anything is written: a file that is not the
// model's sound updater build is named with the reason, and the previous
// output stays as it was.
namespace {

class BadTemplate : public ::testing::TestWithParam<TemplateCase> {};

// A previous updater is planted first. The test passes only if it is left byte for byte, with no
// other file beside it.
TEST_P(BadTemplate, IsNamedWithTheReasonAndNothingIsWritten) {
    const TemplateCase& c = GetParam();
    BuilderData data;
    // One selected module, so the refusal comes from the template and not from an empty selection.
    const QList<int> keys = {data.addModule("COMP.TDL", 0x01, 5000)};
    ASSERT_TRUE(data.writeCatalog());
    const QString templateFile = QStringLiteral("source/TESK %1.ex_").arg(modelName(c.model));
    ASSERT_TRUE(data.write(templateFile, c.bytes()));
    const QByteArray previous = "the updater written last time";
    ASSERT_TRUE(data.write(updaterFile, previous));

    const BuilderData::Loaded loaded = data.load(keys);
    const WriteOutcome outcome =
        writeEffects(loaded.effects, loaded.drumSamples, {c.model, false, data.folder()});
    ASSERT_TRUE(outcome.failure);
    // Title and text are joined so that one comparison reports both.
    EXPECT_EQ(QStringLiteral("%1|%2").arg(outcome.failure->title(), outcome.failure->text()),
              QStringLiteral("Error|") +
                  QString::fromUtf8(c.text).arg(data.folder().root + templateFile));
    EXPECT_EQ(outcome.updaterPath, QString());
    EXPECT_EQ(data.read(updaterFile), previous);
    // Hidden is included so that a leftover dot-named temporary would show.
    EXPECT_EQ(QDir(data.folder().root + "out").entryList(QDir::Files | QDir::Hidden),
              QStringList({"Tesk_updater.exe"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadTemplate, ::testing::ValuesIn(badTemplates()),
                         [](const auto& info) { return std::string(info.param.name); });

quint32 u32At(const QByteArray& bytes, qint64 at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// The written updater vouches for its new image: the image's entry in the
// checksum list is its CRC-32, and no other byte of the template changed.
TEST(SoundTemplate, TheReplacedImagesChecksumFollowsIt) {
    for (ModelIndex model : {ModelPx10, ModelQ2}) {
        SCOPED_TRACE(modelName(model).toStdString());
        BuilderData data;
        const QList<int> keys = {data.addModule("COMP.TDL", 0x01, 5000)};
        ASSERT_TRUE(data.writeCatalog());
        data.writeTemplate(model);
        const QByteArray templ =
            data.read(QStringLiteral("source/TESK %1.ex_").arg(modelName(model)));
        // The check reports where the image lies and where its CRC field is. The written updater
        // is then compared against these two places.
        const TemplateCheck check = checkTemplate(templ, model, QStringLiteral("t"));
        ASSERT_FALSE(check.failure);
        EXPECT_EQ(check.place.imageOffset, imageOffsetInUpdater(model));

        const BuilderData::Loaded loaded = data.load(keys);
        ASSERT_FALSE(writeEffects(loaded.effects, loaded.drumSamples, {model, false, data.folder()})
                         .failure);
        const QByteArray updater = data.read(updaterFile);
        ASSERT_EQ(updater.size(), templ.size());
        // The list entry is id, size, CRC, so the size sits four bytes before the CRC field. The
        // three mid/left comparisons cover every byte outside the image and the four CRC bytes.
        const qint64 offset = check.place.imageOffset, field = check.place.checksumOffset;
        const qint64 size = isPxFamily(model) ? 0x2C7000 : 0x315000;
        EXPECT_EQ(u32At(updater, field - 4), quint32(size)); // the entry's size, unchanged
        EXPECT_EQ(u32At(updater, field), crc32Of(updater.constData() + offset, size));
        // The built image differs from the template's patterned one, so its checksum must differ
        // too.
        EXPECT_NE(u32At(updater, field), u32At(templ, field));
        EXPECT_EQ(updater.left(offset), templ.left(offset));
        EXPECT_EQ(updater.mid(offset + size, field - offset - size),
                  templ.mid(offset + size, field - offset - size));
        EXPECT_EQ(updater.mid(field + 4), templ.mid(field + 4));
        // And so the written updater is itself a sound template.
        EXPECT_FALSE(checkTemplate(updater, model, QStringLiteral("t")).failure);
    }
}

} // namespace

namespace {

// One bit at a time, straight from the polynomial.
quint32 bitwiseCrc32(const QByteArray& bytes) {
    // Reflected CRC-32 with polynomial 0xEDB88320, starting from all ones and inverted at the end.
    // The empty input gives 0.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// 0xCBF43926 is the standard check value for "123456789". Starts 0 to 7 cover every alignment, and
// the lengths run from 0 to the end of the 100 bytes.
TEST(TemplateChecksum, IsTheCommonCrc32AtEveryLengthAndAlignment) {
    EXPECT_EQ(crc32Of("123456789", 9), 0xCBF43926u);
    const QByteArray bytes = BuilderData::pattern(100, 5);
    for (int from = 0; from < 8; ++from)
        for (int length = 0; from + length <= bytes.size(); ++length)
            ASSERT_EQ(crc32Of(bytes.constData() + from, length),
                      bitwiseCrc32(bytes.mid(from, length)))
                << from << " " << length;
}

} // namespace
