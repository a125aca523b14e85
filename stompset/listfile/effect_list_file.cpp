/*
 * Maps an EffectList to and from an INI file with four groups: main with a version number, options
 * with the model and drum choice, filters with one boolean per box, and effects with one boolean
 * per key. Reading goes through ListFile::read, which checks the raw text before Qt parses it.
 * Writing goes through writeSettingsAtomically, so a failed save leaves the previous file intact.
 */
#include "listfile/effect_list_file.h"

#include "listfile/atomic_settings.h"

namespace ListFile {

namespace {

const QString groupMain = QStringLiteral("main");
const QString groupOptions = QStringLiteral("options");
const QString groupFilters = QStringLiteral("filters");
const QString groupEffects = QStringLiteral("effects");
const QString keyVersion = QStringLiteral("version");
const QString keyModel = QStringLiteral("stompBoxIndex");
const QString keyDrums = QStringLiteral("writeDrumSamples");
// Written to main/version; readEffectList does not read it back.
constexpr int listVersion = 1;

// Filter keys in the order of the model boxes, then of TypeBox.
const QString modelFilterKeys[ColumnCount] = {"PX_10", "PX_20", "PX_30", "Q1", "Q2"};
const QString typeFilterKeys[TypeBoxCount] = {
    "Type_Dynamic",    "Type_Filter", "Type_Drive", "Type_Amp",    "Type_BassDrive", "Type_BassAmp",
    "Type_Modulation", "Type_SFX",    "Type_Delay", "Type_Reverb", "Type_Pedal"};

} // namespace

Check readEffectList(const QString& path, EffectList& list) {
    // Filled into a local copy so that `list` stays untouched when the file is refused; it is
    // moved in only on Plain.
    EffectList read;
    const Check check = ListFile::read(path, [&read](QSettings& settings) {
        settings.beginGroup(groupOptions);
        bool ok = false;
        const int model = settings.value(keyModel, ModelPx10).toInt(&ok);
        // A non-numeric value or a number that isValidModel rejects falls back to PX-10, e.g.
        // "abc" or an out-of-range index.
        read.model = ok && isValidModel(model) ? model : ModelPx10;
        read.writeDrumSamples = settings.value(keyDrums, true).toBool();
        settings.endGroup();

        settings.beginGroup(groupFilters);
        for (int c = 0; c < ColumnCount; ++c)
            read.filter.models[c] = settings.value(modelFilterKeys[c], false).toBool();
        for (int t = 0; t < TypeBoxCount; ++t)
            read.filter.types[t] = settings.value(typeFilterKeys[t], false).toBool();
        settings.endGroup();

        settings.beginGroup(groupEffects);
        for (const QString& key : settings.childKeys()) {
            // Only keys that parse as base-10 integers and hold true are selected: "42=true" adds
            // 42, while "42=false" and "x=true" add nothing.
            const int number = key.toInt(&ok, 10);
            if (ok && settings.value(key).toBool())
                read.selectedKeys << number;
        }
        settings.endGroup();
    });
    if (check == Check::Plain)
        list = std::move(read);
    return check;
}

bool writeEffectList(const QString& path, const EffectList& list, const QVector<int>& keys,
                     QString* error) {
    // Every key of `keys` is written as true or false, so the file also records which known keys
    // were left unselected; a selected key missing from `keys` is not saved.
    return writeSettingsAtomically(
        path,
        [&](QSettings& settings) {
            settings.beginGroup(groupMain);
            settings.setValue(keyVersion, listVersion);
            settings.endGroup();

            settings.beginGroup(groupOptions);
            settings.setValue(keyModel, list.model);
            settings.setValue(keyDrums, list.writeDrumSamples);
            settings.endGroup();

            settings.beginGroup(groupFilters);
            for (int c = 0; c < ColumnCount; ++c)
                settings.setValue(modelFilterKeys[c], list.filter.models[c]);
            for (int t = 0; t < TypeBoxCount; ++t)
                settings.setValue(typeFilterKeys[t], list.filter.types[t]);
            settings.endGroup();

            settings.beginGroup(groupEffects);
            // For keys {3, 5} and selected {5, 9}, this writes "3=false" and "5=true"; 9 is lost.
            for (int key : keys)
                settings.setValue(QString::number(key), list.selectedKeys.contains(key));
            settings.endGroup();
        },
        error);
}

} // namespace ListFile
