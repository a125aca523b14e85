/*
 * Presents the Workspace's listed records as table rows through a vector of record indices, which
 * relist and sort rebuild from Workspace::listed(). Workspace signals drive resets and repaints.
 * Every cell is computed on request from the record the row's index points to. User check changes
 * go out as checkChanged and are not stored here.
 */
#include "app/effects_table_model.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>

#include <algorithm>

namespace {

// Two spaces on each side keep centred cells from touching the grid.
QString padded(const QString& text) {
    return QStringLiteral("  ") + text + QStringLiteral("  ");
}

// The window's own texts: translated in its context.
QString windowText(const char* source) {
    // The translation context is always "MainWindow", so these captions share the window's
    // translation file.
    return QCoreApplication::translate("MainWindow", source);
}

constexpr int headerPointSize = 11;

} // namespace

// The Workspace must outlive this model, since it is held by reference; clear() cuts the signal
// links for when it goes first.
EffectsTableModel::EffectsTableModel(const Workspace& workspace, RowColours colours,
                                     QObject* parent)
    : QAbstractTableModel(parent), workspace(workspace), colours(colours) {
    connect(&workspace, &Workspace::listedChanged, this, &EffectsTableModel::relist);
    // A selection change alters only the check and the background, so only those roles are
    // repainted and the rows are not reset.
    connect(&workspace, &Workspace::selectionChanged, this, [this] {
        allRowsChanged({Qt::CheckStateRole, Qt::BackgroundRole});
    });
    // The bass model writes other files, so the marks follow the target model.
    connect(&workspace, &Workspace::modelChanged, this, [this] {
        allRowsChanged({Qt::ForegroundRole, Qt::ToolTipRole});
    });
    // The initial rows keep the listed order; no sort is applied until sort() is called.
    records = workspace.listed();
}

void EffectsTableModel::relist() {
    beginResetModel();
    records = workspace.listed();
    applySort();
    endResetModel();
}

// Each sort starts again from the listed order, so the stable sort below always breaks ties by
// that order and not by an earlier sort.
void EffectsTableModel::sort(int column, Qt::SortOrder order) {
    beginResetModel();
    sortColumn = column;
    sortOrder = order;
    records = workspace.listed();
    applySort();
    endResetModel();
}

// Stable, so that equal cells keep the key order beneath them.
void EffectsTableModel::applySort() {
    // sortColumn -1, the default, leaves records in the listed order.
    if (sortColumn < 0 || sortColumn >= EffectsColumnCount)
        return;
    const QVector<EffectRecord>& effects = workspace.effects();
    const auto cell = [&](int index) -> QString {
        const EffectRecord& record = effects[index];
        switch (sortColumn) {
        case ColumnName:
            return record.name;
        case ColumnType:
            return record.typeName;
        case ColumnDescription:
            return russian ? record.descriptionRussian : record.descriptionEnglish;
        default:
            // Model columns index availability from ColumnFirstModel, so the first model column
            // reads availability[0].
            return record.availability[sortColumn - ColumnFirstModel];
        }
    };
    const auto less = [&](int a, int b) {
        // For the Select column, selected records come first in ascending order.
        if (sortColumn == ColumnSelect)
            return effects[a].selected && !effects[b].selected;
        if (sortColumn == ColumnKey)
            return effects[a].key < effects[b].key;
        return cell(a).compare(cell(b), Qt::CaseInsensitive) < 0;
    };
    // The descending order swaps the arguments rather than reversing the result, so that equal
    // rows still keep their listed order.
    if (sortOrder == Qt::AscendingOrder)
        std::stable_sort(records.begin(), records.end(), less);
    else
        std::stable_sort(records.begin(), records.end(), [&](int a, int b) { return less(b, a); });
}

void EffectsTableModel::clear() {
    // The disconnect comes first, so that no Workspace signal can refill records after they are
    // emptied.
    disconnect(&workspace, nullptr, this, nullptr);
    beginResetModel();
    records.clear();
    endResetModel();
}

void EffectsTableModel::allRowsChanged(const QVector<int>& roles) {
    // With no rows, index(0, 0) would be invalid, so nothing is emitted.
    if (!records.isEmpty())
        emit dataChanged(index(0, 0), index(records.size() - 1, EffectsColumnCount - 1), roles);
}

int EffectsTableModel::recordIndexOfRow(int row) const {
    // Out-of-range rows, negative ones included, give -1 rather than reading past records.
    return row >= 0 && row < records.size() ? records[row] : -1;
}

void EffectsTableModel::setRussianDescriptions(bool russianDescriptions) {
    if (russian == russianDescriptions)
        return;
    russian = russianDescriptions;
    // When sorted by description, a language switch changes the sort keys, so the rows are
    // re-sorted; otherwise only the description column is repainted.
    if (sortColumn == ColumnDescription)
        sort(sortColumn, sortOrder);
    else if (!records.isEmpty())
        emit dataChanged(index(0, ColumnDescription), index(records.size() - 1, ColumnDescription),
                         {Qt::DisplayRole});
}

void EffectsTableModel::setModelColumnCaption(int column, const QString& caption) {
    // Columns outside the model range are ignored, so modelCaptions is never indexed out of
    // bounds.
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
    // The caller guarantees row is within records.
    const EffectRecord& record = workspace.effects()[records[row]];
    switch (column) {
    case ColumnSelect:
        // The Select column shows the one-based display position, not the key: row 0 reads " 1 ",
        // whatever record sits there.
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
    const EffectRecord& record = workspace.effects()[records[row]];
    // An invalid QVariant means the module opens; callers pass it through as "no mark".
    if (!moduleFileMissing(record, workspace.model()))
        return QVariant();
    if (role == Qt::ForegroundRole)
        return QColor(Qt::gray);
    return windowText(QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: %1"))
        .arg(moduleFileName(record, workspace.model()));
}

QVariant EffectsTableModel::data(const QModelIndex& index, int role) const {
    // Rows beyond records are refused, because a view may still ask for them during a reset.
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
        return workspace.effects()[records[row]].selected ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return column == ColumnName || column == ColumnDescription
                   ? int(Qt::AlignLeft | Qt::AlignVCenter)
                   : int(Qt::AlignCenter);
    case Qt::BackgroundRole: {
        // Alternate shading follows the record index's parity, not the row's, so a record keeps
        // its shade after sorting; record 4 is normal and record 5 alternate.
        const int record = records[row];
        return QColor(workspace.effects()[record].selected ? colours.selected
                      : record % 2 == 0                    ? colours.normal
                                                           : colours.alternate);
    }
    case Qt::ForegroundRole:
        return missingModuleMark(row, role);
    case Qt::ToolTipRole: {
        // A cut name or description can be read whole.
        const QVariant mark = missingModuleMark(row, role);
        // A missing-module tooltip takes priority on every column; otherwise only Name and
        // Description get a tooltip.
        if (mark.isValid() || (column != ColumnName && column != ColumnDescription))
            return mark;
        return text(row, column).trimmed();
    }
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
    const int record = records[index.row()];
    // Any value other than Qt::Checked, PartiallyChecked included, counts as unchecked.
    const bool checked = value.toInt() == Qt::Checked;
    if (checked != workspace.effects()[record].selected)
        emit checkChanged(index.row(), checked);
    // The change may have listed other rows; the row is repainted only if it is still there.
    const int row = records.indexOf(record);
    if (row >= 0)
        emit dataChanged(this->index(row, 0), this->index(row, EffectsColumnCount - 1));
    return true;
}

Qt::ItemFlags EffectsTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell gets the same flags; editing is not among them, so cells are never opened
    // for editing.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QVariant EffectsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections fall back to the base class's row numbers.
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
        // The Key caption is not passed through translation.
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
