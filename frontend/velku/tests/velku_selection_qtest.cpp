// Velku's method, coefficient and standardization menus, their option dialogs and the graphics
// settings commands, on the offscreen platform. Expected codes, texts and enable states are
// written out by hand, not taken from the menu tables.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "radio_choice_dialog.h"
#include "radio_group_box.h"
#include "status_panels.h"
#include "velku_window.h"
#include "window_fixture.h"

using namespace kv::frontend;

namespace {

// A modal play that chooses item index of the radio group name and closes the dialog with result.
std::function<int(QDialog&)> choose(const char* group, int index, int result = QDialog::Accepted) {
  // The play runs after choose has returned, so it holds copies of the index, the result and the
  // group pointer. Callers therefore pass a string literal as group, which lives as long as the
  // program. If the group or its button does not exist, the play closes the dialog with Rejected
  // and clicks nothing, which shows up in the state the test checks afterwards.
  return [=](QDialog& d) {
    auto* box = d.findChild<RadioGroupBox*>(QString::fromLatin1(group));
    if (!box || !box->button(index)) return int(QDialog::Rejected);
    box->button(index)->click();
    return result;
  };
}

// Replaces the text by typing it key by key, so that the edit's own input handling sees it as it
// would a user's. The result is a dialog code: a play can end with "return setEdit(...)", or
// ignore the result and go on to the next edit.
int setEdit(QDialog& d, const char* name, const QString& text) {
  auto* edit = d.findChild<QLineEdit*>(QString::fromLatin1(name));
  if (!edit) return QDialog::Rejected;
  edit->clear();
  QTest::keyClicks(edit, text);
  return QDialog::Accepted;
}

}  // namespace

// Drives a real window through its menu actions, while dialogs_ plays every dialog the tests
// expect. A test queues the expected files, prompts, modals and messages in the order they will
// appear and then triggers the command, because the dialogs open while the command is running. It
// then compares the program state with the visible side: status texts, panel widths, check marks
// and enable states.
class VelkuSelectionTest : public QObject, public WindowFixture<VelkuWindow> {
  Q_OBJECT

 private:
  // Group and submenu items are the menus' own actions.
  QAction* menuItem(const char* name) const {
    // The check mark and the enabled state of a submenu's entry belong to the action returned by
    // menuAction. An unknown name gives null, which the callers do not test, so the names passed
    // must be those of existing menus.
    auto* menu = window_->findChild<QMenu*>(QString::fromLatin1(name));
    return menu ? menu->menuAction() : nullptr;
  }
  bool menuEnabled(const char* name) const { return window_->findChild<QMenu*>(QString::fromLatin1(name))->isEnabled(); }
  QString status(int panel) const {
    return window_->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel))->text();
  }
  int panelWidth(int panel) const { return window_->findChild<StatusPanels*>()->panelWidth(panel); }
  RadioGroupBox* objectsAs() const { return window_->findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1")); }
  // 10 variables (rows) at 3 sites (columns).
  void openData() {
    // The count line must agree with the ten rows of three values below it. The mixed-data test
    // depends on the ten variables, since its counts are chosen to sum to just above and exactly
    // that number.
    write(QStringLiteral("data.dat"), "ten variables\n10 3\n1 2 3\n4 5 6\n7 8 9\n1 0 1\n0 1 0\n2 2 2\n3 1 3\n"
                                      "0 0 1\n5 4 3\n1 1 1\n");
    // Queued before the trigger, because Open1 asks for the file name before it returns.
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(QStringLiteral("data.dat")));
    trigger("Open1");
  }
  void openMatrix() {
    // After the title comes the order 3 and then the lower triangle with its zero diagonal: the
    // distances are 1 between sites 1 and 2, 2 between 1 and 3, and 3 between 2 and 3.
    write(QStringLiteral("three.dis"), "three sites\n3\n0\n1 0\n2 3 0\n");
    dialogs_->expectOpenFile(QStringLiteral("Open file for input semimatrix"), path(QStringLiteral("three.dis")));
    trigger("OpenMatrix1");
  }
  // The dialogs a method item shows, played with their first choice kept.
  void chooseMethod(const char* name) {
    const QString n = QString::fromLatin1(name);
    // These two items share one options dialog and YUBE has its own; the other method items open
    // none, so an expectation for them would be left over. The "Mixed biplot" texts in the method
    // table follow from keeping the first choice here.
    if (n == "Centered1" || n == "Standardized1") dialogs_->expectModal("TPCAoptions", nullptr);
    if (n == "YUBE") dialogs_->expectModal("TYUBEForm", nullptr);
    trigger(name);
  }
  // The checked items and group items of the Coefficient menu.
  QStringList checkedCoefficientItems() const {
    // Both the entry of a group and the items inside it are collected, so that a group left
    // checked after its item was cleared is noticed as well.
    QStringList names;
    for (QMenu* group : window_->findChild<QMenu*>(QStringLiteral("Coefficient1"))->findChildren<QMenu*>()) {
      if (group->menuAction()->isChecked()) names << group->objectName();
      for (QAction* a : group->actions()) {
        if (a->isChecked()) names << a->objectName();
      }
    }
    // Sorting makes the result independent of the menu order, so the expected lists have to be
    // sorted too, as in "Euclideandistance1" before "Forratioscaledata1".
    names.sort();
    return names;
  }

 private slots:
  // Qt Test calls init before and cleanup after each test function and each data row, so every row
  // gets a freshly started window and no choice carries over from one row to the next.
  void init() { start(); }

  void cleanup() { finish(); }

  void startState() {
    QCOMPARE(status(0), QStringLiteral("Principal coordinates analysis"));
    QCOMPARE(status(1), QStringLiteral("Euclidean distance"));
    // This start text is spelled differently from the "No standardization" that the
    // Nostandardization1 item sets later. Both are compared literally, so the two must not be
    // merged.
    QCOMPARE(status(2), QStringLiteral("No standarization"));
    QVERIFY(action("Wendulot")->isChecked());
    QCOMPARE(checkedCoefficientItems(), QStringList({"Euclideandistance1", "Forratioscaledata1"}));
    QVERIFY(!action("Generalizeddistance1")->isEnabled());
    // The choices are already set and shown, but with no data open there is nothing to apply them
    // to, and all three menus stay off.
    QVERIFY(!menuEnabled("Method1"));
    QVERIFY(!menuEnabled("Coefficient1"));
    QVERIFY(!menuEnabled("Standardization1"));
    QVERIFY(action("Actualbranchlengths1")->isChecked());
    QVERIFY(!action("Topologyshown1")->isChecked());
  }

  // Each method chosen with raw data open and Euclidean distance as the coefficient.
  void methodsWithRawData_data() {
    // An empty parent means the item sits in no submenu. The coefficients and panel0 columns go
    // together: the first status panel is 280 wide for the two methods that leave the Coefficient
    // menu on, and 1673 for those that turn it off.
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<bool>("coefficients");
    QTest::addColumn<bool>("standardization");
    QTest::addColumn<bool>("ordinal");
    QTest::addColumn<bool>("orientation");
    QTest::addColumn<int>("panel0");
    QTest::newRow("PCoA") << "Wendulot" << 0 << "" << "Principal coordinates analysis" << true << true << false << true << 280;
    QTest::newRow("PCA non-centred") << "Noncentered1" << 1 << "PCA1" << "Non-centered PCA" << false << false << false
                                     << true << 1673;
    QTest::newRow("PCA centred") << "Centered1" << 2 << "PCA1" << "Centered PCA  Mixed biplot" << false << false << false
                                 << true << 1673;
    QTest::newRow("PCA standardized") << "Standardized1" << 3 << "PCA1" << "Standardized PCA  Mixed biplot" << false
                                      << false << false << true << 1673;
    QTest::newRow("CA objects") << "Rowbary" << 4 << "Correspondenceanalysis1"
                                << "Correspondence analysis. Objects at centroid of variables" << false << false << false
                                << true << 1673;
    QTest::newRow("CA symmetric") << "Symmetric" << 5 << "Correspondenceanalysis1"
                                  << "Correspondence analysis. Symmetric weighting" << false << false << false << true
                                  << 1673;
    QTest::newRow("CA variables") << "Colbary" << 6 << "Correspondenceanalysis1"
                                  << "Correspondence analysis. Variables at centroid of objects" << false << false
                                  << false << true << 1673;
    QTest::newRow("NMDS") << "Nonmetric" << 7 << "" << "Non-metric scaling" << true << true << true << true << 280;
    // From here on, the methods with codes 8 to 12 leave the orientation group disabled, while
    // those with codes 0 to 7 leave it enabled.
    QTest::newRow("CCorA") << "PELDUAR" << 8 << "" << "Canonical correlation analysis" << false << false << false << false
                           << 1673;
    QTest::newRow("RDA") << "RDA" << 9 << "" << "Redundancy analysis" << false << false << false << false << 1673;
    QTest::newRow("CCA") << "YUBE" << 10 << "" << "Canonical correspondence analysis" << false << false << false << false
                         << 1673;
    QTest::newRow("CVA non-spherized") << "Nonspherized" << 11 << "CVA1"
                                       << "Canonical variates analysis. Non-spherized scores" << false << false << false
                                       << false << 1673;
    QTest::newRow("CVA spherized") << "Spherized" << 12 << "CVA1" << "Canonical variates analysis. Spherized scores"
                                   << false << false << false << false << 1673;
  }

  void methodsWithRawData() {
    QFETCH(QString, item);
    QFETCH(int, code);
    QFETCH(QString, parent);
    QFETCH(QString, statusText);
    QFETCH(bool, coefficients);
    QFETCH(bool, standardization);
    QFETCH(bool, ordinal);
    QFETCH(bool, orientation);
    QFETCH(int, panel0);
    openData();
    // Stands for the output of an earlier run: the file exists and the state names it, so its
    // absence at the end shows that choosing a method discards old results. The PCoA row proves
    // this even for the method already in force.
    write(QStringLiteral("WENDULOT.KV$"), "report of the last run");
    state().lastParameterFile = path(QStringLiteral("WENDULOT.KV$")).toStdString();
    chooseMethod(item.toLatin1().constData());
    QCOMPARE(state().methodCode, code);
    QCOMPARE(status(0), statusText);
    QCOMPARE(menuEnabled("Coefficient1"), coefficients);
    QCOMPARE(menuEnabled("Standardization1"), standardization);
    QCOMPARE(menuItem("Forordinaldata1")->isEnabled(), ordinal);
    QCOMPARE(objectsAs()->isEnabled(), orientation);
    QCOMPARE(panelWidth(0), panel0);
    // The coefficient survives every one of these methods, including those that turn its menu off,
    // so going back to principal coordinates finds Euclidean distance again.
    QCOMPARE(state().coefficientCode, 35);
    // Only the chosen item and its submenu item are checked.
    for (const char* name : {"Wendulot", "Noncentered1", "Centered1", "Standardized1", "Rowbary", "Symmetric", "Colbary",
                             "Nonmetric", "PELDUAR", "RDA", "YUBE", "Nonspherized", "Spherized"}) {
      // The name is passed as the failure message, because the line number alone would not tell
      // which pass of the loop failed.
      QVERIFY2(action(name)->isChecked() == (item == QLatin1String(name)), name);
    }
    for (const char* name : {"PCA1", "Correspondenceanalysis1", "CVA1"}) {
      // With an empty parent no name matches, so all three submenu entries must then be unchecked.
      QVERIFY2(menuItem(name)->isChecked() == (parent == QLatin1String(name)), name);
    }
    // Results of the earlier choice are gone.
    QVERIFY(!QFile::exists(path(QStringLiteral("WENDULOT.KV$"))));
  }

  void semimatrixOffersTheTwoDistanceMethods() {
    openMatrix();
    for (const char* name : {"Wendulot", "Nonmetric"}) QVERIFY2(action(name)->isEnabled(), name);
    for (const char* name : {"Noncentered1", "Centered1", "Standardized1", "Rowbary", "Symmetric", "Colbary", "PELDUAR",
                             "RDA", "YUBE", "Nonspherized", "Spherized"}) {
      QVERIFY2(!action(name)->isEnabled(), name);
    }
    for (const char* name : {"PCA1", "Correspondenceanalysis1", "CVA1"}) QVERIFY2(!menuItem(name)->isEnabled(), name);
    QVERIFY(!menuEnabled("Coefficient1"));
    QVERIFY(!menuEnabled("Standardization1"));
    // isHidden tells whether the group itself was hidden, whatever the state of its parents. With
    // raw data the group is at most disabled; with a semimatrix it goes away.
    QVERIFY(objectsAs()->isHidden());
    trigger("Nonmetric");
    QCOMPARE(state().methodCode, 7);
    // Code 0 means that no coefficient is applied, since the distances are read from the file. The
    // second status panel says so in place of a coefficient name.
    QCOMPARE(state().coefficientCode, 0);
    QCOMPARE(status(0), QStringLiteral("Non-metric scaling"));
    QCOMPARE(status(1), QStringLiteral("Distances from the input matrix"));
    // With raw data, non-metric scaling turns both menus on. With a semimatrix they must stay off
    // even after the method is chosen again.
    QVERIFY(!menuEnabled("Coefficient1"));
    QVERIFY(!menuEnabled("Standardization1"));
    QCOMPARE(panelWidth(0), 430);
    QCOMPARE(panelWidth(1), 1240);
  }

  // A semimatrix opened while a raw-data method is current: principal coordinates take over, so
  // that the launch never hands the matrix to an engine that needs raw data.
  void semimatrixSwitchesARawDataMethodToPrincipalCoordinates_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("expected");
    // The expected column holds the method code after the matrix is opened: 0 for a method that
    // needs raw data, 7 for the one row whose method can work from distances.
    QTest::newRow("centred PCA") << "Centered1" << 0;
    QTest::newRow("correspondence analysis") << "Symmetric" << 0;
    QTest::newRow("canonical correlation") << "PELDUAR" << 0;
    QTest::newRow("canonical variates") << "Spherized" << 0;
    QTest::newRow("non-metric scaling stays") << "Nonmetric" << 7;
  }

  void semimatrixSwitchesARawDataMethodToPrincipalCoordinates() {
    QFETCH(QString, item);
    QFETCH(int, expected);
    openData();
    chooseMethod(item.toLatin1().constData());
    // Closing the data keeps the method, so the switch has to happen when the matrix is opened.
    // The non-metric row shows this by still having code 7 afterwards.
    trigger("CloseButton1");
    openMatrix();
    QCOMPARE(state().methodCode, expected);
    QCOMPARE(state().coefficientCode, 0);
    QVERIFY(action(expected == 0 ? "Wendulot" : "Nonmetric")->isChecked());
    // The second half excuses the last row, where the item chosen at first is itself the method
    // that stays and so remains checked.
    QVERIFY(!action(item.toLatin1().constData())->isChecked() || expected == 7);
    QCOMPARE(status(0), expected == 0 ? QStringLiteral("Principal coordinates analysis") : QStringLiteral("Non-metric scaling"));
    QCOMPARE(status(1), QStringLiteral("Distances from the input matrix"));
    for (const char* name : {"PCA1", "Correspondenceanalysis1", "CVA1"}) QVERIFY2(!menuItem(name)->isChecked(), name);
  }

  // Each shared coefficient item under non-metric scaling, where every group is offered.
  void coefficientItems_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<QString>("group");
    const struct {
      const char* item;
      int code;
      const char* status;
      const char* group;
    } rows[] = {
        {"PHI1", 1, "PHI coefficient", "Forbinarydata1"},
        {"Yule1", 3, "Yule: 1 - [ad-bc]/[ad+bc]", "Forbinarydata1"},
        {"Jaccard1", 4, "Jaccard: 1 - a/[a+b+c]", "Forbinarydata1"},
        {"Simplematching1", 5, "Simple matching c.: 1 - [a+d]/[a+b+c+d]", "Forbinarydata1"},
        {"RusselRao1", 6, "Russell-Rao: 1 - a/[a+b+c+d]", "Forbinarydata1"},
        {"Sorensen1", 7, "Sorensen: 1 - 2a/[2a+b+c]", "Forbinarydata1"},
        {"RogersTanimoto1", 8, "Rogers-Tanimoto: 1 - [a+d]/[a+2b+2c+2d]", "Forbinarydata1"},
        {"BaroniUrbaniBuser1", 9, "Baroni-Urbani - Buser", "Forbinarydata1"},
        {"Ochiai1", 10, "Ochiai: 1 - a/sqrt[(a+b)(a+c)]", "Forbinarydata1"},
        {"Anderberg11", 11, "Anderberg 1", "Forbinarydata1"},
        {"Anderberg21", 12, "Anderberg 2", "Forbinarydata1"},
        {"Kulczynskisymmetric1", 13, "Kulczynski symmetric", "Forbinarydata1"},
        {"SokalSneath1", 14, "Sokal-Sneath: 1 - a/[a+2b+2c]", "Forbinarydata1"},
        {"Chord2", 18, "Chord for binary data", "Forbinarydata1"},
        {"Euclidean1", 19, "Euclidean: sqrt[b+c]", "Forbinarydata1"},
        {"Faith1", 15, "Faith: 1 - [a+d/2]/[a+b+c+d]", "Forbinarydata1"},
        {"N7", 60, "Goodman-Kruskal", "Forordinaldata1"},
        {"Kendallstau1", 61, "Kendalls tau", "Forordinaldata1"},
        {"Tolneksdiscordance1", 62, "Discordance", "Forordinaldata1"},
        {"Correlation1", 21, "1 - Correlation", "Forratioscaledata1"},
        {"Percentagedifference1", 22, "Bray - Curtis formula", "Forratioscaledata1"},
        {"Ruzicka1", 23, "1 - Ruzicka index", "Forratioscaledata1"},
        {"Similarityratio1", 24, "1 - Similarity ratio", "Forratioscaledata1"},
        {"Horn1", 25, "Horn", "Forratioscaledata1"},
        {"Cityblock1", 31, "City block (Manhattan)", "Forratioscaledata1"},
        {"Meancharacterdiff1", 32, "Mean character difference", "Forratioscaledata1"},
        {"Canberra1", 33, "Canberra metric", "Forratioscaledata1"},
        {"NormalizedCanberra1", 34, "Canberra / N", "Forratioscaledata1"},
        {"Euclideandistance1", 35, "Euclidean distance", "Forratioscaledata1"},
        {"Chord1", 36, "Chord distance", "Forratioscaledata1"},
        {"Angularseparation1", 37, "Angular separation", "Forratioscaledata1"},
        {"BalakrishnanShangvi1", 40, "Balakrishnan-Shangvi", "Forratioscaledata1"},
        {"Weighteddissimilarity1", 20, "Weighted dissimilarity", "Forratioscaledata1"},
        {"Generalizeddistance1", 50, "Generalized distance", "Forratioscaledata1"},
    };
    // The item name doubles as the row name, so a failure names the menu item. The text fields can
    // stay plain C strings, because Qt Test turns them into QString when they are streamed into a
    // row.
    for (const auto& r : rows) QTest::newRow(r.item) << r.item << r.code << r.status << r.group;
  }

  void coefficientItems() {
    QFETCH(QString, item);
    QFETCH(int, code);
    QFETCH(QString, statusText);
    QFETCH(QString, group);
    openData();
    // Under principal coordinates the ordinal group and the generalized distance are disabled, so
    // their rows could not be chosen without this step.
    trigger("Nonmetric");
    trigger(item.toLatin1().constData());
    QCOMPARE(state().coefficientCode, code);
    QCOMPARE(status(1), statusText);
    // The item may fall on either side of its group: "Anderberg11" sorts before "Forbinarydata1"
    // and "Jaccard1" after it. Sorting the pair matches the order checkedCoefficientItems returns.
    QStringList checkedItems{group, item};
    checkedItems.sort();
    QCOMPARE(checkedCoefficientItems(), checkedItems);
    // Quantitative coefficients take a standardization; the others keep its code but disable it.
    const bool takesStandardization = (code >= 22 && code <= 37) || code == 40;
    // The code decides, not the group: codes 20, 21 and 50 sit in the same group as Euclidean
    // distance but take no standardization. For example Percentagedifference1, code 22, expects
    // the menu on and widths 280 and 220, while Jaccard1, code 4, expects it off and widths 430
    // and 2240.
    QCOMPARE(menuEnabled("Standardization1"), takesStandardization);
    QCOMPARE(panelWidth(0), takesStandardization ? 280 : 430);
    QCOMPARE(panelWidth(1), takesStandardization ? 220 : 2240);
    QVERIFY(objectsAs()->isEnabled());
  }

  // UpdateCoefficientMenus leaves the Standardization menu and the widths alone for codes 20 and
  // 21, where ResetCoefficientMenus disables it: after a PCA the wide method panel stays.
  void codesTwentyAndTwentyOneKeepTheEarlierMenuState() {
    openData();
    trigger("Correlation1");
    QVERIFY(!menuEnabled("Standardization1"));
    // The detour makes the difference visible. The analysis widens the first panel to 1673 and
    // leaves code 21 in place, so on the return to principal coordinates nothing narrows it again.
    // With code 35 the same return would give 280.
    trigger("Noncentered1");
    QCOMPARE(panelWidth(0), 1673);
    trigger("Wendulot");
    QVERIFY(menuEnabled("Coefficient1"));
    QVERIFY(!menuEnabled("Standardization1"));
    QCOMPARE(panelWidth(0), 1673);
    // Code 22 is in the range that takes a standardization, so choosing it turns the menu on and
    // brings the width back to 280.
    trigger("Percentagedifference1");
    QVERIFY(menuEnabled("Standardization1"));
    QCOMPARE(panelWidth(0), 280);
  }

  void ordinalCoefficientGoesWithNonmetricScalingOnly_data() {
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<QString>("next");
    QTest::newRow("Kendall's tau then PCoA") << "Kendallstau1" << "Wendulot";
    QTest::newRow("Goodman-Kruskal then CA") << "N7" << "Colbary";
    QTest::newRow("generalized distance then PCoA") << "Generalizeddistance1" << "Wendulot";
  }

  void ordinalCoefficientGoesWithNonmetricScalingOnly() {
    QFETCH(QString, coefficient);
    QFETCH(QString, next);
    openData();
    trigger("Nonmetric");
    trigger(coefficient.toLatin1().constData());
    QVERIFY(!menuEnabled("Standardization1"));  // ordinal and generalized: no standardization
    trigger(next.toLatin1().constData());
    // Codes 61, 60 and 50 are valid under non-metric scaling alone, so leaving that method falls
    // back to Euclidean distance. This also holds for correspondence analysis, which does not
    // offer the Coefficient menu at all.
    QCOMPARE(state().coefficientCode, 35);
    QCOMPARE(status(1), QStringLiteral("Euclidean distance"));
    QCOMPARE(checkedCoefficientItems(), QStringList({"Euclideandistance1", "Forratioscaledata1"}));
    // After the fallback to code 35, principal coordinates can offer a standardization again,
    // whereas correspondence analysis turns both menus off whatever the coefficient is.
    if (next == QLatin1String("Wendulot")) {
      QVERIFY(!menuItem("Forordinaldata1")->isEnabled());
      QVERIFY(!action("Generalizeddistance1")->isEnabled());
      QVERIFY(menuEnabled("Standardization1"));
      QCOMPARE(panelWidth(0), 280);
    } else {
      QVERIFY(!menuEnabled("Coefficient1"));
      QVERIFY(!menuEnabled("Standardization1"));
    }
  }

  void disabledStandardizationKeepsItsCode() {
    openData();
    dialogs_->expectPrompt(QStringLiteral("Run parameter window"), QStringLiteral("10"));
    trigger("Logarithmictransformation1");
    trigger("Jaccard1");
    QVERIFY(!menuEnabled("Standardization1"));
    // Only the menu is turned off. The logarithm with base 10 stays in the state and its item
    // stays checked, so code that reads the standardization must not take a disabled menu to mean
    // code 0.
    QCOMPARE(state().standardizationCode, 3);
    QCOMPARE(state().standardizationConstant, 10.0);
    QVERIFY(action("Logarithmictransformation1")->isChecked());
  }

  void transformationConstants_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("answers");  // "" is Cancel
    QTest::addColumn<QStringList>("messages");  // after each answer; "" for none
    QTest::addColumn<QStringList>("offered");   // the edit text of each round
    QTest::addColumn<double>("constant");
    QTest::addColumn<QString>("statusText");
    // The first prompt offers the start constant 2 as seven characters with two decimals. The
    // answer 1.5 is below the least base, but it is kept as the value offered next, so the second
    // prompt shows "   1.50" and not the old constant.
    QTest::newRow("log 1.5 refused, 2 accepted")
        << "Logarithmictransformation1" << 3 << "Enter base of logarithm" << QStringList{"1.5", "2"}
        << QStringList{"Base must be at least 2", ""} << QStringList{"   2.00", "   1.50"} << 2.0 << "Log 2";
    // Cancel still selects the transformation. No text was typed, so the status line takes the
    // offered one with its three leading blanks, giving "Log    2.00".
    QTest::newRow("log cancelled keeps the constant")
        << "Logarithmictransformation1" << 3 << "Enter base of logarithm" << QStringList{""} << QStringList{""}
        << QStringList{"   2.00"} << 2.0 << "Log    2.00";
    // The blanks are ignored for the value, which becomes 2.5, but the status line repeats the
    // text exactly as typed.
    QTest::newRow("log typed with blanks") << "Logarithmictransformation1" << 3 << "Enter base of logarithm"
                                           << QStringList{" 2.5 "} << QStringList{""} << QStringList{"   2.00"} << 2.5
                                           << "Log  2.5 ";
    // The refused 0 replaces the constant, so a cancel in the next round leaves 0 in force and is
    // refused with the same message. Only a value above zero ends the loop: three prompts, two
    // messages.
    QTest::newRow("power 0 refused, then a cancel keeps asking")
        << "Powerexponential1" << 5 << "Enter c in exponent 1/c" << QStringList{"0", "", "0.5"}
        << QStringList{"Exponent must be larger than zero", "Exponent must be larger than zero", ""}
        << QStringList{"   2.00", "   0.00", "   0.00"} << 0.5 << "Power 1/c with c= 0.5";
    QTest::newRow("Clymo takes any value") << "Clymo1" << 4 << "Enter exponent" << QStringList{"-3"} << QStringList{""}
                                           << QStringList{"   2.00"} << -3.0 << "Clymo, c= -3";
    // Text that does not parse gives no value to format, so the next prompt offers the raw "1,5"
    // again. A refused number comes back reformatted instead, as in the first row.
    QTest::newRow("not a number stays in the prompt")
        << "Clymo1" << 4 << "Enter exponent" << QStringList{"1,5", "1.25"}
        << QStringList{"\"1,5\" is not a valid number.", ""} << QStringList{"   2.00", "1,5"} << 1.25 << "Clymo, c= 1.25";
  }

  void transformationConstants() {
    QFETCH(QString, item);
    QFETCH(int, code);
    QFETCH(QString, label);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, offered);
    QFETCH(double, constant);
    QFETCH(QString, statusText);
    openData();
    for (int k = 0; k < answers.size(); ++k) {
      // An empty answer is turned into a cancel, so this table cannot express an empty text that
      // is confirmed. The messages list is read with the same index and needs one entry per
      // answer, with "" where no message appears.
      dialogs_->expectPrompt(QStringLiteral("Run parameter window"),
                             answers[k].isEmpty() ? std::nullopt : std::optional<QString>(answers[k]));
      if (!messages[k].isEmpty()) dialogs_->expectMessage(messages[k]);
    }
    trigger(item.toLatin1().constData());
    QCOMPARE(state().standardizationCode, code);
    QCOMPARE(state().standardizationConstant, constant);
    QCOMPARE(status(2), statusText);
    QVERIFY(action(item.toLatin1().constData())->isChecked());
    QVERIFY(!action("Nostandardization1")->isChecked());
    // Comparing the sizes first shows that the loop asked exactly as often as expected, and it
    // guards the indexing below, since a failed QCOMPARE leaves the function.
    QCOMPARE(dialogs_->prompts().size(), offered.size());
    for (int k = 0; k < offered.size(); ++k) {
      QCOMPARE(dialogs_->prompts()[k].label, label);
      QCOMPARE(dialogs_->prompts()[k].initial, offered[k]);
    }
  }

  void standardizationsWithoutConstant_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("statusText");
    QTest::newRow("none") << "Nostandardization1" << 0 << "No standardization";
    QTest::newRow("standard deviation") << "Stdeviationofvars1" << 1 << "Standard deviation of vars";
    QTest::newRow("range") << "Rangeofvariables1" << 2 << "Range of vars";
    QTest::newRow("arc sine") << "Arcsin1" << 6 << "Arc sin (Sqrt x))";
  }

  void standardizationsWithoutConstant() {
    QFETCH(QString, item);
    QFETCH(int, code);
    QFETCH(QString, statusText);
    openData();
    // Starts from another choice, so that the "none" row really has something to undo. In the
    // "range" row the same item is triggered twice and must stay checked instead of toggling off.
    trigger("Rangeofvariables1");
    trigger(item.toLatin1().constData());
    QCOMPARE(state().standardizationCode, code);
    QCOMPARE(status(2), statusText);
    int checked = 0;
    for (const char* name : {"Nostandardization1", "Stdeviationofvars1", "Rangeofvariables1", "Logarithmictransformation1",
                             "Clymo1", "Powerexponential1", "Arcsin1"}) {
      checked += action(name)->isChecked() ? 1 : 0;
    }
    // Counting the marks catches an earlier item that was not cleared, which the check on the
    // chosen item alone would miss.
    QCOMPARE(checked, 1);
    QVERIFY(action(item.toLatin1().constData())->isChecked());
  }

  void mixedDataCountsMustFitTheVariables() {
    openData();  // 10 variables
    // Sets the opposite of what the mixed-data coefficient requires, so that the change back to
    // columns further down can be seen.
    objectsAs()->button(1)->click();  // objects as rows
    QVERIFY(!state().objectsAsColumns);
    write(QStringLiteral("WENDULOT.KV$"), "report");
    state().lastParameterFile = path(QStringLiteral("WENDULOT.KV$")).toStdString();
    QString total;
    // The counts add up to 4 + 3 + 2 + 2 = 11, one more than the ten variables, so the dialog is
    // refused once and opened again.
    dialogs_->expectModal("TMixed", [&](QDialog& d) {
      total = d.findChild<QLabel*>(QStringLiteral("TotalLabel"))->text();
      setEdit(d, "BinaryEdit", "4");
      setEdit(d, "MultistateEdit", "3");
      setEdit(d, "InterchangeEdit", "2");
      setEdit(d, "RankDifferenceEdit", "2");
      d.findChild<QRadioButton*>(QStringLiteral("DoubleZerosIncluded"))->click();
      return int(QDialog::Accepted);
    });
    dialogs_->expectMessage(QStringLiteral("The sum of these parameters exceeds the number of variables. Try again."));
    dialogs_->expectModal("TMixed", [](QDialog& d) {
      // The dialog comes back with the counts as typed.
      if (d.findChild<QLineEdit*>(QStringLiteral("RankDifferenceEdit"))->text() != QLatin1String("2")) {
        return int(QDialog::Rejected);
      }
      // Only this count is typed again; the other three come from the first round. The sum is now
      // 4 + 3 + 2 + 1 = 10, which just fits.
      return setEdit(d, "RankDifferenceEdit", "1");
    });
    trigger("Gowerformula1");
    QCOMPARE(total, QStringLiteral("Total number of variables: 10"));
    QCOMPARE(state().mixed.binaryCount, 4);
    QCOMPARE(state().mixed.multistateCount, 3);
    QCOMPARE(state().mixed.ordinalInterchangeCount, 2);
    QCOMPARE(state().mixed.ordinalRankDifferenceCount, 1);
    QCOMPARE(state().mixed.doubleZeros, 2);
    QCOMPARE(state().coefficientCode, 41);
    QCOMPARE(status(1), QStringLiteral("Gower"));
    QCOMPARE(checkedCoefficientItems(), QStringList({"Formixeddata1", "Gowerformula1"}));
    // The objects become the columns, as the user's own choice would make them.
    QVERIFY(state().objectsAsColumns);
    QCOMPARE(objectsAs()->itemIndex(), 0);
    // The group is locked as well as reset: while a mixed-data coefficient is in force the user
    // cannot turn the objects back into rows.
    QVERIFY(!objectsAs()->isEnabled());
    QVERIFY(!QFile::exists(path(QStringLiteral("WENDULOT.KV$"))));
    QVERIFY(menuEnabled("Coefficient1"));
    QVERIFY(!menuEnabled("Standardization1"));

    // Cancel stores nothing and puts the double-zero choice back; the stored counts fit, so the
    // coefficient is chosen all the same.
    dialogs_->expectModal("TMixed", [](QDialog& d) {
      // Had this 9 been stored, the sum would be 15 and the counts would be refused. The stored
      // counts still add up to 10, so the command goes through without a message.
      setEdit(d, "BinaryEdit", "9");
      d.findChild<QRadioButton*>(QStringLiteral("DoubleZerosExcluded"))->click();
      return int(QDialog::Rejected);
    });
    trigger("Distance1");
    QCOMPARE(state().mixed.binaryCount, 4);
    QCOMPARE(state().mixed.doubleZeros, 2);
    QCOMPARE(state().coefficientCode, 42);
    QCOMPARE(status(1), QStringLiteral("Distance for mixed data"));
    // The closed dialog is still a child of the window, so its buttons can be examined. This shows
    // that the choice was put back in the dialog itself, where the next opening would show it, and
    // not just kept in the state.
    auto* mixed = window_->findChild<QDialog*>(QStringLiteral("TMixed"));
    QVERIFY(mixed->findChild<QRadioButton*>(QStringLiteral("DoubleZerosIncluded"))->isChecked());
  }

  void principalComponentsScoreOptions_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("variables");
    QTest::addColumn<int>("objects");
    QTest::addColumn<QString>("statusText");
    // The mixed and Mahalanobis biplots differ only in the object option, 0 against 1, and share a
    // variable option that depends on the item: 1 when centred, 0 when standardized. The Euclidean
    // biplot uses 2 and 0 for both items.
    QTest::newRow("centred mixed") << "Centered1" << 0 << 1 << 0 << "Centered PCA  Mixed biplot";
    QTest::newRow("centred Euclidean") << "Centered1" << 1 << 2 << 0 << "Centered PCA  Euclidean biplot";
    QTest::newRow("centred Mahalanobis") << "Centered1" << 2 << 1 << 1 << "Centered PCA  Mahalanobis biplot";
    QTest::newRow("standardized mixed") << "Standardized1" << 0 << 0 << 0 << "Standardized PCA  Mixed biplot";
    QTest::newRow("standardized Euclidean") << "Standardized1" << 1 << 2 << 0 << "Standardized PCA  Euclidean biplot";
    QTest::newRow("standardized Mahalanobis") << "Standardized1" << 2 << 0 << 1 << "Standardized PCA  Mahalanobis biplot";
  }

  void principalComponentsScoreOptions() {
    QFETCH(QString, item);
    QFETCH(int, choice);
    QFETCH(int, variables);
    QFETCH(int, objects);
    QFETCH(QString, statusText);
    openData();
    // Closed by its frame: the dialog has no Cancel, and the choice holds.
    dialogs_->expectModal("TPCAoptions", choose("RadioGroup1", choice, QDialog::Rejected));
    trigger(item.toLatin1().constData());
    QCOMPARE(state().variableScoreOption, variables);
    QCOMPARE(state().objectScoreOption, objects);
    QCOMPARE(status(0), statusText);
    // The non-centred analysis resets both; correspondence analysis keeps them.
    trigger("Symmetric");
    QCOMPARE(state().variableScoreOption, variables);
    QCOMPARE(state().objectScoreOption, objects);
    trigger("Noncentered1");
    QCOMPARE(state().variableScoreOption, 0);
    QCOMPARE(state().objectScoreOption, 0);
  }

  void canonicalCorrespondenceAsksForItsScoreOption() {
    openData();
    dialogs_->expectModal("TYUBEForm", [](QDialog& d) {
      auto* box = d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"));
      // QCOMPARE cannot be used in a play, since on failure it leaves with a plain return where an
      // int is needed. A wrong first choice instead skips the click, and the check of choice()
      // after the trigger then fails.
      if (!box || box->itemIndex() != 1) return int(QDialog::Rejected);  // symmetric weighting at first
      box->button(3)->click();
      return int(QDialog::Accepted);
    });
    trigger("YUBE");
    QCOMPARE(window_->correspondenceOptionsDialog().choice(), 3);
    QVERIFY(!objectsAs()->isEnabled());
    QCOMPARE(window_->initialCoordinatesDialog().choice(), 0);  // random coordinates
  }

  void orientationChoiceInvalidatesResults() {
    openData();
    write(QStringLiteral("WENDULOT.KV$"), "report");
    state().lastParameterFile = path(QStringLiteral("WENDULOT.KV$")).toStdString();
    // This click has to come before the real change, because the next one deletes the file and an
    // unwanted deletion here could no longer be told apart.
    objectsAs()->button(0)->click();  // already chosen: nothing happens
    QVERIFY(QFile::exists(path(QStringLiteral("WENDULOT.KV$"))));
    objectsAs()->button(1)->click();
    QVERIFY(!state().objectsAsColumns);
    QVERIFY(!QFile::exists(path(QStringLiteral("WENDULOT.KV$"))));
    objectsAs()->button(0)->click();
    QVERIFY(state().objectsAsColumns);
  }

  // Opening raw data while principal components are the method leaves the orientation group
  // shown but disabled until the method is chosen again; the orientation it shows is the one in
  // force.
  void orientationWaitsForTheMethodAfterOpeningData() {
    openData();
    objectsAs()->button(1)->click();  // objects as rows
    chooseMethod("Noncentered1");
    QVERIFY(objectsAs()->isEnabled());
    trigger("CloseButton1");
    openData();
    QVERIFY(!objectsAs()->isHidden());
    QVERIFY(!objectsAs()->isEnabled());
    // Neither closing the data nor disabling the group resets the choice: the button shown and the
    // flag in the state must still agree on rows.
    QCOMPARE(objectsAs()->itemIndex(), 1);
    QVERIFY(!state().objectsAsColumns);
    chooseMethod("Noncentered1");
    QVERIFY(objectsAs()->isEnabled());
    QCOMPARE(objectsAs()->itemIndex(), 1);
    QVERIFY(!state().objectsAsColumns);
  }

  void rawDataAfterSemimatrixStartsOverWithPrincipalCoordinates() {
    openData();
    trigger("Nonmetric");  // enables the generalized distance
    trigger("CloseButton1");
    openMatrix();
    // Leaves method 7 and coefficient 0 behind. Code 0 has no meaning for raw data, so opening the
    // data file has to set both the method and the coefficient anew.
    trigger("Nonmetric");
    trigger("CloseButton1");
    openData();
    QCOMPARE(state().methodCode, 0);
    QCOMPARE(state().coefficientCode, 35);
    QVERIFY(action("Wendulot")->isChecked());
    QVERIFY(!action("Nonmetric")->isChecked());
    QCOMPARE(status(0), QStringLiteral("Principal coordinates analysis"));
    QCOMPARE(status(1), QStringLiteral("Euclidean distance"));
    QCOMPARE(status(2), QStringLiteral("No standarization"));
    QCOMPARE(checkedCoefficientItems(), QStringList({"Euclideandistance1", "Forratioscaledata1"}));
    QVERIFY(menuEnabled("Coefficient1"));
    QVERIFY(menuEnabled("Standardization1"));
    // This item was enabled by the first step of the test; without that step the check would hold
    // even if opening the data reset nothing.
    QVERIFY(!action("Generalizeddistance1")->isEnabled());
  }

  // Graphics settings.

  void printerPercentageIsKeptBetween20And100() {
    QStringList shown;
    auto play = [&](const QString& percent) {
      // The percentage is copied because the play runs after this helper has returned and its
      // parameter is gone. The list is captured by reference, so all three plays add to the same
      // one.
      return [&, percent](QDialog& d) {
        shown << d.findChild<QLineEdit*>(QStringLiteral("MaskEdit3"))->text();
        setEdit(d, "MaskEdit1", "2");
        return setEdit(d, "MaskEdit3", percent);
      };
    };
    // One trigger opens the dialog three times. The 10 is raised to 20 and the 150 lowered to 100,
    // each shown for confirmation in a new round; the final 20 lies on the lower limit and is
    // accepted. The list records what each round offered, beginning with the stored 100.
    dialogs_->expectModal("TLinewidth", play("10"));
    dialogs_->expectModal("TLinewidth", play("150"));
    dialogs_->expectModal("TLinewidth", play("20"));
    trigger("Linewidth1");
    QCOMPARE(shown, QStringList({"100", "20", "100"}));
    QCOMPARE(state().graphics.printerPercent, 20);
    QCOMPARE(state().graphics.lineWidth, 2);
    QCOMPARE(state().graphics.printerLineWidth, 3);  // the hidden edit keeps its value
  }

  void printerScalingRefusesTextThatIsNotANumber() {
    QStringList shown;
    dialogs_->expectModal("TLinewidth", [](QDialog& d) {
      setEdit(d, "MaskEdit1", "thick");
      return setEdit(d, "MaskEdit3", "50");
    });
    dialogs_->expectMessage(QStringLiteral("\"thick\" is not a valid whole number."));
    dialogs_->expectModal("TLinewidth", [&](QDialog& d) {
      shown << d.findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->text()
            << d.findChild<QLineEdit*>(QStringLiteral("MaskEdit3"))->text();
      return int(QDialog::Rejected);
    });
    trigger("Linewidth1");
    QCOMPARE(shown, QStringList({"thick", "50"}));
    // Closing the second round without OK stores nothing, not even the 50, which was a valid
    // percentage: one bad field holds back the whole dialog.
    QCOMPARE(state().graphics.lineWidth, 1);
    QCOMPARE(state().graphics.printerPercent, 100);
  }

  void symbolColourIsKeptWithoutOk() {
    const std::int32_t green = 0x00FF00;
    dialogs_->expectModal("TSymboldef", [&](QDialog& d) {
      setEdit(d, "MaskEdit2", "7");
      d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup2"))->button(6)->click();
      // The colour dialog opens from inside the running play, so its answer is queued before the
      // trigger even though it stands below this lambda.
      d.findChild<QPushButton*>(QStringLiteral("Button3"))->click();  // variable colour
      return int(QDialog::Rejected);  // closed by the window frame
    });
    dialogs_->expectColour(green);
    trigger("Symbolfont1");
    const SymbolSetting& v = state().graphics.symbol(SymbolRole::Variables);
    // The picked colour goes to the state at once, while the size and shape wait for OK and keep
    // their start values 3 and 1 in spite of the 7 and the button 6 chosen above.
    QCOMPARE(v.colour, green);
    QCOMPARE(v.size, 3);
    QCOMPARE(v.shape, 1);
    QCOMPARE(dialogs_->colourInitials(), QList<std::int32_t>({16711680}));
  }

  void symbolDefinitionStoresOnOk() {
    // The column for the right set is disabled without a triplot, and this test types into it.
    state().triplot = true;
    dialogs_->expectModal("TSymboldef", [](QDialog& d) {
      setEdit(d, "MaskEdit1", "5");
      d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"))->button(8)->click();
      d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup4"))->button(1)->click();
      return setEdit(d, "MaskEdit3", "x");
    });
    dialogs_->expectMessage(QStringLiteral("\"x\" is not a valid whole number."));
    // Only the refused size is corrected. The size 5, shape 8 and fill 1 checked below come from
    // the first round, so the dialog has to keep them when it opens again.
    dialogs_->expectModal("TSymboldef", [](QDialog& d) { return setEdit(d, "MaskEdit3", "4"); });
    trigger("Symbolfont1");
    const GraphicsSettings& g = state().graphics;
    QCOMPARE(g.symbol(SymbolRole::Objects).size, 5);
    QCOMPARE(g.symbol(SymbolRole::Objects).shape, 8);
    QCOMPARE(g.symbol(SymbolRole::Objects).fill, 1);
    QCOMPARE(g.symbol(SymbolRole::RightVariables).size, 4);
    QCOMPARE(g.symbol(SymbolRole::Variables).shape, 1);
  }

  void rightSetColumnNeedsATriplot() {
    // Starts as true so that the first check can pass only if the play really ran and found the
    // column disabled.
    bool enabled = true;
    auto look = [&](QDialog& d) {
      enabled = d.findChild<QGroupBox*>(QStringLiteral("Column3"))->isEnabled();
      return int(QDialog::Rejected);
    };
    openData();
    dialogs_->expectModal("TSymboldef", look);
    trigger("Symbolfont1");
    QVERIFY(!enabled);
    state().triplot = true;  // as a redundancy analysis launch leaves it
    dialogs_->expectModal("TSymboldef", look);
    trigger("Symbolfont1");
    QVERIFY(enabled);
    // Closing the data also clears the triplot flag, so the column is disabled again when the
    // dialog next opens.
    trigger("CloseButton1");
    QVERIFY(!state().triplot);
    dialogs_->expectModal("TSymboldef", look);
    trigger("Symbolfont1");
    QVERIFY(!enabled);
  }

  void fontAndColourCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("role");
    QTest::newRow("title") << "Captionfont1" << int(FontRole::Title);
    QTest::newRow("object label") << "Labelfont1" << int(FontRole::ObjectLabel);
    QTest::newRow("variable label") << "Variablelabelfont1" << int(FontRole::VariableLabel);
    QTest::newRow("axis caption") << "Axiscaptionfont1" << int(FontRole::AxisCaption);
  }

  void fontAndColourCommands() {
    QFETCH(QString, item);
    QFETCH(int, role);
    // Kept in a variable because its character pointer is used by two triggers; the bytes of a
    // temporary would be gone after the first statement.
    const QByteArray name = item.toLatin1();
    FontSetting bold;
    bold.name = "DejaVu Sans";
    bold.size = 14;
    bold.style = kBold | kUnderline;
    // The cancelled round also proves the start font, so the change to the new font in the second
    // round cannot go unnoticed.
    dialogs_->expectFont(std::nullopt);  // Cancel keeps the old font
    trigger(name.constData());
    QCOMPARE(state().graphics.fonts[static_cast<std::size_t>(role)].name, std::string("Times New Roman"));
    dialogs_->expectFont(bold);
    trigger(name.constData());
    const FontSetting& f = state().graphics.fonts[static_cast<std::size_t>(role)];
    QCOMPARE(f.name, std::string("DejaVu Sans"));
    QCOMPARE(f.size, 14);
    QCOMPARE(int(f.style), int(kBold | kUnderline));
  }

  void colourCommands() {
    // The answers are used up in the order of the three commands below. The cancel in the middle
    // falls to the axes, which must keep their colour 0, while the first and third commands store
    // the new values.
    dialogs_->expectColour(0x00C0C0C0).expectColour(std::nullopt).expectColour(0x0000FF00);
    trigger("Backgroundcolor1");
    trigger("Axiscolor2");
    trigger("Arrowcolor1");
    QCOMPARE(state().graphics.colour(ColourRole::Background), 0x00C0C0C0);
    QCOMPARE(state().graphics.colour(ColourRole::Axes), 0);
    QCOMPARE(state().graphics.colour(ColourRole::Arrows), 0x0000FF00);
    // Each command offers the colour in force as the first choice, so this list also fixes the
    // three start colours.
    QCOMPARE(dialogs_->colourInitials(), QList<std::int32_t>({16777215, 0, 255}));
  }

  void scalingAxes() {
    // The two items exclude each other. Both directions are tried, because the second item is
    // already checked at the start and choosing it alone would prove nothing.
    trigger("Topologyshown1");
    QVERIFY(state().axesNotProportional);
    QVERIFY(action("Topologyshown1")->isChecked());
    QVERIFY(!action("Actualbranchlengths1")->isChecked());
    trigger("Actualbranchlengths1");
    QVERIFY(!state().axesNotProportional);
    QVERIFY(!action("Topologyshown1")->isChecked());
    QVERIFY(action("Actualbranchlengths1")->isChecked());
  }
};

// Supplies a main that creates the application object and runs the private slots. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(VelkuSelectionTest)
#include "velku_selection_qtest.moc"
