// Stompset's template check fed hostile templates: the first byte picks the
// model, the rest follows an erased program and image area of that model's
// size, where a packed template keeps its other images, build name,
// checksum list and resource table. A refusal names the template; an accepted
// template takes a new image and its checksum and is then accepted again,
// with no other byte changed.
#include "builder/updater_template.h"
#include "builder/updater_writer.h"
#include "fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const ModelIndex model = data[0] % ModelCount;
    const qint64 offset = imageOffsetInUpdater(model);
    const qint64 imageSize = qint64(
        flashfs::imageSize(isPxFamily(model) ? flashfs::ImageFamily::Px : flashfs::ImageFamily::Q));
    QByteArray program(int(offset + imageSize), char(0xFF));
    program.append(reinterpret_cast<const char*>(data + 1), int(size - 1));

    const QString path = QStringLiteral("TESK.ex_");
    const TemplateCheck check = checkTemplate(program, model, path);
    if (check.failure) {
        FUZZ_REQUIRE(check.failure->box == BuilderMessage::Box::Critical);
        FUZZ_REQUIRE(check.failure->text().contains(path));
        return 0;
    }
    const TemplatePlace place = check.place;
    FUZZ_REQUIRE(place.imageOffset == offset);
    FUZZ_REQUIRE(place.checksumOffset + 4 <= program.size());
    FUZZ_REQUIRE(place.checksumOffset + 4 <= offset || place.checksumOffset >= offset + imageSize);

    QByteArray written = program;
    placeImage(written, place, flashfs::Bytes(size_t(imageSize), uint8_t(data[0])));
    FUZZ_REQUIRE(written.size() == program.size());
    FUZZ_REQUIRE(!checkTemplate(written, model, path).failure);
    written.replace(int(offset), int(imageSize), program.mid(int(offset), int(imageSize)));
    written.replace(int(place.checksumOffset), 4, program.mid(int(place.checksumOffset), 4));
    FUZZ_REQUIRE(written == program);
    return 0;
}
