// The grid as a table model over the document's cells: texts are handed to the view on demand.
#pragma once

#include <QAbstractTableModel>

#include "converter_document.h"

namespace kv::mirbos {

// Model row r and column c show data cell (c + 1, r + 1); the headers are the fixed cells.
class GridModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridModel(ConverterDocument& document, QObject* parent = nullptr);

  // After a command changed the document: rows and columns are added or removed at the end (so
  // that the view keeps its current cell and selection where they still exist) and every cell is
  // shown again.
  void refresh();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  ConverterDocument& document_;
  int rows_ = 0;     // the counts the view knows
  int columns_ = 0;
};

}  // namespace kv::mirbos
