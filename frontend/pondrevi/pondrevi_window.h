// Pondrevi's main form: the shared skeleton plus the hierarchical method menus, the tree
// settings, the tie and classification choices and the side panel.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "front_end_window.h"
#include "hierarchical_launch.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::frontend {

class RadioChoiceDialog;
class RadioGroupBox;
class SaveFilesDialog;
class SummaryWindow;
class TirvecDialog;
class TreeChartWindow;
class TreeRenderer;
class TreeSymbolDialog;
struct TreeSettings;
struct TreeSource;

// What Pondrevi keeps besides the shared main form state.
struct HierarchicalState {
  std::int32_t ties = 0;              // "Resolution of ties": 0 arbitrary, 1 single link, 2 suboptimal fusion
  double flexibleParameter = 0.0;     // beta or lambda, shared by the three flexible methods
  std::string flexibleText;           // as last accepted in the parameter window
  std::int32_t treeShape = 1;         // neighbour joining: 0 unrooted, 1 midpoint, 2 outgroup rooting
  std::int32_t outgroupObject = 1;
  std::string outgroupText = "1";
  std::int32_t inputType = 0;         // ordinal clustering: 0 raw data, 1 dissimilarities, 2 ranks
  bool additiveTree = false;          // the tree to draw is a rooted additive tree
  bool unrootedTree = false;          // the tree to draw is an unrooted tree
  std::int32_t dendrogramShape = 0;   // 0 smallest id. left, 1 large groups left, 2 large groups right
  std::int32_t labelDirection = 1;    // 1 horizontal, 0 vertical, 2 not used
  bool topologyShown = true;          // unrooted tree shape: topology (true) or actual branch lengths
  std::string symbolSizeText = "3";
  // Of the last launch that went ahead: the file "&Draw tree" draws. The sequence and ranked-matrix
  // names are carried over to the next launch.
  std::string treeFile = "dendrogram";
  std::string sequenceFile;
  std::string rankedMatrixFile;
};

class PondreviWindow final : public FrontEndWindow {
  Q_OBJECT
 public:
  PondreviWindow(std::string programDirectory, WidgetDialogs& dialogs, ProgramRunner& runner,
                 QWidget* parent = nullptr);
  ~PondreviWindow() override;

  HierarchicalState& hierarchical() { return hier_; }
  const HierarchicalState& hierarchical() const { return hier_; }

  // Every method item runs this with its method code.
  void MethodItemClick(std::int32_t code);
  void UncheckMethodItems();
  void UpdateCoefficientMenus() override;
  void UpdateSaveFileBoxes() override;
  void SaveFiles1Click() override;
  void Symbolfont1Click() override;
  // "Resolution of ties" and "Classification of".
  void TiesClick();
  // "&Analyze": every question and check first, then the file, the marker and the start.
  void GoButton1Click();

  // The graphics choices of the main form's own submenus.
  void DendrogramShapeClick(std::int32_t shape);
  void LabelDirectionClick(std::int32_t direction);
  void Topologyshown1Click();
  void Actualbranchlengths1Click();
  // A choice of the Graphics menu's tree settings, then an open tree window drawn again.
  void treeChoice(const std::function<void()>& choose);

  // The tree drawings (pondrevi_trees.cpp).
  void GraphButton1Click();       // "&Draw tree"
  void SummaryButton1Click();     // "Summar&y"
  void Drawdendrogram1Click();    // "Draw &dendrogram..."
  void Drawadditivetree1Click();  // "Draw rooted &additive tree..."
  void Drawminsptree1Click();     // "Draw &min. spanning tree..."
  void Drawunrootedtree1Click();  // "Draw &unrooted tree..."
  // The settings the renderer lays trees out with.
  TreeSettings treeSettings() const;

  TreeRenderer& treeRenderer() const { return *renderer_; }
  TreeChartWindow& treeChart() const { return *treeChart_; }
  SummaryWindow& summaryWindow() const { return *summaryWindow_; }
  SaveFilesDialog& saveFilesDialog() const { return *saveFiles_; }
  TirvecDialog& tirvecDialog() const { return *tirvec_; }
  RadioChoiceDialog& inputTypeDialog() const { return *inputType_; }
  TreeSymbolDialog& treeSymbolDialog() const { return *treeSymbol_; }

 protected:
  void inputOpened(InputKind kind) override;
  void inputClosed() override;
  void coefficientResetAfterSemimatrix() override;

 private:
  void createMethodMenu();
  void createGraphicsMenu();
  void createDialogs();
  QWidget* createSidePanel();
  // Checks the method's item and its submenu item.
  void checkMethod(std::int32_t code);
  // The program's own switch of method (no dialog, no prompt), as when opened data cannot serve one.
  void switchToGroupAverage();
  void showTies(int item);
  void TreeShapeClick(int item);
  void OutgroupChange(const QString& text);

  // The tree windows and commands (pondrevi_trees.cpp).
  void createTreeWindows();
  TreeSource treeSource() const;
  // Asks for the tree file (and labels) of a draw-from-file command; false when cancelled.
  bool askTreeFile(const FileQuestion& question);
  bool showDendrogram();
  bool showTree(bool unrooted);

  // The launch's two steps (pondrevi_launch.cpp).
  std::optional<HierarchicalLaunch> askLaunch();
  void startLaunch(const HierarchicalLaunch& launch);

  HierarchicalState hier_;
  QMenu* methodMenu_ = nullptr;
  QList<QAction*> methodItems_;
  QList<QAction*> submenuItems_;
  RadioGroupBox* ties_ = nullptr;
  QLabel* minClusterLabel_ = nullptr;
  QLineEdit* minClusterSize_ = nullptr;
  QPushButton* analyze_ = nullptr;
  SaveFilesDialog* saveFiles_ = nullptr;
  TirvecDialog* tirvec_ = nullptr;
  RadioChoiceDialog* inputType_ = nullptr;
  TreeSymbolDialog* treeSymbol_ = nullptr;
  std::unique_ptr<TreeRenderer> renderer_;
  TreeChartWindow* treeChart_ = nullptr;
  SummaryWindow* summaryWindow_ = nullptr;
};

}  // namespace kv::frontend
