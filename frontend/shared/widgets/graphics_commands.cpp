// The main form's graphics settings commands (fonts, colours, symbols, printer scaling, axes) and
// the Graphics menu built from a front-end's rows.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <string_view>

#include "front_end_window.h"
#include "printer_scaling_dialog.h"
#include "symbol_definition_dialog.h"
#include "value_prompts.h"

namespace kv::frontend {

namespace {

// The settings commands a Graphics menu lists by name, with their own captions and hints.
struct SettingsCommand {
  const char* name;
  const char* caption;
  // Called through a member pointer, so a front-end's override of the virtual Symbolfont1Click or
  // Linewidth1Click is the one that runs.
  void (FrontEndWindow::*slot)();
  const char* hint;
};
// The names are the lookup keys for settingsCommand and also become the actions' object names.
// Treecolor1 is not among the rows of graphicsSettingsRows, so a front-end that wants it lists it
// itself.
const SettingsCommand kSettingsCommands[] = {
    {"Captionfont1", "&Title font...", &FrontEndWindow::Captionfont1Click, nullptr},
    {"Labelfont1", "Object label &font...", &FrontEndWindow::Labelfont1Click, nullptr},
    {"Variablelabelfont1", "&Variable label font...", &FrontEndWindow::Variablelabelfont1Click, nullptr},
    {"Axiscaptionfont1", "Axis &caption font", &FrontEndWindow::Axiscaptionfont1Click, nullptr},
    {"Symbolfont1", "&Symbol definition...", &FrontEndWindow::Symbolfont1Click, "In unlabeled minimum spanning tree only"},
    {"Backgroundcolor1", "Bac&kground color...", &FrontEndWindow::Backgroundcolor1Click, nullptr},
    {"Axiscolor2", "A&xis color...", &FrontEndWindow::Axiscolor2Click, nullptr},
    {"Arrowcolor1", "A&rrow color...", &FrontEndWindow::Arrowcolor1Click, nullptr},
    {"Treecolor1", "&Tree color...", &FrontEndWindow::Treecolor1Click, nullptr},
    {"Linewidth1", "Line &width, printer scaling...", &FrontEndWindow::Linewidth1Click, nullptr},
};

// Compares the characters, not the pointers, so a name from any literal matches. The reference
// points into the static table and stays valid.
const SettingsCommand& settingsCommand(const char* name) {
  for (const SettingsCommand& c : kSettingsCommands) {
    if (std::string_view(c.name) == name) return c;
  }
  // A misspelt name must not bind the first command of the table in its place.
  qFatal("settingsCommand: no settings command named \"%s\"", name);
}

}  // namespace

// The tests run in a fixed order: no name, then button, then submenu, and what is left must be a
// name in kSettingsCommands. A row with both a button and a submenu is therefore treated as a
// plot, and its submenu is never filled.
QMenu* FrontEndWindow::createGraphicsMenu(std::span<const GraphicsMenuRow> rows,
                                          std::initializer_list<const char*> toolBarOrder) {
  QMenu* menu = menuBar()->addMenu(tr("&Graphics"));
  menu->setObjectName(QStringLiteral("Graphics1"));
  for (const GraphicsMenuRow& row : rows) {
    if (!row.name) {
      menu->addSeparator();
    } else if (row.button) {
      addPlotFromFileItems(menu, row.name, tr(row.caption), row.button, tr(row.hint), row.icon);
    } else if (row.submenu) {
      QMenu* submenu = menu->addMenu(tr(row.caption));
      submenu->setObjectName(QString::fromLatin1(row.name));
      row.submenu(*submenu);
    } else {
      const SettingsCommand& c = settingsCommand(row.name);
      // Null means "use the table's hint"; a non-null one wins even when empty. A bare Symbolfont1
      // row thus keeps its minimum spanning tree hint.
      const char* hint = row.hint ? row.hint : c.hint;
      QAction* action = newAction(c.name, tr(row.caption ? row.caption : c.caption), hint ? tr(hint) : QString());
      connect(action, &QAction::triggered, this, c.slot);
      menu->addAction(action);
    }
  }
  // Runs after all rows, since the plots' tool buttons are created in the loop above and are
  // looked up here by name. This lets the tool bar order differ from the menu order.
  for (const char* name : toolBarOrder) toolBar_->addAction(findAction(name));
  return menu;
}

std::vector<FrontEndWindow::GraphicsMenuRow> FrontEndWindow::graphicsSettingsRows() {
  std::vector<GraphicsMenuRow> rows;
  for (const char* name : {"Captionfont1", "Labelfont1", "Variablelabelfont1", "Axiscaptionfont1", "Symbolfont1",
                           "Backgroundcolor1", "Axiscolor2", "Arrowcolor1", "Linewidth1"}) {
    // Only the name is set, so createGraphicsMenu takes caption, hint and slot from the table.
    rows.push_back({.name = name});
  }
  rows.push_back(scalingAxesRow());
  return rows;
}

FrontEndWindow::GraphicsMenuRow FrontEndWindow::scalingAxesRow() {
  // The lambda runs later, when createGraphicsMenu has made the submenu; it captures this window,
  // whose state it reads at that moment.
  return {.name = "Scalingaxes1", .caption = "Scalin&g axes", .submenu = [this](QMenu& scaling) {
            // Owned by the submenu; being exclusive, it unticks one item when the other is ticked.
            auto* exclusive = new QActionGroup(&scaling);
            QAction* notProportional = newAction("Topologyshown1", tr("&Not proportional"));
            QAction* proportional = newAction("Actualbranchlengths1", tr("&Proportional"));
            for (QAction* a : {notProportional, proportional}) {
              a->setCheckable(true);
              exclusive->addAction(a);
              scaling.addAction(a);
            }
            // setChecked does not emit triggered, so setting the start tick runs neither command.
            proportional->setChecked(!state_.axesNotProportional);
            notProportional->setChecked(state_.axesNotProportional);
            connect(notProportional, &QAction::triggered, this, &FrontEndWindow::Topologyshown1Click);
            connect(proportional, &QAction::triggered, this, &FrontEndWindow::Actualbranchlengths1Click);
          }};
}

// stored refers into the graphics state, so the assignment changes the setting directly; a dialog
// that yields no choice leaves it as it was.
void FrontEndWindow::chooseFont(FontRole role) {
  FontSetting& stored = state_.graphics.font(role);
  if (const auto chosen = dialogs_.chooseFont(stored)) stored = *chosen;
}

void FrontEndWindow::chooseColour(ColourRole role) {
  std::int32_t& stored = state_.graphics.colour(role);
  if (const auto chosen = dialogs_.chooseColour(stored)) stored = *chosen;
}

void FrontEndWindow::Captionfont1Click() { chooseFont(FontRole::Title); }
void FrontEndWindow::Labelfont1Click() { chooseFont(FontRole::ObjectLabel); }
void FrontEndWindow::Variablelabelfont1Click() { chooseFont(FontRole::VariableLabel); }
void FrontEndWindow::Axiscaptionfont1Click() { chooseFont(FontRole::AxisCaption); }
void FrontEndWindow::Backgroundcolor1Click() { chooseColour(ColourRole::Background); }
void FrontEndWindow::Axiscolor2Click() { chooseColour(ColourRole::Axes); }
void FrontEndWindow::Arrowcolor1Click() { chooseColour(ColourRole::Arrows); }
void FrontEndWindow::Treecolor1Click() { chooseColour(ColourRole::Tree); }

// load is called once, before the loop, so a refused size comes back as typed. Leaving the dialog
// without "OK" ends the loop and skips store.
void FrontEndWindow::Symbolfont1Click() {
  // The right-set column serves the triplots only.
  symbolDialog_->load(state_.triplot);
  // A size that is not a whole number keeps the dialog open with what was typed; nothing of it is
  // stored. Colours chosen in it are stored already.
  while (dialogs_.runModal(*symbolDialog_) == QDialog::Accepted) {
    if (const auto bad = symbolDialog_->badSizeText()) {
      dialogs_.showMessage(notAnIntegerMessage(*bad));
      continue;
    }
    symbolDialog_->store();
    return;
  }
}

// Two checks can bring the dialog back: a text that is not a whole number, before anything is
// stored, and a percentage out of range, after storing. Confirming 150 stores 150, then shows the
// dialog again with 100 in the third field; closing it now without "OK" only repeats this, because
// the stored value is still 150.
void FrontEndWindow::Linewidth1Click() {
  GraphicsSettings& g = state_.graphics;
  std::array<std::string, 3> texts = {std::to_string(g.lineWidth), std::to_string(g.printerLineWidth),
                                      std::to_string(g.printerPercent)};
  printerScaling_->setTexts(texts);
  for (;;) {
    if (dialogs_.runModal(*printerScaling_) == QDialog::Accepted) {
      const std::array<std::string, 3> typed = printerScaling_->texts();
      std::array<std::int32_t, 3> values{};
      // Points into typed, and the loop stops at the first text that fails, so the message names
      // that one.
      const std::string* bad = nullptr;
      for (std::size_t k = 0; k < typed.size() && !bad; ++k) {
        if (const auto v = parseIntegerText(typed[k])) {
          values[k] = *v;
        } else {
          bad = &typed[k];
        }
      }
      if (bad) {  // nothing is stored; the dialog stays with the texts as typed
        dialogs_.showMessage(notAnIntegerMessage(*bad));
        continue;
      }
      g.lineWidth = values[0];
      g.printerLineWidth = values[1];
      g.printerPercent = values[2];
      // Refreshed from the parsed numbers so that a retry shows the stored line widths, not those
      // from when the dialog first opened.
      texts = {std::to_string(values[0]), std::to_string(values[1]), std::to_string(values[2])};
    }
    // Only "OK" changes the stored percentage: the dialog comes back, showing the nearest limit,
    // until a percentage from 20 to 100 is confirmed.
    const std::optional<std::string> retry = printerPercentRetryText(g.printerPercent);
    // The only way out, reached after "OK" and after a cancel alike; with a stored percentage in
    // range, a cancel leaves here with nothing changed.
    if (!retry) return;
    texts[2] = *retry;
    printerScaling_->setTexts(texts);
  }
}

// The tick is set here too, so that a direct call of the slot keeps the menu in step with the
// state. The action is used without a null test: the row from scalingAxesRow must have been built
// into a menu first.
void FrontEndWindow::Topologyshown1Click() {
  state_.axesNotProportional = true;
  findChild<QAction*>(QStringLiteral("Topologyshown1"), Qt::FindDirectChildrenOnly)->setChecked(true);
}

void FrontEndWindow::Actualbranchlengths1Click() {
  state_.axesNotProportional = false;
  // Ticking this item unticks "Not proportional" through their exclusive group.
  findChild<QAction*>(QStringLiteral("Actualbranchlengths1"), Qt::FindDirectChildrenOnly)->setChecked(true);
}

}  // namespace kv::frontend
