/*
 * Lists the malformed templates together with the model each is offered for and the exact message
 * expected, with %1 later filled with the template's path. Each case's bytes come from a lambda,
 * built when a test calls it. The lambdas start from BuilderData's templates or patterns and then
 * take a wrong model, a cut, a flipped bit, a missing list or a shifted image.
 */
#include "template_cases.h"

#include "builder_data.h"

namespace {

// 0x2C7000 = 2912256 bytes, the size named in the ImageAtAnotherOffset message.
constexpr qint64 pxImageSize = 0x2C7000;

// Takes the bytes by value and toggles the lowest bit of one byte, which must lie inside the
// array.
QByteArray flipped(QByteArray bytes, qint64 at) {
    bytes[int(at)] = char(bytes[int(at)] ^ 0x01);
    return bytes;
}

} // namespace

// Built once on the first call and shared after that. In CutShortInTheImage, 0xBF7F0 + 0x315000 =
// 4016112 is the end of Q1P's image; one byte less gives the 4016111 in the message. 5 << 20 is 5
// MiB of pattern with no trailer. Chopping one byte breaks the "TESKRES1" trailer. 0x13D228 sits
// 0x2000 below the PX-20 offset named in the message.
const std::vector<TemplateCase>& badTemplates() {
    // The flips land 100 and 7 bytes into the first resource after the file-system image. That
    // resource is image 129 on PX and 142 on Q, the first of otherImageIds.
    static const std::vector<TemplateCase> cases = {
        {"AnotherFamilysBuild", ModelPx30, [] { return BuilderData::templateBytes(ModelQ2); },
         "The template %1 is the updater of Q2, not of PX-30"},
        // Same family, offset and size: only the build's name tells.
        {"AnotherModelOfTheFamily", ModelPx30, [] { return BuilderData::templateBytes(ModelPx20); },
         "The template %1 is the updater of PX-20, not of PX-30"},
        {"RandomBytes", ModelQ2, [] { return BuilderData::pattern(5 << 20, 23); },
         "The template %1 is not a whole updater program: it has no resource table"},
        {"CutShortInTheImage", ModelQ1P,
         [] { return BuilderData::templateBytes(ModelQ1P).left(0xBF7F0 + 0x315000 - 1); },
         "The template %1 is too short for the Q1P updater: it has 4016111 bytes, and the flash "
         "image alone ends past them"},
        {"Empty", ModelPx10, [] { return QByteArray(); },
         "The template %1 is too short for the PX-10 updater: it has 0 bytes, and the flash image "
         "alone ends past them"},
        {"LastByteMissing", ModelPx10,
         [] { return BuilderData::templateBytes(ModelPx10).chopped(1); },
         "The template %1 is not a whole updater program: it has no resource table"},
        {"FlippedByteInAnotherImage", ModelPx30,
         [] {
             // The first image after the file-system image.
             return flipped(BuilderData::templateBytes(ModelPx30), 0x13F228 + pxImageSize + 100);
         },
         "The template %1 is damaged: image 129 does not match its checksum"},
        {"FlippedByteInTheQBootImage", ModelQ2P,
         [] { return flipped(BuilderData::templateBytes(ModelQ2P), 0xBF7F0 + 0x315000 + 7); },
         "The template %1 is damaged: image 142 does not match its checksum"},
        {"NoChecksumList", ModelQ1, [] { return BuilderData::templateBytes(ModelQ1, false); },
         "The template %1 carries no checksum list"},
        {"ImageAtAnotherOffset", ModelPx20,
         [] { return BuilderData::templateBytes(ModelPx20, true, 0x13D228); },
         "The template %1 does not hold the flash image at 0x13F228 with 2912256 bytes"},
    };
    return cases;
}
