#pragma once

#include "catalog/effect_record.h"
#include "workspace/workspace.h"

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

// The Workspace's listed records as table rows. Cells are made when the view
// asks for them, so a listing costs what is shown, not what is loaded. The
// model owns no state: the check and the background of a row follow the
// record's selected flag, and a check the user changes is only reported
// (checkChanged) for the window to pass on to the Workspace.
class EffectsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    EffectsTableModel(const Workspace& workspace, RowColours colours, QObject* parent = nullptr);

    // Record index of a row, or -1 when there is no such row.
    int recordIndexOfRow(int row) const;
    void setRussianDescriptions(bool russian);
    void setModelColumnCaption(int column, const QString& caption);
    // Header captions are translated when asked for; a new language needs a repaint.
    void retranslateHeaders();
    // No rows, and no more questions to the Workspace: for closing.
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Column -1 is the catalogue's key order, the default.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    void checkChanged(int row, bool checked);

private:
    void relist();
    void applySort();
    void allRowsChanged(const QVector<int>& roles);
    QString text(int row, int column) const;
    QVariant missingModuleMark(int row, int role) const;

    const Workspace& workspace;
    const RowColours colours;
    QVector<int> records;
    bool russian = false;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QString modelCaptions[ColumnCount];
};
