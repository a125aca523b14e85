#include "app/effects_table_model.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>

namespace {

QString padded(const QString& text) {
    return QStringLiteral("  ") + text + QStringLiteral("  ");
}

// The window's own texts: translated in its context.
QString windowText(const char* source) {
    return QCoreApplication::translate("MainWindow", source);
}

constexpr int headerPointSize = 11;

} // namespace

EffectsTableModel::EffectsTableModel(const QVector<EffectRecord>& effects, RowColours colours,
                                     QObject* parent)
    : QAbstractTableModel(parent), effects(effects), colours(colours) {}

void EffectsTableModel::list(QVector<int> recordIndexes, bool russianDescriptions,
                             ModelIndex targetModel) {
    beginResetModel();
    records = std::move(recordIndexes);
    russian = russianDescriptions;
    target = targetModel;
    backgrounds.resize(records.size());
    for (int row = 0; row < records.size(); ++row) {
        const int index = records[row];
        backgrounds[row] = effects[index].selected ? colours.selected
                           : index % 2 == 0        ? colours.normal
                                                   : colours.alternate;
    }
    endResetModel();
}

int EffectsTableModel::recordIndexOfRow(int row) const {
    return row >= 0 && row < records.size() ? records[row] : -1;
}

void EffectsTableModel::setRowBackground(int row, QRgb colour) {
    if (row < 0 || row >= records.size())
        return;
    backgrounds[row] = colour;
    // The check shown follows the record, which changes together with the colour.
    emit dataChanged(index(row, 0), index(row, EffectsColumnCount - 1));
}

void EffectsTableModel::setTarget(ModelIndex targetModel) {
    if (target == targetModel)
        return;
    target = targetModel;
    if (!records.isEmpty())
        emit dataChanged(index(0, 0), index(records.size() - 1, EffectsColumnCount - 1),
                         {Qt::ForegroundRole, Qt::ToolTipRole});
}

void EffectsTableModel::setModelColumnCaption(int column, const QString& caption) {
    if (column < ColumnFirstModel || column >= ColumnFirstModel + ColumnCount)
        return;
    modelCaptions[column - ColumnFirstModel] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void EffectsTableModel::retranslateHeaders() {
    emit headerDataChanged(Qt::Horizontal, 0, EffectsColumnCount - 1);
}

int EffectsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : records.size();
}

int EffectsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : EffectsColumnCount;
}

QString EffectsTableModel::text(int row, int column) const {
    const EffectRecord& record = effects[records[row]];
    switch (column) {
    case ColumnSelect:
        return QLatin1Char(' ') + QString::number(row + 1) + QLatin1Char(' ');
    case ColumnKey:
        return QString::number(record.key);
    case ColumnName:
        return record.name + QStringLiteral("  ");
    case ColumnType:
        return padded(record.typeName);
    case ColumnDescription:
        return russian ? record.descriptionRussian : record.descriptionEnglish;
    default:
        return padded(record.availability[column - ColumnFirstModel]);
    }
}

// A module that could not be opened counts 0 blocks and stops Write Effects, so
// its row says so before the user relies on the gauge.
QVariant EffectsTableModel::missingModuleMark(int row, int role) const {
    const EffectRecord& record = effects[records[row]];
    if (!moduleFileMissing(record, target))
        return QVariant();
    if (role == Qt::ForegroundRole)
        return QColor(Qt::gray);
    return windowText(QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: %1"))
        .arg(moduleFileName(record, target));
}

QVariant EffectsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= records.size() || index.column() >= EffectsColumnCount)
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(row, column);
    case Qt::CheckStateRole:
        if (column != ColumnSelect)
            return QVariant();
        return effects[records[row]].selected ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return column == ColumnName || column == ColumnDescription
                   ? int(Qt::AlignLeft | Qt::AlignVCenter)
                   : int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        return QColor(backgrounds[row]);
    case Qt::ForegroundRole:
    case Qt::ToolTipRole:
        return missingModuleMark(row, role);
    default:
        return QVariant();
    }
}

bool EffectsTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != ColumnSelect ||
        index.row() >= records.size())
        return false;
    // Only a change is reported: setting the check a row already has leaves
    // the row as it is.
    const bool checked = value.toInt() == Qt::Checked;
    if (checked != effects[records[index.row()]].selected)
        emit checkChanged(index.row(), checked);
    return true;
}

Qt::ItemFlags EffectsTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QVariant EffectsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= EffectsColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::FontRole) {
        QFont font;
        font.setPointSize(headerPointSize);
        return font;
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case ColumnSelect:
        return windowText(QT_TRANSLATE_NOOP("MainWindow", "Select"));
    case ColumnKey:
        return QStringLiteral("Key");
    case ColumnName:
        return windowText(QT_TRANSLATE_NOOP("MainWindow", "Name"));
    case ColumnType:
        return windowText(QT_TRANSLATE_NOOP("MainWindow", "Type"));
    case ColumnDescription:
        return windowText(QT_TRANSLATE_NOOP("MainWindow", "Description"));
    default:
        return modelCaptions[section - ColumnFirstModel];
    }
}
