// The effect list file reader of Stompset and the writer tool fed arbitrary files: it
// never hands Qt a serialised value, never crashes, and a refused file
// selects nothing. The same bytes as a settings file: what the settings
// check passes, Qt reads as text only.
#include "fuzz_folder.h"
#include "fuzz_require.h"
#include "listfile/effect_list_file.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <string>

namespace {

void requireQtReadsOnlyText(const uint8_t* data, size_t size) {
    // A name of its own each time: Qt caches what it read by file name.
    static unsigned files = 0;
    const std::string name = "settings" + std::to_string(++files) + ".cfg";
    fuzzfolder::write(name, data, size);
    const QString path = QString::fromStdString(fuzzfolder::path() + "/" + name);
    {
        QSettings settings(path, QSettings::IniFormat);
        for (const QString& key : settings.allKeys()) {
            // Invalid: a key Qt lists but cannot look up again, such as "group/".
            const QVariant::Type type = settings.value(key).type();
            FUZZ_REQUIRE(type == QVariant::String || type == QVariant::StringList ||
                         type == QVariant::Invalid);
        }
    }
    QFile::remove(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzfolder::write("test.lst", data, size);
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    EffectList list;
    const ListFile::Check check =
        ListFile::readEffectList(QString::fromStdString(fuzzfolder::path() + "/test.lst"), list);
    FUZZ_REQUIRE(check == ListFile::checkText(text));
    FUZZ_REQUIRE(check != ListFile::Check::Plain || !text.contains('@'));
    FUZZ_REQUIRE(isValidModel(list.model));
    if (check != ListFile::Check::Plain)
        FUZZ_REQUIRE(list.selectedKeys.isEmpty() && list.model == ModelPx10 &&
                     list.writeDrumSamples);
    if (ListFile::checkSettingsText(text) == ListFile::Check::Plain)
        requireQtReadsOnlyText(data, size);
    return 0;
}
