// The grid as a table model over the document's cells.
#include "grid_model.h"

namespace kv::mirbos {

// The document's grid counts its header row and column; the model leaves both out.
GridModel::GridModel(ConverterDocument& document, QObject* parent)
    : QAbstractTableModel(parent),
      document_(document),
      rows_(document.grid().rowCount() - 1),
      columns_(document.grid().columnCount() - 1) {}

// Compares the counts the view knows with the document's. From 3 rows to 5, rows 3 to 4 are
// inserted; from 5 to 3, the same two are removed. Each count changes between its begin and end
// call, as Qt requires.
void GridModel::refresh() {
  const int rows = document_.grid().rowCount() - 1;
  const int columns = document_.grid().columnCount() - 1;
  if (rows > rows_) {
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  } else if (rows < rows_) {
    beginRemoveRows({}, rows, rows_ - 1);
    rows_ = rows;
    endRemoveRows();
  }
  if (columns > columns_) {
    beginInsertColumns({}, columns_, columns - 1);
    columns_ = columns;
    endInsertColumns();
  } else if (columns < columns_) {
    beginRemoveColumns({}, columns, columns_ - 1);
    columns_ = columns;
    endRemoveColumns();
  }
  // With no rows or no columns there is no last cell to name.
  if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

// A table's cells have no children, so a valid parent has no rows or columns.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

// Reads the document at each call and keeps no copy, so the view needs just a dataChanged signal
// to show new texts.
QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return QString::fromStdString(document_.grid().cell(index.column() + 1, index.row() + 1));
}

// The in-place editor hands its text over here.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  document_.storeEdit(index.column() + 1, index.row() + 1, value.toString().toStdString());
  emit dataChanged(index, index);
  return true;
}

// The orientation is ignored because rows and columns are numbered alike: section 0 shows the text
// for 1.
QVariant GridModel::headerData(int section, Qt::Orientation, int role) const {
  if (role == Qt::DisplayRole) return QString::fromStdString(CellGrid::headerText(section + 1));
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

}  // namespace kv::mirbos
