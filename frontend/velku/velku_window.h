// Velku's main form: the shared skeleton plus the ordination menus, tool buttons and side panel.
#pragma once

#include <functional>
#include <optional>

#include "front_end_window.h"
#include "ordination_launch.h"
#include "ordination_methods.h"

class QLineEdit;
class QPushButton;

namespace kv::frontend {

class RadioChoiceDialog;
class SaveFilesDialog;
class WarningDialog;

class VelkuWindow final : public FrontEndWindow {
  Q_OBJECT
 public:
  VelkuWindow(std::string programDirectory, WidgetDialogs& dialogs, ProgramRunner& runner, QWidget* parent = nullptr);

  // Every method item runs this with its method code (WendulotClick ... SpherizedClick).
  void MethodItemClick(std::int32_t code);
  // Unchecks every method item; an ordinal coefficient, which only non-metric scaling takes,
  // becomes Euclidean distance.
  void UncheckMethodItems();
  void UpdateCoefficientMenus() override;

  // "&Analyze": every question and check first, then the files, the marker and the start.
  void GoButton1Click();
  void SaveFiles1Click() override;
  void UpdateSaveFileBoxes() override;
  SaveFilesDialog& saveFilesDialog() const { return *saveFiles_; }
  // The uniform real in [0, 1) that a non-metric scaling launch passes on for the engine's seed;
  // by default drawn from the main form's generator, a multiple of 2^-24 so that the engine's
  // single-precision reading of it stays below 1.
  void setRandomRealSource(std::function<double()> source) { randomReal_ = std::move(source); }

  // The option dialogs the analysis launch reads: "Initial coordinates" (TForm5), "Canonical
  // Correspondence Analysis" (TYUBEForm) and "Warning" (TWarning).
  RadioChoiceDialog& initialCoordinatesDialog() const { return *initialCoordinates_; }
  RadioChoiceDialog& correspondenceOptionsDialog() const { return *yubeOptions_; }
  WarningDialog& warningDialog() const { return *warning_; }

 protected:
  void inputOpened(InputKind kind) override;
  void inputClosed() override;
  void coefficientResetAfterSemimatrix() override;
  void resultsInvalidated() override;

 private:
  void createMethodMenus();
  void createGraphicsMenu();
  void createOptionDialogs();
  QWidget* createSidePanel();
  // Checks the method's item and its submenu item, unchecking the others.
  void checkMethod(std::int32_t code);
  void setObjectsAsEnabled(bool enabled);

  // The launch's two steps (velku_launch.cpp).
  std::optional<OrdinationLaunchPlan> askLaunch();
  bool askTwoSetCounts(OrdinationLaunchPlan& plan);
  bool askGroups(OrdinationLaunchPlan& plan);
  std::optional<std::int32_t> readAxes();
  void startLaunch(const OrdinationLaunchPlan& plan);
  void showLaunchedMethod(const OrdinationLaunchPlan& plan);
  QPushButton* resultButton(const char* name) const;

  QMenu* methodMenu_ = nullptr;
  QList<QAction*> methodItems_;       // indexed by method code
  QList<QAction*> methodParentItems_;
  QList<QAction*> dataOnlyMethods_;   // the methods that cannot take a semimatrix, and their submenus
  QPushButton* analyze_ = nullptr;
  QList<QPushButton*> resultButtons_;
  RadioChoiceDialog* pcaOptions_ = nullptr;
  RadioChoiceDialog* yubeOptions_ = nullptr;
  RadioChoiceDialog* initialCoordinates_ = nullptr;
  WarningDialog* warning_ = nullptr;
  SaveFilesDialog* saveFiles_ = nullptr;
  QLineEdit* axesEdit_ = nullptr;
  std::function<double()> randomReal_;
};

}  // namespace kv::frontend
