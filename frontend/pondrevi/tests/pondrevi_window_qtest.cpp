// Pondrevi's main form on the offscreen platform: the start state, Pondrevi.Ini, the method items
// and their dialogs, the tie and classification rules, what opening a file does to the method,
// the tree settings, and the last parameter file kept unless "Delete temporary files" is ticked.
#include "help_fixture.h"
#include "menu_mnemonic_checks.h"
#include "pondrevi_harness.h"
#include "tirvec_dialog.h"
#include "radio_choice_dialog.h"
#include "tree_symbol_dialog.h"
#include "window_placement_checks.h"

using namespace kv::frontend;

namespace {

// Pondrevi.Ini as a start without a settings file writes it at "E&xit".
const QStringList kDefaultLines = {
    "1", "1", "1", "16777215", "0", "0", "0", "0", "0", "Times New Roman", "Times New Roman", "Times New Roman",
    "10", "10", "10", "0", "1", "Times New Roman", "10", "1", "3", "100", "3", "0", "0", "0", "N", "N", "N", "N"};

// The matrix rows of centroidAndMedianWarnWithMatrix hand this text to expectMessage, so a change
// of wording in the form has to be made here as well.
const QString kWarning = QStringLiteral(
    "WARNING! Input matrix must contain distances.Dissimilarities cannot be used now.");

}  // namespace

// One harness serves every slot. Each test calls t.start() itself and init() does not, because
// some tests must put files into the folder first: the help pages, or a Pondrevi.Ini that is read
// at the start. A window made in init() would come too early for them.
class PondreviWindowTest : public QObject {
  Q_OBJECT
  PondreviHarness t;

 private slots:
  // QVERIFY on the folder stops a test before its body when no temporary folder could be made,
  // since the paths the tests read and write lie in it.
  void init() {
    t.prepare();
    QVERIFY(t.dir->isValid());
  }
  // The harness reports by text: an empty string is a pass, and any other text fails the test
  // here, even when its body ran through without a failed check.
  void cleanup() {
    const QString left = t.finish();
    QVERIFY2(left.isEmpty(), qPrintable(left));
  }

  // On a 1600 x 1000 screen at scale 2 the window opens inside the available area, title bar
  // and menu bar on the screen.
  void firstWindowFitsASmallScreen() {
    t.start();
    // placedInside returns a description of what is wrong and an empty string when nothing is, so
    // the failure message names the fault itself.
    const QString fault = testing::placedInside(*t.window, testing::kSmallScreenArea);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
  }

  void helpOpensAtPondreviPage() {
    // The help folder is written before the window exists, so the pages are there whenever the
    // form looks for them.
    writeHelpFolder(t.dir->path());
    t.start();
    QVERIFY(t.trigger("Help1"));
    QCOMPARE(shownHelpPage(*t.window), QStringLiteral("pondrevi.md"));
  }

  void f1OpensTheHelpAtPondreviPage() {
    writeHelpFolder(t.dir->path());
    t.start();
    QVERIFY(pressF1(*t.window));
    QCOMPARE(shownHelpPage(*t.window), QStringLiteral("pondrevi.md"));
  }

  // Every menu bar title's letter opens its menu at the first press, the buttons' letters
  // ("&Draw tree", "Summar&y") notwithstanding.
  void menuBarLettersOpenTheirMenus() {
    t.start();
    QVERIFY(t.openData());
    // No run has been made, so these two buttons would still be disabled, and Qt ignores the
    // shortcut of a disabled widget. Enabled by hand, their letters really compete with those of
    // the menu bar.
    for (const char* name : {"GraphButton1", "SummaryButton1"}) t.button(name)->setEnabled(true);
    const QStringList faults = testing::menusOpenedByTheirAltKeys(*t.window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
  }

  // The neighbour-joining dialog opens with the focus on the chosen shape: the arrow keys choose.
  void tirvecFocusStartsOnTheShape() {
    t.start();
    TirvecDialog& d = t.window->tirvecDialog();
    // The second round is the one that tests reopening: the first leaves the focus on the outgroup
    // field, and the dialog has to put it back on the shape.
    for (int round = 0; round < 2; ++round) {
      d.show();
      QApplication::setActiveWindow(&d);
      // QApplication::focusWidget() is only set once the window is active; without the wait the
      // comparison below and the key press could meet a null pointer.
      QVERIFY(QTest::qWaitForWindowActive(&d));
      QCOMPARE(QApplication::focusWidget(), d.treeShape().button(2));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
      // The key press starts at button 2, so one step up must choose button 1. Had the focus been
      // elsewhere, the index would have stayed at 2.
      QCOMPARE(d.treeShape().itemIndex(), 1);
      // Elsewhere when it closes, the focus is back on the shape when it opens again.
      d.outgroup().setFocus();
      d.close();
      // The arrow key left the choice at 1. Set back to 2, the second round starts from the same
      // shape and can expect the same button.
      d.treeShape().setItemIndex(2);
    }
  }

  // The form as it stands with no settings file and no input. Several later tests rely on these
  // values: method 3 and coefficient 35 are what the form falls back to when an input rules out
  // the chosen method.
  void startState() {
    t.start();
    QCOMPARE(t.window->windowTitle(), QStringLiteral("KAL-VOR Vesk - Hierarchical Classification"));
    QCOMPARE(t.window->minimumSize(), QSize(620, 420));
    QCOMPARE(t.state().methodCode, 3);
    QVERIFY(t.action("GroupaverageUPGMA1")->isChecked());
    QCOMPARE(t.state().coefficientCode, 35);
    QVERIFY(t.action("Euclideandistance1")->isChecked());
    QCOMPARE(t.status(0), QStringLiteral("Group average (UPGMA)"));
    QCOMPARE(t.status(1), QStringLiteral("Euclidean distance"));
    QCOMPARE(t.status(2), QStringLiteral("No standardization"));
    // With nothing open there is nothing to classify, so the whole method menu is off; tests that
    // choose a method therefore open data or a matrix first.
    QVERIFY(!t.window->findChild<QMenu*>(QStringLiteral("Method1"))->isEnabled());
    for (const char* b : {"GoButton1", "GraphButton1", "SummaryButton1"}) QVERIFY2(!t.button(b)->isEnabled(), b);
    QCOMPARE(t.button("GraphButton1")->text(), QStringLiteral("&Draw tree"));
    QCOMPARE(t.ties()->itemIndex(), 0);
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false for a
    // shown widget inside a hidden parent and so could not tell the two apart.
    QVERIFY(t.minClusterSize()->isHidden());
    QCOMPARE(t.minClusterSize()->text(), QStringLiteral("2"));
    QVERIFY(t.classification()->isHidden());
    QVERIFY(t.action("Smallestidleft1")->isChecked());
    QVERIFY(t.action("Horizontal1")->isChecked());
    QVERIFY(t.action("Topologyshown1")->isChecked());
    QCOMPARE(t.hier().treeShape, 1);
    QCOMPARE(t.hier().outgroupText, std::string("1"));
    // Pondrevi offers no "Detailed output list".
    QVERIFY(!t.window->generalOptions().findChild<QCheckBox*>(QStringLiteral("Detailedoutput1")));
    // The menu items and the tool buttons for drawing from a file are separate actions, so both
    // sets are checked. They are on here because no input is open; drawFromFileOnlyWithoutInput
    // covers the other state.
    for (const char* name : {"Drawdendrogram1", "Drawminsptree1", "Drawadditivetree1", "Drawunrootedtree1",
                             "DendrogramButton1", "MinSpeedButton1", "AdditiveTreeButton1", "UnrootedTreeButton1"}) {
      QVERIFY2(t.action(name)->isEnabled(), name);
    }
    QCOMPARE(t.action("AdditiveTreeButton1")->toolTip(), QStringLiteral("Draw rooted additive tree from file"));
    QCOMPARE(t.action("Pardend")->text(), QStringLiteral("Partition &from dendrogram..."));
    // A filter string is a row of pairs, description|patterns, with the patterns of one pair
    // parted by semicolons. Order matters to the user, since the pairs are offered in it.
    QCOMPARE(t.window->profile().fullMatrixOpenFilter,
             std::string("KAL-VOR data or dis. files (*.dat,*.dta,*.dis)|*.DAT;*.DTA;*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"));
    QCOMPARE(t.window->profile().semimatrixSaveFilter,
             std::string("KAL-VOR dis. files (*.dis)|*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"));
  }

  // The file has no keys: a value is known by its line number alone. The comparison takes the
  // whole text, so a line added, dropped or moved fails, and so does a missing line end after the
  // last value.
  void settingsDefaultsWrittenAtExit() {
    t.start();
    QVERIFY(t.trigger("Exit1"));
    QCOMPARE(QString::fromLatin1(t.read(QStringLiteral("Pondrevi.Ini"))), kDefaultLines.join("\r\n") + "\r\n");
  }

  // Every line is read into its place and written back from it; the symbol font, which no command
  // edits, passes through.
  void settingsReadAndWrittenBack() {
    // Each of the 30 values differs from the one on the same line of kDefaultLines. A line that
    // was skipped at the start and written back as its default would therefore show at the final
    // comparison.
    const QStringList lines = {"0", "2", "3", "12632256", "255", "65280", "16711680", "8388608", "128", "Arial",
                               "Courier New", "Georgia", "12", "9", "8", "33023", "161", "Symbol", "14", "2", "5",
                               "80", "6", "3", "1", "4227072", "NB", "NI", "NBIUS", "NU"};
    t.write(QStringLiteral("Pondrevi.Ini"), (lines.join("\r\n") + "\r\n").toLatin1());
    t.start();
    const GraphicsSettings& g = t.state().graphics;
    // Spot checks that lines reach the right place and are not merely copied through: the tree
    // colour is the 8th line, the object label font the 12th, the symbol font the 18th and the
    // symbol size the 23rd.
    QCOMPARE(g.colour(ColourRole::Tree), 8388608);
    QCOMPARE(g.font(FontRole::ObjectLabel).name, std::string("Georgia"));
    QCOMPARE(g.font(FontRole::ObjectSymbol).name, std::string("Symbol"));
    QCOMPARE(g.symbol(SymbolRole::Objects).shape, 3);
    QCOMPARE(t.hier().symbolSizeText, std::string("6"));
    QVERIFY(t.trigger("Exit1"));
    QCOMPARE(QString::fromLatin1(t.read(QStringLiteral("Pondrevi.Ini"))), lines.join("\r\n") + "\r\n");
  }

  void exitWithoutSavingSettingsKeepsLastReport() {
    t.start();
    QVERIFY(t.openData());
    t.saveBoxes(false, false, false, false, false);
    t.analyze();
    // The marker is planted by hand after the run, so that its absence after "E&xit" proves the
    // deletion rather than that it was not there.
    t.write(QStringLiteral("SUCCES.KV$"), "");
    // With this box unticked, no Pondrevi.Ini may appear. The folder had none at the start, so its
    // mere absence is enough as proof.
    t.window->generalOptions().findChild<QCheckBox*>(QStringLiteral("GraphSet"))->setChecked(false);
    t.deleteTemporaryFiles(false);
    QVERIFY(t.trigger("Exit1"));
    QVERIFY(!QFile::exists(t.path(QStringLiteral("Pondrevi.Ini"))));
    QVERIFY(!QFile::exists(t.path(QStringLiteral("SUCCES.KV$"))));
    // The report of the run stays because "Delete temporary files" is off, while the success
    // marker goes regardless of that box.
    QVERIFY(QFile::exists(t.path(QStringLiteral("GOVIR.kv$"))));
  }

  // A data file named like the success marker is the user's: Exit deletes the marker, not it.
  void exitKeepsOpenDataNamedLikeWorkFile() {
    t.start();
    QVERIFY(t.openData(5, 12, QStringLiteral("SUCCES.KV$")));
    // The bytes are taken before "E&xit", so the last line checks that the file was neither
    // deleted nor emptied nor written anew.
    const QByteArray data = t.read(QStringLiteral("SUCCES.KV$"));
    QCOMPARE(t.state().input(), InputKind::RawData);
    QVERIFY(t.trigger("Exit1"));
    QCOMPARE(t.read(QStringLiteral("SUCCES.KV$")), data);
  }

  // Each method is tried with both kinds of input, so the warning is tied to the matrix and not to
  // the method alone.
  void centroidAndMedianWarnWithMatrix_data() {
    QTest::addColumn<bool>("matrix");
    QTest::addColumn<QString>("item");
    QTest::newRow("centroid, matrix") << true << "Centroid1";
    QTest::newRow("median, matrix") << true << "Median1";
    QTest::newRow("centroid, raw data") << false << "Centroid1";
    QTest::newRow("median, raw data") << false << "Median1";
  }
  void centroidAndMedianWarnWithMatrix() {
    QFETCH(bool, matrix);
    QFETCH(QString, item);
    t.start();
    QVERIFY(matrix ? t.openMatrix() : t.openData());
    // The answer has to be registered before the trigger, because the message comes up while the
    // trigger is still running.
    if (matrix) t.dialogs->expectMessage(kWarning);
    QVERIFY(t.trigger(item.toLatin1().constData()));
    // The warning does not stop the choice: with a matrix too, the item ends up ticked and the
    // method code is 4 for centroid and 6 for median.
    QVERIFY(t.action(item.toLatin1().constData())->isChecked());
    QCOMPARE(t.state().methodCode, item == "Centroid1" ? 4 : 6);
  }

  void globalOptimizationRefusesArbitraryTies() {
    t.start();
    QVERIFY(t.openData());
    QVERIFY(t.trigger("Globaloptimization1"));
    // Choosing the method already moves the ties from 0, the start value, to 1, without a message.
    // The message below belongs only to a user's click on the first button.
    QCOMPARE(t.ties()->itemIndex(), 1);
    QCOMPARE(t.hier().ties, 1);
    QVERIFY(t.ties()->isEnabled());
    t.dialogs->expectMessage(QStringLiteral("Arbitrary tie resolution cannot be selected for this method"));
    t.ties()->button(0)->click();
    // The refused click has switched the radio button before the form could object, so both the
    // group and the stored value are checked to be back at 1.
    QCOMPARE(t.ties()->itemIndex(), 1);
    QCOMPARE(t.hier().ties, 1);
    t.ties()->button(2)->click();
    QCOMPARE(t.hier().ties, 2);
  }

  void singleLinkShowsSingleLinkTies() {
    t.start();
    QVERIFY(t.openData());
    // A value other than the start value 0 is set first; otherwise the 0 expected after "Single
    // link" could simply be the untouched start value.
    t.ties()->button(2)->click();
    QCOMPARE(t.hier().ties, 2);
    QVERIFY(t.trigger("Singlelink1"));
    QVERIFY(!t.ties()->isEnabled());
    // Here the group and the state differ: the disabled group shows button 1 while hier().ties
    // holds 0. The tie rule must therefore be read from the state, not from the button that is
    // shown.
    QCOMPARE(t.ties()->itemIndex(), 1);
    QCOMPARE(t.hier().ties, 0);
    QCOMPARE(t.status(0), QStringLiteral("Single link"));
  }

  // The rows with false are the methods for which the user has no say in how ties are resolved;
  // the group is then greyed.
  void tiesGroupOffForMethodsWithTheirOwnRule_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("complete link") << "Completelink1" << true;
    QTest::newRow("ward") << "Incrementalsumofsquares1" << true;
    QTest::newRow("division") << "Divisionbymutualinformation1" << false;
    QTest::newRow("spanning tree") << "Minimumspanningtree1" << false;
    QTest::newRow("ordinal") << "Ordinalnonmetric1" << false;
    QTest::newRow("keflu") << "Minpooledentropyinnewcluster1" << true;
  }
  void tiesGroupOffForMethodsWithTheirOwnRule() {
    QFETCH(QString, item);
    QFETCH(bool, enabled);
    t.start();
    QVERIFY(t.openData());
    QVERIFY(t.trigger(item.toLatin1().constData()));
    QCOMPARE(t.ties()->isEnabled(), enabled);
  }

  void openingRawDataLeavesNeighbourJoining() {
    t.start();
    QVERIFY(t.openMatrix());
    QVERIFY(t.chooseNeighbourJoining(0));
    QCOMPARE(t.state().methodCode, 30);
    // The matrix is closed through its own menu item before the data are opened, so the method
    // must still be neighbour joining up to that point and change no later than the opening.
    QVERIFY(t.trigger("CloseDisMatrixfile1"));
    QVERIFY(t.openData());
    QCOMPARE(t.state().methodCode, 3);
    QVERIFY(t.action("GroupaverageUPGMA1")->isChecked());
    // Neighbour joining needs a matrix. With raw data its item must be both unticked and disabled,
    // or the user could choose it again straight away.
    QVERIFY(!t.action("Neighborjoining1")->isChecked());
    QVERIFY(!t.action("Neighborjoining1")->isEnabled());
    QCOMPARE(t.status(0), QStringLiteral("Group average (UPGMA)"));
    QCOMPARE(t.state().coefficientCode, 35);
  }

  // One row for each of the two groups of information methods, as both work on raw data and
  // neither can go on with a matrix.
  void openingMatrixLeavesInformationMethods_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("keflu") << "Minincrofmutualinformation1";
    QTest::newRow("dorpe") << "Divisionbypooledentropy1";
  }
  void openingMatrixLeavesInformationMethods() {
    QFETCH(QString, item);
    t.start();
    QVERIFY(t.openData());
    QVERIFY(t.trigger(item.toLatin1().constData()));
    // The method sits in a submenu, and the tick on the parent item shows where the current method
    // is. It has to go together with the method, as checked below.
    QVERIFY(t.action("Informationtheorymethods1")->isChecked());
    QVERIFY(t.trigger("CloseDatafile1"));
    QVERIFY(t.openMatrix());
    QCOMPARE(t.state().methodCode, 3);
    QVERIFY(!t.action("Informationtheorymethods1")->isChecked());
    QVERIFY(!t.action("Informationtheorymethods1")->isEnabled());
    QVERIFY(t.minClusterSize()->isHidden());
    // Code 0 means that no coefficient is computed, because the distances are read from the
    // matrix. The second status field says so in words.
    QCOMPARE(t.state().coefficientCode, 0);
    QCOMPARE(t.status(1), QStringLiteral("Distances from the input matrix"));
  }

  // Ordinal clustering of a matrix gives way to group average when raw data follow.
  void rawDataAfterMatrixLeavesOrdinalClustering() {
    t.start();
    QVERIFY(t.openMatrix());
    QVERIFY(t.trigger("Ordinalnonmetric1"));
    // Ordinal clustering selects coefficient 60 with raw data, as the next test shows, but with a
    // matrix the code stays 0. Opening raw data then has to bring back both a method and a
    // coefficient: 3 and 35.
    QCOMPARE(t.state().coefficientCode, 0);
    QVERIFY(t.trigger("CloseDisMatrixfile1"));
    QVERIFY(t.openData());
    QCOMPARE(t.state().methodCode, 3);
    QCOMPARE(t.state().coefficientCode, 35);
    QVERIFY(t.action("Euclideandistance1")->isChecked());
  }

  // The method drives the coefficient in both directions: 35 at the start, 60 once ordinal
  // clustering is chosen, and 35 again with complete link. The ticks, the enabled submenus and the
  // status text must follow at each step.
  void ordinalSelectsGoodmanKruskalAndOtherMethodsEuclidean() {
    t.start();
    QVERIFY(t.openData());
    QVERIFY(t.trigger("Ordinalnonmetric1"));
    QCOMPARE(t.state().coefficientCode, 60);
    QVERIFY(t.action("N7")->isChecked());
    QVERIFY(t.action("Forordinaldata1")->isChecked());
    QVERIFY(t.action("Forordinaldata1")->isEnabled());
    QVERIFY(!t.action("Forratioscaledata1")->isEnabled());
    QCOMPARE(t.status(1), QStringLiteral("Goodman-Kruskal"));
    QVERIFY(t.trigger("Completelink1"));
    QCOMPARE(t.state().coefficientCode, 35);
    QVERIFY(t.action("Euclideandistance1")->isChecked());
    QVERIFY(!t.action("N7")->isChecked());
    QVERIFY(!t.action("Forordinaldata1")->isEnabled());
    QCOMPARE(t.status(1), QStringLiteral("Euclidean distance"));
  }

  void drawFromFileOnlyWithoutInput() {
    t.start();
    QVERIFY(t.openData());
    for (const char* name : {"Drawdendrogram1", "Drawminsptree1", "Drawadditivetree1", "Drawunrootedtree1",
                             "DendrogramButton1", "MinSpeedButton1", "AdditiveTreeButton1", "UnrootedTreeButton1"}) {
      QVERIFY2(!t.action(name)->isEnabled(), name);
    }
    // Closing through the tool button must free the drawing commands again, which shows that they
    // follow the input and were not switched off for good.
    QVERIFY(t.trigger("CloseButton1"));
    for (const char* name : {"Drawdendrogram1", "Drawminsptree1", "Drawadditivetree1", "Drawunrootedtree1",
                             "DendrogramButton1", "MinSpeedButton1", "AdditiveTreeButton1", "UnrootedTreeButton1"}) {
      QVERIFY2(t.action(name)->isEnabled(), name);
    }
  }

  // The three flexible methods share one parameter; "Cancel" keeps it and the method is chosen.
  void flexibleParameterThroughThePrompt() {
    t.start();
    QVERIFY(t.openData());
    // Prompts are answered in the order they are registered, and std::nullopt stands for "Cancel".
    t.dialogs->expectPrompt(QStringLiteral("Parameter window"), QStringLiteral("-0.25"));
    QVERIFY(t.trigger("Betaflexible1"));
    QCOMPARE(t.dialogs->prompts().last().label, QStringLiteral("Enter beta (<1) in flexible sorting "));
    // The initial text is the current value with two decimals, padded to seven characters: three
    // blanks before 0.00, and two before -0.25 further down.
    QCOMPARE(t.dialogs->prompts().last().initial, QStringLiteral("   0.00"));
    QCOMPARE(t.hier().flexibleParameter, -0.25);
    QCOMPARE(t.status(0), QStringLiteral("Beta flexible with beta= -0.25"));
    t.dialogs->expectPrompt(QStringLiteral("Parameter window"), std::nullopt);
    QVERIFY(t.trigger("Lambdaflexible1"));
    QCOMPARE(t.dialogs->prompts().last().label, QStringLiteral("Enter lambda (<=0) in flexible sorting"));
    QCOMPARE(t.dialogs->prompts().last().initial, QStringLiteral("  -0.25"));
    QCOMPARE(t.state().methodCode, 9);
    QVERIFY(t.action("Morecombinatorialmethods1")->isChecked());
    QCOMPARE(t.hier().flexibleParameter, -0.25);
    // The cancelled prompt keeps the text accepted for beta, so the value reads "-0.25" as it was
    // typed and not "  -0.25" as the prompt offered it.
    QCOMPARE(t.status(0), QStringLiteral("Lambda flexible with lambda= -0.25"));
    // A text that is no number is refused and asked again.
    t.dialogs->expectPrompt(QStringLiteral("Parameter window"), QStringLiteral("half"))
        .expectMessage(QStringLiteral("\"half\" is not a valid number."))
        .expectPrompt(QStringLiteral("Parameter window"), QStringLiteral("0.5"));
    // One trigger runs through the whole chain: prompt, message, prompt. The status then shows the
    // typed "0.5", not a value formatted to two decimals.
    QVERIFY(t.trigger("FlexibleUPGMA1"));
    QCOMPARE(t.status(0), QStringLiteral("Flexible UPGMA with beta= 0.5"));
  }

  void flexibleCancelledFirstShowsTheValue() {
    t.start();
    QVERIFY(t.openData());
    t.dialogs->expectPrompt(QStringLiteral("Parameter window"), std::nullopt);
    QVERIFY(t.trigger("FlexibleUPGMA1"));
    // No text has been accepted yet, so the status falls back on the padded number: one blank
    // after the equals sign and three from "   0.00".
    QCOMPARE(t.status(0), QStringLiteral("Flexible UPGMA with beta=    0.00"));
  }

  // The dialog's buttons and the stored shape are numbered differently: button 0 gives treeShape
  // 0, button 1 gives 2 and button 2 gives 1. Code that stores or restores the choice must
  // translate between them.
  void neighbourJoiningDialog() {
    t.start();
    QVERIFY(t.openMatrix());
    auto* within = t.window->saveFilesDialog().box("WithintreeD");
    QVERIFY(t.chooseNeighbourJoining(0));
    QCOMPARE(t.hier().treeShape, 0);
    // The box for the within-tree distances is off for an unrooted tree and comes back as soon as
    // a rooted one is chosen.
    QVERIFY(!within->isEnabled());
    QCOMPARE(t.status(0), QStringLiteral("Neighbor joining, unrooted tree"));
    QVERIFY(!t.action("Ordinalnonmetric1")->isChecked());
    QVERIFY(t.chooseNeighbourJoining(1, QStringLiteral("4")));
    QCOMPARE(t.hier().treeShape, 2);
    QCOMPARE(t.hier().outgroupObject, 4);
    QVERIFY(within->isEnabled());
    QCOMPARE(t.status(0), QStringLiteral("Neighbor joining, outgroup rooting with object 4 as outgroup"));
    // A text that is no whole number keeps the object; the launch refuses it.
    QVERIFY(t.chooseNeighbourJoining(2, QStringLiteral("x")));
    QCOMPARE(t.hier().treeShape, 1);
    QCOMPARE(t.hier().outgroupObject, 4);
    QCOMPARE(t.status(0), QStringLiteral("Neighbor joining, midpoint rooting"));
  }

  void inputTypeDialogWritesItsStatus() {
    t.start();
    QVERIFY(t.openMatrix());
    RadioChoiceDialog& d = t.window->inputTypeDialog();
    QCOMPARE(d.windowTitle(), QStringLiteral("Type of input matrix"));
    // The dialog is not shown here: the click on the radio button alone writes the status, without
    // waiting for the dialog to be accepted.
    d.group().button(1)->click();
    QCOMPARE(t.status(1), QStringLiteral("Ranks from matrix"));
    d.group().button(0)->click();
    QCOMPARE(t.status(1), QStringLiteral("Dissimilarities from matrix"));
  }

  void divisionShowsMinimumClusterSize() {
    t.start();
    QVERIFY(t.openData());
    QVERIFY(t.trigger("Divisionbymutualinformation1"));
    QVERIFY(!t.minClusterSize()->isHidden());
    // Division by attributes uses no coefficient, so that menu goes off while the minimum cluster
    // size appears. Returning to group average must undo both.
    QVERIFY(!t.window->findChild<QMenu*>(QStringLiteral("Coefficient1"))->isEnabled());
    QCOMPARE(t.status(0), QStringLiteral("Division by attribute with highest sum of mutual info"));
    QVERIFY(t.trigger("GroupaverageUPGMA1"));
    QVERIFY(t.minClusterSize()->isHidden());
    QVERIFY(t.window->findChild<QMenu*>(QStringLiteral("Coefficient1"))->isEnabled());
  }

  void penroseCoefficients() {
    t.start();
    QVERIFY(t.openData());
    QVERIFY(t.trigger("Penroseshape1"));
    QCOMPARE(t.state().coefficientCode, 39);
    QVERIFY(t.action("Forratioscaledata1")->isChecked());
    QCOMPARE(t.status(1), QStringLiteral("Penrose shape"));
    // The Penrose coefficients leave no choice of standardization, so its menu is off while one of
    // them is selected.
    QVERIFY(!t.window->findChild<QMenu*>(QStringLiteral("Standardization1"))->isEnabled());
    QVERIFY(t.trigger("Penrosesize1"));
    QCOMPARE(t.state().coefficientCode, 38);
    QCOMPARE(t.status(1), QStringLiteral("Penrose size"));
  }

  // Each submenu is a set of exclusive items with one stored code: choosing an item must change
  // the code and take the tick from the former one. The codes need not follow the order of the
  // items; "Vertical1" is 0 and "Notused1" is 2.
  void treeSettingsSubmenus() {
    t.start();
    QVERIFY(t.trigger("Largegroupsright1"));
    QCOMPARE(t.hier().dendrogramShape, 2);
    QVERIFY(!t.action("Smallestidleft1")->isChecked());
    QVERIFY(t.trigger("Largegroupsleft1"));
    QCOMPARE(t.hier().dendrogramShape, 1);
    QVERIFY(t.trigger("Notused1"));
    QCOMPARE(t.hier().labelDirection, 2);
    QVERIFY(t.trigger("Vertical1"));
    QCOMPARE(t.hier().labelDirection, 0);
    QVERIFY(!t.action("Horizontal1")->isChecked());
    QVERIFY(t.trigger("Actualbranchlengths1"));
    QVERIFY(!t.hier().topologyShown);
    QVERIFY(!t.action("Topologyshown1")->isChecked());
    t.dialogs->expectColour(255);
    QVERIFY(t.trigger("Treecolor1"));
    QCOMPARE(t.state().graphics.colour(ColourRole::Tree), 255);
  }

  void treeSymbolDefinition() {
    t.start();
    t.dialogs->expectModal(QStringLiteral("TSymboldef"), [](QDialog& d) {
      d.findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->setText(QStringLiteral("7"));
      d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"))->button(8)->click();
      d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup2"))->button(1)->click();
      // The returned code stands for the button that closes the dialog, so the values set above
      // are taken over only because it is Accepted.
      return int(QDialog::Accepted);
    });
    QVERIFY(t.trigger("Symbolfont1"));
    QCOMPARE(t.window->treeSymbolDialog().windowTitle(), QStringLiteral("Tree symbol definition"));
    const SymbolSetting& s = t.state().graphics.symbol(SymbolRole::Objects);
    QCOMPARE(s.size, 7);
    QCOMPARE(s.shape, 8);
    QCOMPARE(s.fill, 1);
    // A size that is no whole number ends the change; nothing of it is stored.
    t.dialogs->expectModal(QStringLiteral("TSymboldef"), [](QDialog& d) {
      d.findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->setText(QStringLiteral("7.5"));
      // Shape 2 is a valid choice, made beside the faulty size. That the shape is still 8
      // afterwards shows that the change is taken as a whole or not at all.
      d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"))->button(2)->click();
      return int(QDialog::Accepted);
    });
    t.dialogs->expectMessage(QStringLiteral("\"7.5\" is not a valid whole number."));
    QVERIFY(t.trigger("Symbolfont1"));
    QCOMPARE(s.size, 7);
    QCOMPARE(s.shape, 8);
    QCOMPARE(t.hier().symbolSizeText, std::string("7"));
  }

  // The last run's report goes with a change of method, classification or input only while
  // "Delete temporary files" is ticked.
  void lastParameterFileKeptUnlessTemporary_data() {
    QTest::addColumn<bool>("deleteTemporary");
    QTest::newRow("ticked") << true;
    QTest::newRow("unticked") << false;
  }
  void lastParameterFileKeptUnlessTemporary() {
    QFETCH(bool, deleteTemporary);
    t.start();
    QVERIFY(t.openData());
    t.saveBoxes(false, false, false, false, false);
    t.deleteTemporaryFiles(deleteTemporary);
    const QString report = t.path(QStringLiteral("GOVIR.kv$"));
    // A failed QVERIFY or QCOMPARE returns from the lambda only; the failure is recorded, but the
    // test goes on with the lines after the call.
    const auto run = [&] {
      t.analyze();
      QVERIFY(QFile::exists(report));
      QCOMPARE(t.resultButtonsOn(), QStringList({"GraphButton1", "SummaryButton1"}));
    };
    run();
    QVERIFY(t.trigger("Completelink1"));
    QCOMPARE(QFile::exists(report), !deleteTemporary);
    // The result buttons go off whether or not the report stays on the disk: the last result no
    // longer fits the settings.
    QVERIFY(t.resultButtonsOn().isEmpty());
    // Each change is preceded by a fresh run, because the one before may have deleted the report
    // and has switched the buttons off.
    run();
    t.classification()->button(1)->click();
    QCOMPARE(QFile::exists(report), !deleteTemporary);
    QVERIFY(!t.state().objectsAsColumns);
    QVERIFY(t.resultButtonsOn().isEmpty());
    run();
    QVERIFY(t.trigger("CloseButton1"));
    QCOMPARE(QFile::exists(report), !deleteTemporary);
    QVERIFY(t.resultButtonsOn().isEmpty());
  }

  void mixedDataSwitchesClassificationOff() {
    t.start();
    QVERIFY(t.openData());
    // Objects are first put in rows, which sets objectsAsColumns to false. Only then does the true
    // expected after Gower's formula show that the form has reset it.
    t.classification()->button(1)->click();
    t.dialogs->expectModal(QStringLiteral("TMixed"), [](QDialog&) { return int(QDialog::Accepted); });
    QVERIFY(t.trigger("Gowerformula1"));
    QVERIFY(!t.classification()->isEnabled());
    QVERIFY(t.state().objectsAsColumns);
    QVERIFY(t.trigger("Completelink1"));
    // A change of method does not give the classification group back.
    QVERIFY(!t.classification()->isEnabled());
  }
};

// QTEST_MAIN supplies main() with the application object that widgets need. The .moc file must be
// included below it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(PondreviWindowTest)
#include "pondrevi_window_qtest.moc"
