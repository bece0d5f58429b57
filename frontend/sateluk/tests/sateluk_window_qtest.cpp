// Sateluk's main window on the offscreen platform: start values, Sateluk.Ini at start and exit,
// the method items and what they do to the coefficient, the semimatrix rules, the
// transformation prompts, the result buttons, and the dialogs of its own.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "help_fixture.h"
#include "initialization_dialog.h"
#include "menu_mnemonic_checks.h"
#include "radio_group_box.h"
#include "save_files_dialog.h"
#include "status_panels.h"
#include "sateluk_window.h"
#include "window_fixture.h"
#include "window_placement_checks.h"

using namespace kv::frontend;

namespace {

// Sateluk.Ini as a start without a settings file writes it: the defaults, one a line.
const QStringList kDefaultLines = {
    "1", "1", "1", "1", "16777215", "8421504", "0", "0", "16711680", "0", "255", "0",
    "Times New Roman", "Times New Roman", "Times New Roman", "Times New Roman", "10", "10", "10", "10",
    "0", "255", "1", "1", "Times New Roman", "Times New Roman", "10", "9",
    "1", "3", "100", "3", "0", "0", "0", "N", "N", "N", "N", "N"};

// checkedMethods and enabledMethods report in this order, so the lists the tests expect must
// follow it too.
const char* const kMethods[] = {"Kmeansclustering1", "Multiplepartitioning1", "Quickclustering1",
                                "Globaloptimization1", "Fuzzyclustering1", "Ordinalclustering1"};

// Builds a raw data file: a title line, a line with the two sizes, then the rows. Each value is
// row + column + 1 counted from zero, so a 4 by 10 table starts with 1 to 10 and ends with 4 to
// 13.
QByteArray dataText(int rows, int columns) {
  QByteArray text = "Data\r\n" + QByteArray::number(rows) + " " + QByteArray::number(columns) + "\r\n";
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) text += QByteArray::number(i + j + 1) + ' ';
    text += "\r\n";
  }
  return text;
}

}  // namespace

// The tests open the window themselves instead of leaving it to init, because some must first put
// a settings file, data or help pages into the folder the window starts with.
class SatelukWindowTest : public QObject, public WindowFixture<SatelukWindow> {
  Q_OBJECT

 private:
  QString status(int panel) const { return window_->findChild<StatusPanels*>()->panel(panel)->text(); }
  QPushButton* button(const char* name) const { return window_->findChild<QPushButton*>(QString::fromLatin1(name)); }
  // Collects the names of all checked items, so comparing the result with a single name also
  // proves that the other methods are unchecked.
  QStringList checkedMethods() const {
    QStringList on;
    for (const char* name : kMethods) {
      if (action(name)->isChecked()) on << name;
    }
    return on;
  }
  QStringList enabledMethods() const {
    QStringList on;
    for (const char* name : kMethods) {
      if (action(name)->isEnabled()) on << name;
    }
    return on;
  }
  // Leaves the window with 4 by 10 raw data open. The file answer is queued first because Open1
  // asks for it while it is being triggered.
  void openData() {
    write(QStringLiteral("data.dat"), dataText(4, 10));
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(QStringLiteral("data.dat")));
    trigger("Open1");
  }
  // Opens a semimatrix of three objects, written as lower triangle with its zero diagonal: objects
  // 1 and 2 are 1 apart, 1 and 3 are 2 apart, 2 and 3 are 3 apart.
  void openMatrix() {
    write(QStringLiteral("three.dis"), "three\r\n3\r\n0\r\n1 0\r\n2 3 0\r\n");
    dialogs_->expectOpenFile(QStringLiteral("Open file for input semimatrix"), path(QStringLiteral("three.dis")));
    trigger("OpenMatrix1");
  }

 private slots:
  void init() {
    startFolder();
    // Items are children of the window; group items (submenus) are children of their menus.
    actionSearch_ = Qt::FindChildrenRecursively;
  }

  void cleanup() { finish(); }

  // On a 1600 x 1000 screen at scale 2 the window opens inside the available area, title bar
  // and menu bar on the screen.
  void firstWindowFitsASmallScreen() {
    openWindow();
    // The check returns a description of what is wrong, so an empty string is the pass and any
    // other text becomes the failure message.
    const QString fault = testing::placedInside(*window_, testing::kSmallScreenArea);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
  }

  void helpOpensAtSatelukPage() {
    // The help pages are written before the window is opened, so they are in place whenever it
    // looks for them.
    writeHelpFolder(dir_->path());
    SatelukWindow& w = openWindow();
    trigger("Help1");
    QCOMPARE(shownHelpPage(w), QStringLiteral("sateluk.md"));
  }

  void f1OpensTheHelpAtSatelukPage() {
    writeHelpFolder(dir_->path());
    SatelukWindow& w = openWindow();
    QVERIFY(pressF1(w));
    QCOMPARE(shownHelpPage(w), QStringLiteral("sateluk.md"));
  }

  // Every menu bar title's letter opens its menu at the first press, the buttons' letters
  // notwithstanding.
  void menuBarLettersOpenTheirMenus() {
    openWindow();
    openData();
    // A disabled button does not react to its shortcut letter, so these are switched on to make
    // them compete with the menu titles.
    for (const char* name : {"GraphButton1", "TerButton1", "SummaryButton1"}) button(name)->setEnabled(true);
    const QStringList faults = testing::menusOpenedByTheirAltKeys(*window_);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
  }

  void startValues() {
    SatelukWindow& w = openWindow();
    QCOMPARE(w.windowTitle(), QStringLiteral("KAL-VOR Nonhierarchical clustering"));
    QCOMPARE(w.state().methodCode, 4);
    // Method code 4 is global optimization: the checked item and the first status panel must agree
    // with the code.
    QCOMPARE(checkedMethods(), QStringList{"Globaloptimization1"});
    QCOMPARE(status(0), QStringLiteral("Global optimization"));
    QCOMPARE(status(1), QStringLiteral("Euclidean distance"));
    QCOMPARE(status(2), QStringLiteral("No standarization"));
    QCOMPARE(w.state().coefficientCode, 35);
    QCOMPARE(w.state().standardizationConstant, 2.0);
    QCOMPARE(w.sateluk().promptValue, 2.0);
    QCOMPARE(w.profile().fullMatrixOpenFilter,
             std::string("KAL-VOR data or dis. files (*.dat,*.dta,*.dis)|*.DAT;*.DTA;*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"));
    QCOMPARE(w.sateluk().clusters, 3);
    QCOMPARE(w.sateluk().searches, 3);
    QCOMPARE(w.sateluk().maximumClusters, 4);
    QCOMPARE(w.sateluk().fuzziness, 1.25);
    QVERIFY(action("Generalizeddistance1")->isEnabled());
    QVERIFY(!w.findChild<QMenu*>(QStringLiteral("Method1"))->isEnabled());
    QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("MaskEdit2"))->text(), QStringLiteral("2"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("No. of clusters:"));
    // Nothing is open and nothing has been computed yet, so neither the start button nor the
    // result buttons may be pressed.
    for (const char* name : {"GoButton1", "GraphButton1", "TerButton1", "SummaryButton1"}) {
      QVERIFY2(!button(name)->isEnabled(), name);
    }
    QCOMPARE(button("TerButton1")->toolTip(), QStringLiteral("Drawn for 3 clusters only"));
    // The plots from files are offered while no input is open.
    for (const char* name : {"Drawminsptree1", "Convexpolygons1", "Triangle1", "MinSpeedButton1", "TriangSpeed2",
                             "Polygon"}) {
      QVERIFY2(action(name)->isEnabled(), name);
    }
    QCOMPARE(w.initializationDialog().windowTitle(), QStringLiteral("Initialization"));
    QCOMPARE(w.initializationDialog().startGroup().itemIndex(), 1);
    QCOMPARE(w.initializationDialog().ordinalGroup().itemIndex(), 0);
    QVERIFY(w.saveFilesDialog().ticked("ObjectBox1"));
    QVERIFY(!w.saveFilesDialog().ticked("DissBox1"));
  }

  // The Graphics menu in Sateluk's order: no variable label font; the triangle colour.
  void graphicsMenu() {
    openWindow();
    QStringList captions;
    for (QAction* a : window_->findChild<QMenu*>(QStringLiteral("Graphics1"))->actions()) {
      // Separators carry no caption and are skipped. The texts keep their ampersands, so the list
      // below fixes the shortcut letters as well as the wording and the order.
      if (!a->isSeparator()) captions << a->text();
    }
    QCOMPARE(captions, QStringList({"Draw f&uzzy cl. as scattergram...", "Superimpose convex &polygons...",
                                    "Draw t&ernary plot...", "&Title font...", "Object label &font...",
                                    "&Symbol definition...", "Axis &caption font", "Bac&kground color...",
                                    "A&xis color...", "Tri&angle color...", "Line &width, printer scaling...",
                                    "Labeling &objects", "Scalin&g axes"}));
    // Both directions are tried: Vertical1 stores 0 and Notused1 stores 2, so the second check
    // cannot pass on a value left from the first.
    trigger("Vertical1");
    QCOMPARE(window_->state().objectLabelling, 0);
    trigger("Notused1");
    QCOMPARE(window_->state().objectLabelling, 2);
  }

  void startWithoutSettingsWritesTheDefaultsOnExit() {
    openWindow();
    trigger("Exit1");
    // The whole text is compared, so the number of lines, their order and the CR LF ending after
    // the last line all count.
    QCOMPARE(QString::fromLatin1(read(QStringLiteral("Sateluk.Ini"))), kDefaultLines.join("\r\n") + "\r\n");
  }

  // A data file named like the success marker is the user's: Exit deletes the marker, not it.
  void exitKeepsOpenDataNamedLikeWorkFile() {
    const QByteArray data = dataText(4, 10);
    write(QStringLiteral("succes.kv$"), data);
    openWindow();
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(QStringLiteral("succes.kv$")));
    trigger("Open1");
    // Confirms that the file really was open as raw data when Exit runs; without this the test
    // could pass on a file that was never loaded.
    QCOMPARE(window_->state().input(), InputKind::RawData);
    trigger("Exit1");
    QCOMPARE(read(QStringLiteral("succes.kv$")), data);
  }

  // The lines of the settings no Sateluk command changes come back as they were written.
  void settingsLinesPassThrough() {
    QStringList lines = kDefaultLines;
    const std::pair<int, const char*> edited[] = {{4, "7"},      {9, "4210752"}, {15, "Courier New"},
                                                  {19, "14"},    {22, "32768"},  {24, "2"},
                                                  {26, "Arial"}, {28, "12"},     {40, "NBI"}};
    for (const auto& [line, text] : edited) lines[line - 1] = QString::fromLatin1(text);
    lines[10] = QStringLiteral("65280");  // the triangle colour
    lines[31] = QStringLiteral("5");      // the symbol size
    // The settings are read when the window starts, so the file has to exist before openWindow.
    write(QStringLiteral("Sateluk.Ini"), (lines.join("\r\n") + "\r\n").toLatin1());
    SatelukWindow& w = openWindow();
    // The triangle colour is kept under the Arrows role. Checking it and the symbol size shows
    // that the edited lines were read and not merely copied back at exit.
    QCOMPARE(w.state().graphics.colour(ColourRole::Arrows), 65280);
    QCOMPARE(w.state().graphics.symbol(SymbolRole::Objects).size, 5);
    trigger("Exit1");
    QCOMPARE(QString::fromLatin1(read(QStringLiteral("Sateluk.Ini"))), lines.join("\r\n") + "\r\n");
  }

  // Quick clustering after Bray-Curtis: Euclidean distance, "No standarization" shown, while the
  // standardization code stays.
  void quickClusteringResetsTheCoefficient() {
    SatelukWindow& w = openWindow();
    openData();
    trigger("Percentagedifference1");
    QCOMPARE(w.state().coefficientCode, 22);
    // Sets a code other than the one for no standardization; otherwise the later check that the
    // code survives would prove nothing.
    trigger("Stdeviationofvars1");
    QCOMPARE(w.state().standardizationCode, 1);
    trigger("Quickclustering1");
    QCOMPARE(w.state().coefficientCode, 35);
    QVERIFY(action("Euclideandistance1")->isChecked());
    QCOMPARE(status(0), QStringLiteral("Quick clustering"));
    QCOMPARE(status(1), QStringLiteral("Euclidean distance"));
    // The panel and the code part ways here: the panel reports no standardization while the code
    // checked next is still 1. Neither can be derived from the other under this method.
    QCOMPARE(status(2), QStringLiteral("No standarization"));
    QCOMPARE(w.state().standardizationCode, 1);
    QVERIFY(!action("Weighteddissimilarity1")->isEnabled());
    QVERIFY(!action("Generalizeddistance1")->isEnabled());
    // The standardization menu is closed as a whole, whereas the coefficient menu stays open with
    // only some of its items disabled.
    QVERIFY(!w.findChild<QMenu*>(QStringLiteral("Standardization1"))->isEnabled());
    QVERIFY(w.findChild<QMenu*>(QStringLiteral("Coefficient1"))->isEnabled());
    // The restrictions belong to the method and not to the data: going back to global optimization
    // lifts them with the same file open.
    trigger("Globaloptimization1");
    QVERIFY(action("Weighteddissimilarity1")->isEnabled());
    QVERIFY(action("Generalizeddistance1")->isEnabled());
  }

  void ordinalClusteringTakesGoodmanKruskal() {
    SatelukWindow& w = openWindow();
    openData();
    trigger("Ordinalclustering1");
    // Code 60 goes with item N7 in the group for ordinal data. That group is the one left enabled,
    // while the group for ratio scaled data is shut.
    QCOMPARE(w.state().coefficientCode, 60);
    QVERIFY(action("N7")->isChecked());
    QVERIFY(action("Forordinaldata1")->isChecked());
    QVERIFY(action("Forordinaldata1")->isEnabled());
    QVERIFY(!action("Forratioscaledata1")->isEnabled());
    QCOMPARE(status(1), QStringLiteral("Goodman-Kruskal"));
    // Leaving ordinal clustering must bring back code 35. K-means disables the coefficient menu,
    // so a leftover 60 could not be changed by hand there.
    trigger("Kmeansclustering1");
    QCOMPARE(w.state().coefficientCode, 35);
    QVERIFY(action("Euclideandistance1")->isChecked());
    QCOMPARE(status(1), QStringLiteral("Euclidean distance"));
    QCOMPARE(checkedMethods(), QStringList{"Kmeansclustering1"});
    QVERIFY(!w.findChild<QMenu*>(QStringLiteral("Coefficient1"))->isEnabled());
  }

  // Only global optimization and ordinal clustering take a semimatrix; a method that cannot
  // gives way to global optimization.
  void semimatrixOffersTwoMethods() {
    SatelukWindow& w = openWindow();
    openData();
    // Fuzzy clustering is chosen first because the window starts with global optimization; without
    // this step the fallback to code 4 would go unnoticed.
    trigger("Fuzzyclustering1");
    trigger("CloseDatafile1");
    openMatrix();
    QCOMPARE(enabledMethods(), QStringList({"Globaloptimization1", "Ordinalclustering1"}));
    QCOMPARE(w.state().methodCode, 4);
    QCOMPARE(checkedMethods(), QStringList{"Globaloptimization1"});
    // Code 0 marks distances taken from the input, so there is no coefficient to choose and no
    // standardization to apply.
    QCOMPARE(w.state().coefficientCode, 0);
    QCOMPARE(status(1), QStringLiteral("Distances from the input matrix"));
    QVERIFY(!w.findChild<QMenu*>(QStringLiteral("Coefficient1"))->isEnabled());
    QVERIFY(!w.findChild<QMenu*>(QStringLiteral("Standardization1"))->isEnabled());
    QVERIFY(!w.saveFilesDialog().box("DissBox1")->isEnabled());
    QVERIFY(w.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"))->isHidden());
    // With raw data this choice sets code 60; with a semimatrix it must leave the 0 alone.
    trigger("Ordinalclustering1");
    QCOMPARE(w.state().coefficientCode, 0);
    QCOMPARE(status(1), QStringLiteral("Distances from the input matrix"));
    // Raw data after the matrix: every method again, global optimization with Euclidean distance.
    trigger("CloseDisMatrixfile1");
    openData();
    // Six is the whole of kMethods, so no method stays disabled after the matrix has been closed.
    QCOMPARE(enabledMethods().size(), 6);
    QCOMPARE(w.state().methodCode, 4);
    QCOMPARE(w.state().coefficientCode, 35);
    QCOMPARE(status(0), QStringLiteral("Global optimization"));
  }

  // The cluster edit and the matrix box follow the method; every choice deletes the last
  // parameter file and switches the result buttons off.
  void methodChoiceUpdatesTheSaveBoxes() {
    SatelukWindow& w = openWindow();
    openData();
    auto* edit = w.findChild<QLineEdit*>(QStringLiteral("MaskEdit2"));
    // Tells for each method whether the number of clusters is asked for. Multiple partitioning and
    // quick clustering hide the edit and its label.
    const std::pair<const char*, bool> clusters[] = {{"Kmeansclustering1", true},   {"Multiplepartitioning1", false},
                                                     {"Quickclustering1", false},   {"Globaloptimization1", true},
                                                     {"Fuzzyclustering1", true},    {"Ordinalclustering1", true}};
    for (const auto& [name, shown] : clusters) {
      // Written anew on every pass, since the choice of the previous method has deleted it. The
      // path and the enabled button imitate the state after a finished run.
      write(QStringLiteral("FOSKAM.kv$"), "report");
      w.state().lastParameterFile = path(QStringLiteral("FOSKAM.kv$")).toStdString();
      button("SummaryButton1")->setEnabled(true);
      trigger(name);
      // isHidden and shown must differ: for k-means the edit is not hidden and shown is true,
      // which passes. isHidden tells whether the widget itself was hidden, whatever the state of
      // its parents.
      QVERIFY2(edit->isHidden() != shown, name);
      QVERIFY2(w.findChild<QLabel*>(QStringLiteral("Label1"))->isHidden() != shown, name);
      // Only global optimization may offer the matrix box; the comparison yields false for the
      // other five names.
      QCOMPARE(w.saveFilesDialog().box("DissBox1")->isEnabled(), std::string_view(name) == "Globaloptimization1");
      QVERIFY2(!QFile::exists(path(QStringLiteral("FOSKAM.kv$"))), name);
      QVERIFY2(!button("SummaryButton1")->isEnabled(), name);
    }
    // So does a change of "Classification of objects as".
    write(QStringLiteral("RAUNEK.kv$"), "report");
    // Set by hand, as no clustering is run in this test; the window learns from this field that
    // there is a file to delete.
    w.state().lastParameterFile = path(QStringLiteral("RAUNEK.kv$")).toStdString();
    w.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"))->button(1)->click();
    QVERIFY(!w.state().objectsAsColumns);
    QVERIFY(!QFile::exists(path(QStringLiteral("RAUNEK.kv$"))));
  }

  // The transformation prompts show the standardization constant; a cancel keeps it.
  void transformationConstants() {
    SatelukWindow& w = openWindow();
    openData();
    trigger("Percentagedifference1");
    // The queued answer is typed into the prompt, and the text the prompt offered is read
    // afterwards from prompts().back(). Offered values are seven characters wide with two
    // decimals: 2 gives three spaces and 2.00, 10 gives two spaces and 10.00.
    dialogs_->expectPrompt(QStringLiteral("Run parameter window"), QStringLiteral("10"));
    trigger("Logarithmictransformation1");
    QCOMPARE(w.state().standardizationConstant, 10.0);
    QCOMPARE(status(2), QStringLiteral("Log 10"));
    QCOMPARE(dialogs_->prompts().back().initial, QStringLiteral("   2.00"));
    // An answer without a value stands for Cancel, so the 10 entered before has to survive.
    dialogs_->expectPrompt(QStringLiteral("Run parameter window"), std::nullopt);
    trigger("Clymo1");
    QCOMPARE(w.state().standardizationConstant, 10.0);
    QCOMPARE(dialogs_->prompts().back().initial, QStringLiteral("  10.00"));
    // Zero is refused with a message and the prompt comes again, so three dialogs are queued in
    // exactly that order. Only the accepted 3 reaches the constant.
    dialogs_->expectPrompt(QStringLiteral("Run parameter window"), QStringLiteral("0"))
        .expectMessage(QStringLiteral("Exponent must be larger than zero"))
        .expectPrompt(QStringLiteral("Run parameter window"), QStringLiteral("3"));
    trigger("Powerexponential1");
    QCOMPARE(w.state().standardizationConstant, 3.0);
    QCOMPARE(w.state().standardizationCode, 5);
  }

  // The one-kind symbol dialog stores the object symbol.
  void symbolDefinition() {
    SatelukWindow& w = openWindow();
    // The function is queued first and works the dialog once Symbolfont1 opens it. It returns
    // Accepted, as the OK button would, so that the window takes the values over.
    dialogs_->expectModal("TSymboldef", [](QDialog& d) {
      d.findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->setText(QStringLiteral("6"));
      d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"))->button(2)->click();
      d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup4"))->button(1)->click();
      return int(QDialog::Accepted);
    });
    trigger("Symbolfont1");
    // Size, shape and fill come from three different controls, and the numbers 6, 2 and 1 differ,
    // so a mix-up between the fields would show.
    const SymbolSetting& s = w.state().graphics.symbol(SymbolRole::Objects);
    QCOMPARE(s.size, 6);
    QCOMPARE(s.shape, 2);
    QCOMPARE(s.fill, 1);
  }

  // The plots from files go with an input open and come back when it closes.
  void plotCommandsFollowTheInput() {
    openWindow();
    openData();
    // The menu commands and their speed button actions are looked up separately, so each has to be
    // disabled in its own right.
    for (const char* name : {"Drawminsptree1", "Convexpolygons1", "Triangle1", "MinSpeedButton1", "TriangSpeed2",
                             "Polygon"}) {
      QVERIFY2(!action(name)->isEnabled(), name);
    }
    // Closes through CloseButton1, where the semimatrix test uses the menu item CloseDatafile1, so
    // this way of closing is covered too.
    trigger("CloseButton1");
    for (const char* name : {"Drawminsptree1", "Convexpolygons1", "Triangle1"}) {
      QVERIFY2(action(name)->isEnabled(), name);
    }
  }
};

// Supplies main with a QApplication, which the widgets need, and runs the private slots as tests,
// with init before and cleanup after each. The moc output is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(SatelukWindowTest)
#include "sateluk_window_qtest.moc"
