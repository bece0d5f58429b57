// The main form's coefficient and standardization menus, the objects-as choice and "&Analyze".
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "front_end_window.h"
#include "mixed_data_dialog.h"
#include "radio_group_box.h"
#include "status_panels.h"
#include "value_prompts.h"

namespace kv::frontend {

// Builds the coefficient and standardization menus and keeps their check marks, the stored codes,
// the status texts and the objects-as choice in step. A coefficient click stores the code, clears
// all marks, applies the menu changes that follow from the code, and then marks the new item. That
// order matters, because the reset reads the stored code. Both menus start disabled and are
// switched on through applyMenuChanges(). The objects-as group is optional, so code that runs
// without a click on it tests for null first.
void FrontEndWindow::createCoefficientMenus(std::span<const CoefficientItem> extraRows) {
  coefficientMenu_ = menuBar()->addMenu(tr("&Coefficient"));
  coefficientMenu_->setObjectName(QStringLiteral("Coefficient1"));
  coefficientMenu_->setEnabled(false);
  for (const CoefficientGroupItem& g : coefficientGroups()) {
    QMenu* sub = coefficientMenu_->addMenu(tr(g.caption));
    sub->setObjectName(QString::fromLatin1(g.objectName));
    QAction* groupItem = sub->menuAction();
    groupItem->setObjectName(QString::fromLatin1(g.objectName));
    groupItem->setCheckable(true);
    coefficientGroupItems_[static_cast<std::size_t>(g.group)] = groupItem;
    auto addRow = [&](const CoefficientItem& row) {
      // Both row lists are scanned once for every group, and this test picks the rows that belong.
      // A front-end's extra rows therefore come after the shared ones in each submenu, and a row
      // whose group is not listed gets no item.
      if (row.group != g.group) return;
      QAction* item = newAction(row.objectName, tr(row.caption));
      item->setCheckable(true);
      sub->addAction(item);
      coefficientItems_.insert(row.code, item);
      // The row is captured by value, so the click does not depend on the caller's span still
      // existing.
      connect(item, &QAction::triggered, this, [this, row] { CoefficientItemClick(row); });
    };
    for (const CoefficientItem& row : sharedCoefficientItems()) addRow(row);
    for (const CoefficientItem& row : extraRows) addRow(row);
  }
  checkCoefficientItem(state_.coefficientCode);

  standardizationMenu_ = menuBar()->addMenu(tr("&Standardization"));
  standardizationMenu_->setObjectName(QStringLiteral("Standardization1"));
  standardizationMenu_->setEnabled(false);
  for (const StandardizationItem& row : standardizationItems()) {
    QAction* item = newAction(row.objectName, tr(row.caption));
    item->setCheckable(true);
    standardizationMenu_->addAction(item);
    standardizationItems_ << item;
    connect(item, &QAction::triggered, this, [this, row] { StandardizationItemClick(row); });
  }
  // Needs at least one standardization row. Only the mark is set here; the stored code is not
  // touched.
  standardizationItems_.front()->setChecked(true);
}

// Adds marks without removing old ones, so a change of coefficient must run
// ResetCoefficientMenus() first. A code without a menu item is ignored.
void FrontEndWindow::checkCoefficientItem(std::int32_t code) {
  QAction* item = coefficientItems_.value(code);
  if (!item) return;
  item->setChecked(true);
  // The group item is the submenu that holds the item (also for a front-end's own rows).
  for (QAction* group : coefficientGroupItems_) {
    if (group->menu()->actions().contains(item)) group->setChecked(true);
  }
}

// Each field is optional: an unset one leaves its control as it is, while a set one may enable or
// disable. The pointer tests allow for menus or an objects-as group that have not been created.
void FrontEndWindow::applyMenuChanges(const MenuChanges& changes) {
  if (changes.coefficientMenu && coefficientMenu_) coefficientMenu_->setEnabled(*changes.coefficientMenu);
  if (changes.standardizationMenu && standardizationMenu_) standardizationMenu_->setEnabled(*changes.standardizationMenu);
  if (changes.objectsAs && objectsAs_) objectsAs_->setEnabled(*changes.objectsAs);
  for (std::size_t g = 0; g < changes.groups.size(); ++g) {
    if (changes.groups[g] && coefficientGroupItems_[g]) coefficientGroupItems_[g]->setEnabled(*changes.groups[g]);
  }
  for (std::size_t p = 0; p < changes.panelWidths.size(); ++p) {
    if (changes.panelWidths[p]) statusPanels_->setPanelWidth(static_cast<int>(p), *changes.panelWidths[p]);
  }
}

// Leaves no coefficient marked, so callers follow it with checkCoefficientItem(). The new code
// must already be in state_, because the enabled items and panel widths are worked out from it.
void FrontEndWindow::ResetCoefficientMenus() {
  for (QAction* item : std::as_const(coefficientItems_)) item->setChecked(false);
  for (QAction* group : coefficientGroupItems_) {
    if (group) group->setChecked(false);
  }
  applyMenuChanges(coefficientResetChanges(state_.coefficientCode, profile_.coefficientOnlyPanelWidths));
}

void FrontEndWindow::selectEuclideanDistance() {
  state_.coefficientCode = kCodeEuclideanDistance;
  ResetCoefficientMenus();
  checkCoefficientItem(kCodeEuclideanDistance);
  setStatusText(1, tr("Euclidean distance"));
}

// Qt flips a checkable item before this runs, so clicking the current coefficient would leave it
// unmarked; the reset and the new mark below put that right.
void FrontEndWindow::CoefficientItemClick(const CoefficientItem& item) {
  if (isMixedDataCode(item.code)) {
    // The counts must fit the variables, which are the rows: the objects become the columns.
    mixedDialog_->load(state_.mixed, state_.input() == InputKind::RawData ? std::optional(state_.rowCount)
                                                                           : std::nullopt);
    // Ends only when the stored counts fit the row count. Accepted values are stored before the
    // test, so after counts that are too large a cancel repeats the message and the dialog. With
    // fitting counts, a cancel keeps the old values and the coefficient is still selected.
    for (;;) {
      if (dialogs_.runModal(*mixedDialog_) == QDialog::Accepted) {
        state_.mixed = mixedDialog_->values();
      } else {
        mixedDialog_->restoreDoubleZeros(state_.mixed.doubleZeros);
      }
      if (!mixedCountsExceed(state_.mixed, state_.rowCount)) break;
      dialogs_.showMessage(kMixedCountsTooLarge);
    }
    chooseObjectsAs(true);
  }
  state_.coefficientCode = item.code;
  ResetCoefficientMenus();
  if (isMixedDataCode(item.code)) {
    // Set directly as well, because chooseObjectsAs() returns early when there is no radio group
    // or it already shows columns. The group is disabled after the reset, whose menu changes can
    // also set its enabled state.
    state_.objectsAsColumns = true;
    if (objectsAs_) objectsAs_->setEnabled(false);
  }
  checkCoefficientItem(item.code);
  setStatusText(1, tr(item.statusText));
}

void FrontEndWindow::UncheckStandardizationItems() {
  for (QAction* item : std::as_const(standardizationItems_)) item->setChecked(false);
}

// All marks are cleared and the chosen one is set again, found by object name, so a second click
// on the same item cannot leave the menu without a mark.
void FrontEndWindow::StandardizationItemClick(const StandardizationItem& item) {
  UncheckStandardizationItems();
  state_.standardizationCode = item.code;
  for (QAction* a : std::as_const(standardizationItems_)) {
    if (a->objectName() == QLatin1String(item.objectName)) a->setChecked(true);
  }
  QString status = tr(item.statusText);
  if (item.prompt) {
    // The transformation is chosen however the prompt ends; a cancelled prompt keeps the constant.
    const PromptedValue constant =
        askTransformationConstant(dialogs_, item.code, item.prompt, state_.standardizationConstant);
    state_.standardizationConstant = constant.value;
    state_.standardizationConstantText = constant.text;
    // The constant's text is appended to the status, so the panel shows the value along with the
    // transformation.
    status += QString::fromStdString(constant.text);
  }
  setStatusText(2, status);
}

// Every field starts with the text 2. The caption gets an object name only when one is passed, and
// as the edit's buddy it can hand over the focus through a mnemonic.
FrontEndWindow::PanelField FrontEndWindow::addPanelField(QWidget* panel, QVBoxLayout* layout, const QString& caption,
                                                         const char* editName, int width, const char* captionName) {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(caption, panel);
  if (captionName) label->setObjectName(QString::fromLatin1(captionName));
  auto* edit = new QLineEdit(QStringLiteral("2"), panel);
  edit->setObjectName(QString::fromLatin1(editName));
  edit->setMaximumWidth(width);
  label->setBuddy(edit);
  row->addWidget(label);
  row->addWidget(edit);
  row->addStretch();
  layout->addLayout(row);
  return {label, edit};
}

QPushButton* FrontEndWindow::addAnalyzeButton(QWidget* panel, QVBoxLayout* layout) {
  auto* analyze = new QPushButton(tr("&Analyze"), panel);
  analyze->setObjectName(QStringLiteral("GoButton1"));
  QFont bold = analyze->font();
  bold.setBold(true);
  analyze->setFont(bold);
  // The button starts disabled and unconnected; the caller has to do both.
  analyze->setEnabled(false);
  analyze->setMinimumHeight(34);
  layout->addSpacing(8);
  layout->addWidget(analyze);
  layout->addSpacing(8);
  return analyze;
}

// The order of the captions is fixed by the code below: index 0 means that objects are columns,
// index 1 that they are rows.
RadioGroupBox* FrontEndWindow::createObjectsAsGroup(const QString& caption) {
  objectsAs_ = new RadioGroupBox("RadioGroup1", caption, {tr("Columns"), tr("Rows")}, 0, centre_);
  connect(objectsAs_, &RadioGroupBox::itemClicked, this, &FrontEndWindow::RadioGroup1Click);
  return objectsAs_;
}

// Results computed for the previous orientation no longer apply, so they are dropped along with
// the change.
void FrontEndWindow::RadioGroup1Click() {
  invalidateResults();
  state_.objectsAsColumns = objectsAs_->itemIndex() == 0;
}

// Changes the choice from code. An unchanged choice returns early, which keeps existing results;
// otherwise the click handler is called directly, so that the state follows and the results are
// invalidated.
void FrontEndWindow::chooseObjectsAs(bool columns) {
  if (!objectsAs_) return;
  const int index = columns ? 0 : 1;
  if (objectsAs_->itemIndex() == index) return;
  objectsAs_->setItemIndex(index);
  RadioGroup1Click();
}

}  // namespace kv::frontend
