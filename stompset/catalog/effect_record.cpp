/*
 * Answers per-model questions about a catalogue record: the model's name, which type codes are
 * bass types, which module file (and folder) a model writes, and whether the record's availability
 * marks allow a model. On PX-20 the bass file takes the place of the normal one, but only for bass
 * types.
 */
#include "catalog/effect_record.h"

QString modelName(ModelIndex model) {
    static const char* const names[ModelCount] = {"PX-10", "PX-20", "PX-30", "Q1",
                                                  "Q1P",   "Q2",    "Q2P"};
    // An index outside the table gives an empty string instead of being read.
    return isValidModel(model) ? QString::fromLatin1(names[model]) : QString();
}

bool isBassType(int type) {
    return type == TypeBassAmp || type == TypeBassDrive || type == TypeBassDrive2;
}

bool needsCommonDrive(int type) {
    return type == TypeDrive || type == TypeAmp;
}

bool usesBassVariant(const EffectRecord& record, ModelIndex model) {
    return model == ModelPx20 && isBassType(record.type);
}

QString moduleFileName(const EffectRecord& record, ModelIndex model) {
    return usesBassVariant(record, model) ? record.bassFileName : record.fileName;
}

bool moduleFileMissing(const EffectRecord& record, ModelIndex model) {
    return usesBassVariant(record, model) ? record.bassFileMissing : record.fileMissing;
}

QString moduleFileIdentity(const EffectRecord& record, ModelIndex model) {
    // A bass type record with bass file "B.bin" gives "PX-20/B.bin" on PX-20 and its plain
    // fileName on any other model. Two records naming the same file therefore give one identity
    // only when they resolve to the same folder.
    return (usesBassVariant(record, model) ? QStringLiteral("PX-20/") : QString()) +
           moduleFileName(record, model);
}

bool isAvailableIn(const EffectRecord& record, AvailabilityColumn column) {
    const QString& mark = record.availability[column];
    switch (column) {
    case ColumnPx10:
        return mark == QLatin1String("PX-10");
    case ColumnPx20:
        return mark == QLatin1String("PX-20");
    case ColumnPx30:
        return mark == QLatin1String("PX-30");
    case ColumnQ1:
        // The Q1 column accepts either mark, as both models read it.
        return mark == QLatin1String("Q1") || mark == QLatin1String("Q1P");
    case ColumnQ2:
        return mark == QLatin1String("Q2") || mark == QLatin1String("Q2P");
    // ColumnCount is no real column and falls through to false.
    case ColumnCount:
        break;
    }
    return false;
}

bool isAvailableOn(const EffectRecord& record, ModelIndex model) {
    // Seven models map onto five columns: Q1P reads Q1's column and Q2P reads Q2's.
    static const AvailabilityColumn columns[ModelCount] = {
        ColumnPx10, ColumnPx20, ColumnPx30, ColumnQ1, ColumnQ1, ColumnQ2, ColumnQ2};
    return isValidModel(model) && isAvailableIn(record, columns[model]);
}
