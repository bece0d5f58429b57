// The converter's window: the title line, the speed buttons, the File and Edit menus, the grid.
#pragma once

#include <QMainWindow>
#include <QTableView>
#include <functional>

#include "converter_document.h"
#include "grid_model.h"
#include "widget_dialogs.h"

class QAction;
class QLineEdit;
class QMenu;

namespace kv::frontend {
class HelpWindow;
}

namespace kv::mirbos {

// The grid's view: reports the start of every in-place edit and grows by one row or column when
// the cursor keys leave the last one.
class GridView final : public QTableView {
  Q_OBJECT
 public:
  using QTableView::QTableView;
  using QTableView::edit;
  std::function<void(const QModelIndex&)> onEditBegin;
  std::function<bool(QKeyEvent*)> onKeyBeforeMove;  // true: the grid grew
  // The width the cells of a column ask for, the header left out.
  int contentWidth(int column) const { return sizeHintForColumn(column); }

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class ConverterWindow final : public QMainWindow {
  Q_OBJECT
 public:
  ConverterWindow(frontend::WidgetDialogs& dialogs, WorkbookLocale locale, QWidget* parent = nullptr);
  ~ConverterWindow() override;

  ConverterDocument& document() { return document_; }
  GridView* grid() const { return grid_; }
  GridModel* model() const { return model_; }

  // The commands, named as their menu items' handlers.
  void Open1Click();
  void Save1Click();
  void OpenDAT1Click();
  void SaveDAT1Click();
  void Close1Click();
  void Exit1Click();
  void Edit1Click();
  void Undo1Click();
  void Copy1Click();
  void Paste1Click();
  void Cut1Click();
  void Delete1Click();
  // F1: the help window at the converter's page of the help folder beside the program.
  void Help1Click();

  // The folder of user pages F1 opens; by default the program directory's help folder.
  void setHelpFolder(const QString& folder) { helpFolder_ = folder; }
  frontend::HelpWindow* helpWindow() const { return helpWindow_; }

 private:
  QAction* addAction(QMenu* menu, const char* objectName, const QString& text, void (ConverterWindow::*handler)());
  void createMenus();
  QWidget* createTopPanel();
  // The selection as data cells; the current cell when nothing is selected.
  CellRect selectedRect() const;
  // Shows the document again after a command: the grid, the title and the Undo item.
  void showDocument();
  bool growByKey(QKeyEvent* event);
  // After an open: the first columns as wide as their texts, within bounds.
  void fitColumns();

  frontend::WidgetDialogs& dialogs_;
  ConverterDocument document_;
  GridModel* model_ = nullptr;
  GridView* grid_ = nullptr;
  QLineEdit* title_ = nullptr;
  QAction* undo_ = nullptr;
  QAction* paste_ = nullptr;
  QString helpFolder_;
  frontend::HelpWindow* helpWindow_ = nullptr;
};

}  // namespace kv::mirbos
