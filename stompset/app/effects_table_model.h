#pragma once

#include "catalog/effect_record.h"

#include <QAbstractTableModel>
#include <QRgb>
#include <QString>
#include <QVector>

// The effects table's columns.
enum EffectsColumn {
    ColumnSelect,
    ColumnKey,
    ColumnName,
    ColumnType,
    ColumnFirstModel,
    ColumnDescription = ColumnFirstModel + ColumnCount,
    EffectsColumnCount
};

// Backgrounds of the table's rows.
struct RowColours {
    QRgb normal;
    QRgb alternate;
    QRgb selected;
};

// The listed records of the catalogue as table rows. Cells are made when the
// view asks for them, so a listing costs what is shown, not what is loaded. The
// model owns no selection: the check of a row is the record's selected flag,
// and a check the user changes is only reported (checkChanged); the window
// does the bookkeeping and repaints the row.
class EffectsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    EffectsTableModel(const QVector<EffectRecord>& effects, RowColours colours,
                      QObject* parent = nullptr);

    // Lists these record indexes in this order. A row's background follows
    // the record: selected, or by the parity of its catalogue index.
    void list(QVector<int> recordIndexes, bool russianDescriptions, ModelIndex target);
    // Record index of a row, or -1 when there is no such row.
    int recordIndexOfRow(int row) const;
    void setRowBackground(int row, QRgb colour);
    // Rows whose module file is missing on the target are greyed and say so.
    void setTarget(ModelIndex target);
    void setModelColumnCaption(int column, const QString& caption);
    // Header captions are translated when asked for; a new language needs a repaint.
    void retranslateHeaders();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    void checkChanged(int row, bool checked);

private:
    QString text(int row, int column) const;
    QVariant missingModuleMark(int row, int role) const;

    const QVector<EffectRecord>& effects;
    const RowColours colours;
    QVector<int> records;
    QVector<QRgb> backgrounds;
    bool russian = false;
    ModelIndex target = ModelPx10;
    QString modelCaptions[ColumnCount];
};
