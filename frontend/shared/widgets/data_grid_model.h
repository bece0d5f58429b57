// The data grid: a table model over the main form's matrix or semimatrix, formatted on demand.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "input_data.h"

namespace kv::frontend {

// Cells are formatted when the view asks for them, so a large matrix opens without building a
// string per value. The headers show 1 ... count or the attached labels.
class DataGridModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The model keeps a pointer: the matrix must outlive it or be replaced by another show/clear.
  void showRawData(const DataMatrix* data);
  // The full symmetric square; every diagonal cell shows "0".
  void showSemiMatrix(const SemiMatrix* matrix);
  void clear();

  // Empty labels restore the numbers.
  void setColumnLabels(const QStringList& labels);
  void setRowLabels(const QStringList& labels);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const DataMatrix* data_ = nullptr;
  const SemiMatrix* semi_ = nullptr;
  QStringList columnLabels_;
  QStringList rowLabels_;
};

}  // namespace kv::frontend
