// Pondrevi's "&Analyze" on the offscreen platform: the parameter files as the main form's state
// gives them, byte for byte against files written by hand from their layouts; the "Save files"
// questions each method asks; every cancel and refusal leaving the program folder, the tree to
// draw and the buttons as they were; start failures; stale letter-case variants; and the real
// GOVIR reading what Pondrevi writes.
#include <QProcess>

#include "pondrevi_harness.h"
#include "radio_choice_dialog.h"

using namespace kv::frontend;

namespace {

const QString kTreeTitle = QStringLiteral("Output file for tree data");
const QString kSequenceTitle = QStringLiteral("Output file for obj. sequence");
const QString kMatrixTitle = QStringLiteral("Output file for semimatrix");
const QString kWithinTitle = QStringLiteral("Output file for within-tree distances");
const QString kRanksTitle = QStringLiteral("Output file for ranked mtx");

}  // namespace

class PondreviLaunchTest : public QObject {
  Q_OBJECT
  PondreviHarness t;

  QString p(const char* name) const { return t.path(QString::fromLatin1(name)); }

 private slots:
  void init() {
    t.prepare();
    QVERIFY(t.dir->isValid());
    t.start();
  }
  void cleanup() {
    const QString left = t.finish();
    QVERIFY2(left.isEmpty(), qPrintable(left));
  }

  // Group average on raw data with the start settings and "Tree " unticked.
  void govirExample() {
    QVERIFY(t.openData(9, 12));
    QVERIFY(t.saveBoxes(false, false, false, false, false));
    t.write(QStringLiteral("SUCCES.KV$"), "");
    t.analyze();
    QCOMPARE(t.read(QStringLiteral("GOVIR.kv$")),
             t.lines({"         9        12  0", "3", "  35  0    0  0  0  0  0  2.0E+0000  0.0E+0000", p("data.dat"),
                      "dendrogram", "", "nothing", "  ", "0"}));
    QVERIFY(!QFile::exists(p("SUCCES.KV$")));
    QCOMPARE(t.calls(), QStringList{"engine GOVIR " + t.programDirectory()});
    QCOMPARE(QString::fromStdString(t.state().lastParameterFile), p("GOVIR.kv$"));
    QCOMPARE(t.resultButtonsOn(), QStringList({"GraphButton1", "SummaryButton1"}));
    QCOMPARE(t.hier().treeFile, std::string("dendrogram"));
    QVERIFY(!t.hier().additiveTree);
  }

  // The rows classified: 5, 12 and 1 on line 1 of every engine that reads raw data.
  void rowsClassified_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("file");
    QTest::newRow("govir") << "Completelink1" << "GOVIR.kv$";
    QTest::newRow("zurk") << "Minvarianceinnewclusters1" << "ZURK.kv$";
    QTest::newRow("keflu") << "Minincrofpooledentropy1" << "KEFLU.kv$";
    QTest::newRow("dorpe") << "Divisionbymutualinformation1" << "DORPE.kv$";
    QTest::newRow("telirab") << "Minimumspanningtree1" << "TELIRAB.kv$";
    QTest::newRow("sulvi") << "Ordinalnonmetric1" << "SULVI.kv$";
  }
  void rowsClassified() {
    QFETCH(QString, item);
    QFETCH(QString, file);
    QVERIFY(t.openData(5, 12));
    QVERIFY(t.trigger(item.toLatin1().constData()));
    t.classification()->button(1)->click();
    QVERIFY(t.saveBoxes(false, false, false, false, false));
    t.analyze();
    QVERIFY(t.read(file).startsWith("         5        12  1\r\n"));
    QCOMPARE(t.calls().size(), 1);
  }

  // Labels follow the classified dimension: rows classified, the row labels are the objects'.
  void labelsOfTheClassifiedDimension() {
    QVERIFY(t.openData(5, 12));
    QVERIFY(t.attachColumnLabels(12));
    QVERIFY(t.attachRowLabels(5));
    QVERIFY(t.trigger("Divisionbypooledentropy1"));
    t.minClusterSize()->setText(QStringLiteral("3"));
    t.classification()->button(1)->click();
    QVERIFY(t.saveBoxes(true, true, false, false, false));
    t.dialogs->expectSaveFile(kTreeTitle, p("split.den")).expectSaveFile(kSequenceTitle, p("order.dat"));
    t.analyze();
    QCOMPARE(t.read(QStringLiteral("DORPE.kv$")),
             t.lines({"         5        12  1", "         3  2  1  2  2  0", p("data.dat"), p("split.den"),
                      p("order.dat"), p("columns.lab"), p("rows.lab")}));
    QCOMPARE(t.hier().treeFile, p("split.den").toStdString());
    QCOMPARE(t.hier().sequenceFile, p("order.dat").toStdString());
  }

  // The beta of the flexible methods in the exponent form, and a Gower record.
  void betaAndGower() {
    QVERIFY(t.openData(9, 12));
    t.state().mixed = {2, 3, 1, 0, 2};
    t.dialogs->expectModal(QStringLiteral("TMixed"), [](QDialog&) { return int(QDialog::Rejected); });
    QVERIFY(t.trigger("Gowerformula1"));
    t.dialogs->expectPrompt(QStringLiteral("Parameter window"), QStringLiteral("-0.25"));
    QVERIFY(t.trigger("Betaflexible1"));
    QVERIFY(t.saveBoxes(false, false, false, false, false));
    t.analyze();
    QCOMPARE(t.read(QStringLiteral("GOVIR.kv$")),
             t.lines({"         9        12  0", "5", "  41  0    0  0  0  0  0  2.0E+0000 -2.5E-0001",
                      "    2    3    1    0  2", p("data.dat"), "dendrogram", "", "nothing", "  ", "0"}));
  }

  void daltosTies_data() {
    QTest::addColumn<int>("tiesItem");
    QTest::addColumn<QString>("line2");
    QTest::newRow("single link") << 1 << "  35         9        12  0    0  0  0  0  2.0E+0000   0  0";
    QTest::newRow("suboptimal fusion") << 2 << "  35         9        12  0    0  0  1  0  2.0E+0000   0  0";
  }
  void daltosTies() {
    QFETCH(int, tiesItem);
    QFETCH(QString, line2);
    QVERIFY(t.openData(9, 12));
    QVERIFY(t.trigger("Globaloptimization1"));
    if (tiesItem != 1) t.ties()->button(tiesItem)->click();
    QVERIFY(t.saveBoxes(false, false, false, false, false));
    t.analyze();
    QCOMPARE(t.read(QStringLiteral("DALTOS.kv$")),
             t.lines({" 0 ", line2, p("data.dat"), "dendrogram", "", "nothing", "  ", "0"}));
    QCOMPARE(t.calls(), QStringList{"engine DALTOS " + t.programDirectory()});
  }

  void sulviOnMatrix_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("line2");
    QTest::newRow("dissimilarities") << 0 << "   1  -60  0  0  0  0   -1";
    QTest::newRow("ranks") << 1 << "   2  -60  0  0  0  0   -1";
  }
  void sulviOnMatrix() {
    QFETCH(int, item);
    QFETCH(QString, line2);
    QVERIFY(t.openMatrix());
    QVERIFY(t.trigger("Ordinalnonmetric1"));
    // The ranks box is offered for ordinal clustering, but asks only with raw data.
    QVERIFY(t.saveBoxes(false, false, true, true, false));
    t.dialogs->expectModal(QStringLiteral("TForm5"), [item](QDialog& d) {
      static_cast<RadioChoiceDialog&>(d).group().button(item)->click();
      return int(QDialog::Accepted);
    });
    t.analyze();
    QCOMPARE(t.read(QStringLiteral("SULVI.kv$")),
             t.lines({"         0         6  0", line2, p("six.dis"), "dendrogram", "", "nothing", "  ", "", "0"}));
    QCOMPARE(t.hier().inputType, item + 1);
  }

  // Ordinal clustering of raw data: Kendall's tau, the matrix and the ranks saved. The ranked
  // matrix and sequence names are carried to the next launch.
  void sulviRawWithRanks() {
    QVERIFY(t.openData(5, 12));
    QVERIFY(t.trigger("Ordinalnonmetric1"));
    QVERIFY(t.trigger("Kendallstau1"));
    QVERIFY(t.saveBoxes(false, true, true, true, false));
    t.dialogs->expectSaveFile(kSequenceTitle, p("order.dat"))
        .expectSaveFile(kMatrixTitle, p("tau.dis"))
        .expectSaveFile(kRanksTitle, p("ranks.dis"));
    t.analyze();
    QCOMPARE(t.read(QStringLiteral("SULVI.kv$")),
             t.lines({"         5        12  0", "   0    1  1  2  0  0    1", p("data.dat"), "dendrogram", p("order.dat"),
                      "nothing", p("tau.dis"), p("ranks.dis"), "0"}));
    QVERIFY(t.saveBoxes(false, false, false, false, false));
    t.analyze();
    QCOMPARE(t.read(QStringLiteral("SULVI.kv$")),
             t.lines({"         5        12  0", "   0    1  0  0  0  0   -1", p("data.dat"), "dendrogram", p("order.dat"),
                      "nothing", "  ", p("ranks.dis"), "0"}));
  }

  // Neighbour joining: the tree question by the shape; no within-tree question for the unrooted
  // tree, no sequence question at all (its box is off for the tree methods).
  void neighbourJoiningQuestions_data() {
    QTest::addColumn<int>("shapeItem");
    QTest::addColumn<bool>("withinTree");
    QTest::addColumn<QString>("line1");
    QTest::newRow("unrooted") << 0 << false << "         6  0  1         5  0  0";
    QTest::newRow("outgroup") << 1 << true << "         6  2  1         5  2  0";
    QTest::newRow("midpoint") << 2 << true << "         6  1  1         5  2  0";
  }
  void neighbourJoiningQuestions() {
    QFETCH(int, shapeItem);
    QFETCH(bool, withinTree);
    QFETCH(QString, line1);
    QVERIFY(t.openMatrix());
    QVERIFY(t.attachColumnLabels(6));
    QVERIFY(t.chooseNeighbourJoining(shapeItem, QStringLiteral("5")));
    QVERIFY(t.saveBoxes(true, true, true, true, true));
    t.dialogs->expectSaveFile(kTreeTitle, p("tree.out"));
    if (withinTree) t.dialogs->expectSaveFile(kWithinTitle, p("TreDist.dis"));
    t.analyze();
    QCOMPARE(QString::fromStdString(t.dialogs->lastFilter()).section('|', 1, 1),
             withinTree ? QStringLiteral("*.DIS") : QStringLiteral("*.UTR"));
    QCOMPARE(t.read(QStringLiteral("TIRVEC.kv$")),
             t.lines({line1, p("six.dis"), p("tree.out"), withinTree ? p("TreDist.dis") : "  ", p("columns.lab")}));
    QVERIFY(t.hier().additiveTree);
  }

  void treeQuestionOffersTheMethodsFile_data() {
    QTest::addColumn<bool>("matrix");
    QTest::addColumn<int>("shapeItem");  // -1: not neighbour joining
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("filter");
    QTest::newRow("dendrogram") << false << -1 << "Completelink1" << "*.DEN";
    QTest::newRow("spanning tree") << false << -1 << "Minimumspanningtree1" << "*.MST";
    QTest::newRow("unrooted") << true << 0 << "" << "*.UTR";
    QTest::newRow("rooted") << true << 2 << "" << "*.ADT";
  }
  void treeQuestionOffersTheMethodsFile() {
    QFETCH(bool, matrix);
    QFETCH(int, shapeItem);
    QFETCH(QString, item);
    QFETCH(QString, filter);
    QVERIFY(matrix ? t.openMatrix() : t.openData());
    if (shapeItem >= 0) {
      QVERIFY(t.chooseNeighbourJoining(shapeItem));
    } else {
      QVERIFY(t.trigger(item.toLatin1().constData()));
    }
    // Cancelled at the tree question, the launch asks nothing more.
    QVERIFY(t.saveBoxes(true, true, false, false, false));
    t.dialogs->expectSaveFile(kTreeTitle, {});
    t.analyze();
    QCOMPARE(QString::fromStdString(t.dialogs->lastFilter()).section('|', 1, 1), filter);
    QVERIFY(t.calls().isEmpty());
  }

  // Every cancel and refusal ends the command before anything is written: the folder stays
  // byte-identical, and the tree "&Draw tree" draws, the names carried over and the buttons of the
  // last launch stay as they were.
  void cancelsAndRefusalsChangeNothing_data() {
    QTest::addColumn<QString>("scenario");
    QTest::newRow("tree") << "tree";
    QTest::newRow("sequence") << "sequence";
    QTest::newRow("semimatrix") << "semimatrix";
    QTest::newRow("ranks") << "ranks";
    QTest::newRow("within-tree") << "within";
    QTest::newRow("min. cluster size not a number") << "minsize";
    QTest::newRow("outgroup beyond the objects") << "outgroup";
    QTest::newRow("outgroup zero") << "outgroup0";
    QTest::newRow("outgroup not a number") << "outgroupText";
    QTest::newRow("name with a line break") << "linebreak";
  }
  void cancelsAndRefusalsChangeNothing() {
    QFETCH(QString, scenario);
    const bool matrix = scenario == "within" || scenario.startsWith("outgroup");
    QVERIFY(matrix ? t.openMatrix() : t.openData());
    // A launch that went ahead before, with its report and marker.
    QVERIFY(t.saveBoxes(true, false, false, false, false));
    t.dialogs->expectSaveFile(kTreeTitle, p("first.den"));
    t.analyze();
    QFile report(QString::fromStdString(t.state().lastParameterFile));
    QVERIFY(report.open(QIODevice::WriteOnly));
    report.write(" REPORT OF THE LAST RUN\r\n");
    report.close();
    t.write(QStringLiteral("SUCCES.KV$"), "");
    const std::string lastFile = t.state().lastParameterFile;
    // Choices made for the launch to refuse or cancel (a change of method turns the buttons off,
    // so they are turned on again as a finished run leaves them).
    if (scenario == "tree") {
      QVERIFY(t.saveBoxes(true, true, true, false, false));
      t.dialogs->expectSaveFile(kTreeTitle, {});
    } else if (scenario == "sequence") {
      QVERIFY(t.saveBoxes(true, true, true, false, false));
      t.dialogs->expectSaveFile(kTreeTitle, p("second.den")).expectSaveFile(kSequenceTitle, {});
    } else if (scenario == "semimatrix") {
      QVERIFY(t.saveBoxes(true, true, true, false, false));
      t.dialogs->expectSaveFile(kTreeTitle, p("second.den"))
          .expectSaveFile(kSequenceTitle, p("second.seq"))
          .expectSaveFile(kMatrixTitle, {});
    } else if (scenario == "ranks") {
      QVERIFY(t.trigger("Ordinalnonmetric1"));
      QVERIFY(t.saveBoxes(true, false, false, true, false));
      t.dialogs->expectSaveFile(kTreeTitle, p("second.den")).expectSaveFile(kRanksTitle, {});
    } else if (scenario == "within") {
      QVERIFY(t.chooseNeighbourJoining(2));
      QVERIFY(t.saveBoxes(true, false, false, false, true));
      t.dialogs->expectSaveFile(kTreeTitle, p("second.adt")).expectSaveFile(kWithinTitle, {});
    } else if (scenario == "minsize") {
      QVERIFY(t.trigger("Divisionbymutualinformation1"));
      t.minClusterSize()->setText(QStringLiteral("2.5"));
      t.dialogs->expectMessage(QStringLiteral("\"2.5\" is not a valid whole number."));
    } else if (scenario == "outgroup") {
      QVERIFY(t.chooseNeighbourJoining(1, QStringLiteral("7")));
      t.dialogs->expectMessage(QStringLiteral("The outgroup must be one of the objects 1 to 6."));
    } else if (scenario == "outgroup0") {
      QVERIFY(t.chooseNeighbourJoining(1, QStringLiteral("0")));
      t.dialogs->expectMessage(QStringLiteral("The outgroup must be one of the objects 1 to 6."));
    } else if (scenario == "outgroupText") {
      QVERIFY(t.chooseNeighbourJoining(1, QStringLiteral("4x")));
      t.dialogs->expectMessage(QStringLiteral("\"4x\" is not a valid whole number."));
    } else if (scenario == "linebreak") {
      QVERIFY(t.saveBoxes(true, false, false, false, false));
      t.dialogs->expectSaveFile(kTreeTitle, p("two\nlines.den"))
          .expectMessage(QStringLiteral("The file name \"%1\" holds a line break and cannot be passed to the program.")
                             .arg(p("twolines.den")));
    }
    t.state().lastParameterFile = lastFile;
    t.button("GraphButton1")->setEnabled(true);
    t.button("SummaryButton1")->setEnabled(true);
    const QMap<QString, QByteArray> before = t.snapshot();
    const HierarchicalState kept = t.hier();
    const int callsBefore = t.calls().size();
    t.analyze();
    QCOMPARE(t.snapshot(), before);
    QCOMPARE(t.calls().size(), callsBefore);
    QCOMPARE(t.hier().treeFile, kept.treeFile);
    QCOMPARE(t.hier().additiveTree, kept.additiveTree);
    QCOMPARE(t.hier().sequenceFile, kept.sequenceFile);
    QCOMPARE(t.hier().rankedMatrixFile, kept.rankedMatrixFile);
    QCOMPARE(t.state().lastParameterFile, lastFile);
    QCOMPARE(t.resultButtonsOn(), QStringList({"GraphButton1", "SummaryButton1"}));
  }

  void startFailureLeavesResultsOff() {
    QVERIFY(t.openData());
    QVERIFY(t.saveBoxes(false, false, false, false, false));
    t.runner->succeed = false;
    t.dialogs->expectMessage(QStringLiteral("Error occurred"));
    t.analyze();
    QVERIFY(t.resultButtonsOn().isEmpty());
    QVERIFY(QFile::exists(p("GOVIR.kv$")));
  }

  // The engine finds its file whatever the letter case: the other variants are removed, and so
  // is every variant of the marker.
  void staleLetterCaseVariantsRemoved() {
    QVERIFY(t.openData());
    QVERIFY(t.saveBoxes(false, false, false, false, false));
    t.write(QStringLiteral("govir.KV$"), "stale report");
    t.write(QStringLiteral("Govir.kv$"), "older report");
    t.write(QStringLiteral("SUCCES.KV$"), "");
    t.write(QStringLiteral("succes.kv$"), "");
    t.analyze();
    QStringList names = QDir(t.dir->path()).entryList(QDir::Files);
    names.sort();
    QCOMPARE(names, QStringList({"GOVIR.kv$", "data.dat"}));
  }

  // The real engine reads the file Pondrevi writes and ends with its marker and the files asked for.
  void govirReadsWhatPondreviWrites() {
    const QString engine = qEnvironmentVariable("KV_BIN_DIR") + QStringLiteral("/GOVIR");
    if (!QFile::exists(engine)) QSKIP("GOVIR is not built");
    QVERIFY(t.openData(9, 12));
    QVERIFY(t.attachRowLabels(9));
    t.classification()->button(1)->click();
    t.dialogs->expectPrompt(QStringLiteral("Parameter window"), QStringLiteral("-0.25"));
    QVERIFY(t.trigger("Betaflexible1"));
    QVERIFY(t.saveBoxes(true, true, true, false, false));
    t.dialogs->expectSaveFile(kTreeTitle, p("rows.den"))
        .expectSaveFile(kSequenceTitle, p("rows.seq"))
        .expectSaveFile(kMatrixTitle, p("rows.dis"));
    t.analyze();
    QProcess run;
    run.setWorkingDirectory(t.dir->path());
    run.start(engine, {});
    QVERIFY(run.waitForFinished(60000));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardOutput().constData());
    QVERIFY(QFile::exists(p("SUCCES.KV$")));
    for (const char* name : {"rows.den", "rows.seq", "rows.dis"}) QVERIFY2(QFile::exists(p(name)), name);
    QVERIFY(t.read(QStringLiteral("GOVIR.kv$")).contains("BETA-FLEXIBLE"));
  }
};

QTEST_MAIN(PondreviLaunchTest)
#include "pondrevi_launch_qtest.moc"
