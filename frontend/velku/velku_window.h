// Velku's main form: the shared skeleton plus the ordination menus, tool buttons and side panel.
#pragma once

#include "front_end_window.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kv::frontend {

class VelkuWindow final : public FrontEndWindow {
  Q_OBJECT
 public:
  VelkuWindow(std::string programDirectory, WidgetDialogs& dialogs, ProgramRunner& runner, QWidget* parent = nullptr);

 protected:
  void inputOpened(InputKind kind) override;
  void inputClosed() override;
  void coefficientResetAfterSemimatrix() override;
  void resultsInvalidated() override;

 private:
  void createMethodMenus();
  void createGraphicsMenu();
  QWidget* createSidePanel();
  QAction* methodItem(QMenu* menu, const char* name, const char* caption);
  void checkMethod(QAction* item);

  QMenu* methodMenu_ = nullptr;
  QMenu* coefficientMenu_ = nullptr;
  QMenu* standardizationMenu_ = nullptr;
  QList<QAction*> methodItems_;
  QList<QAction*> dataOnlyMethods_;  // the methods that cannot take a semimatrix
  QPushButton* analyze_ = nullptr;
  QList<QPushButton*> resultButtons_;
  QGroupBox* objectsAs_ = nullptr;
  QButtonGroup* objectsAsGroup_ = nullptr;
};

}  // namespace kv::frontend
