// The data grid: a table model over the main form's matrix or semimatrix, formatted on demand.
#include "data_grid_model.h"

#include "grid_format.h"

namespace kv::frontend {

// Serves a raw data matrix or a semimatrix to a table view straight from the caller's object,
// turning a value into text only when the view asks for its cell. At most one of the two pointers
// is set; the counts and the cell text branch on which one it is, and with neither the grid is
// empty. A change of source runs inside a model reset and drops the labels, so labels have to be
// attached after the matrix they belong to.
void DataGridModel::showRawData(const DataMatrix* data) {
  beginResetModel();
  data_ = data;
  semi_ = nullptr;
  columnLabels_.clear();
  rowLabels_.clear();
  endResetModel();
}

void DataGridModel::showSemiMatrix(const SemiMatrix* matrix) {
  beginResetModel();
  data_ = nullptr;
  semi_ = matrix;
  columnLabels_.clear();
  rowLabels_.clear();
  endResetModel();
}

void DataGridModel::clear() {
  beginResetModel();
  data_ = nullptr;
  semi_ = nullptr;
  columnLabels_.clear();
  rowLabels_.clear();
  endResetModel();
}

void DataGridModel::setColumnLabels(const QStringList& labels) {
  columnLabels_ = labels;
  // An empty grid would announce the range 0 .. -1, so it sends no signal.
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void DataGridModel::setRowLabels(const QStringList& labels) {
  rowLabels_ = labels;
  if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

int DataGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  if (data_) return data_->rows();
  return semi_ ? semi_->size() : 0;
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  if (data_) return data_->columns();
  return semi_ ? semi_->size() : 0;
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  // Model indices count from 0 and the matrices from 1: the top left cell reads at(1, 1).
  const int i = index.row() + 1;
  const int j = index.column() + 1;
  if (data_) return QString::fromStdString(formatGridValue(data_->at(i, j)));
  if (semi_) return i == j ? QStringLiteral("0") : QString::fromStdString(formatGridValue(semi_->at(i, j)));
  return {};
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  const QStringList& labels = orientation == Qt::Horizontal ? columnLabels_ : rowLabels_;
  // A list shorter than the grid is allowed: with 3 labels, section 3 falls through to the number
  // "4".
  if (section >= 0 && section < labels.size()) return labels[section];
  return QString::number(section + 1);
}

}  // namespace kv::frontend
