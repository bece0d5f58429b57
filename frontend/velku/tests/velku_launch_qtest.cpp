// Velku's "&Analyze" on the offscreen platform: the parameter file of each engine and the grouped
// data file byte for byte against files written by hand from their layouts, the "Save files"
// dialog, the cancel and refusal points (each leaves the program folder and the buttons as they
// were), start failures, stale letter-case variants, and the real WENDULOT reading what Velku
// writes.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "general_options_dialog.h"
#include "radio_group_box.h"
#include "save_files_dialog.h"
#include "scripted_dialogs.h"
#include "window_fixture.h"
#include "velku_window.h"
#include "menu_mnemonic_checks.h"

using namespace kv::frontend;

namespace {

// These titles and the prompt text are handed to the scripted dialogs as what the launch must ask
// with, so a changed caption in the window has to be matched here.
const QString kObjectTitle = QStringLiteral("Output file for object coordinates");
const QString kVariableTitle = QStringLiteral("Output file for variable coordinates");
const QString kMatrixTitle = QStringLiteral("Output file for semimatrix");
const QString kPartitionTitle = QStringLiteral("Open file for group memberships");
const QString kLeftPrompt = QStringLiteral("Run parameter window");

// A raw data file of rows x columns values that are not whole numbers, under the counts line.
QByteArray dataText(const QByteArray& title, const QByteArray& counts, int rows, int columns) {
  // Nothing ties the counts text to rows and columns; callers pass both, and some add group counts
  // or set sizes after the first two numbers. Values rise by 0.5 from 0.25 along the rows: with 3
  // columns the first row is 0.25 0.75 1.25 and the second starts at 1.75, so each ends in .25 or
  // .75.
  QByteArray text = title + "\r\n" + counts + "\r\n";
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) text += QByteArray::number((i * columns + j) * 0.5 + 0.25) + ' ';
    text += "\r\n";
  }
  return text;
}

// A label file is its count on the first line, then one label a line numbered from 1: labelText(3)
// gives "3", "Label 1", "Label 2", "Label 3".
QByteArray labelText(int count) {
  QByteArray text = QByteArray::number(count) + "\r\n";
  for (int k = 1; k <= count; ++k) text += "Label " + QByteArray::number(k) + "\r\n";
  return text;
}

// Joins the expected records of a parameter file. The last record gets its CR LF as well, so the
// comparison also checks how the file ends, and an empty string stands for a bare line end, which
// redundancyWithoutLabels relies on.
QByteArray lines(const QStringList& records) {
  QByteArray text;
  for (const QString& r : records) text += r.toUtf8() + "\r\n";
  return text;
}

// Builds the player for a modal dialog: it clicks one choice and accepts. The index is captured by
// value because the player runs later, inside trigger() or analyze(). If the group or the button
// is missing it rejects the dialog instead of dereferencing null. click() is used so that the
// clicked signal is emitted, as for a user.
std::function<int(QDialog&)> choose(int index) {
  return [=](QDialog& d) {
    auto* box = d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"));
    if (!box || !box->button(index)) return int(QDialog::Rejected);
    box->button(index)->click();
    return int(QDialog::Accepted);
  };
}

}  // namespace

// QObject has to stay the first base, as moc requires. QtTest runs the private slots as tests and
// calls init() and cleanup() around each of them, and around each data row; the helpers are plain
// public methods so that they are not taken for tests. A test scripts the dialogs with expect...
// calls, then triggers a menu item or analyze(), which consumes them.
class VelkuLaunchTest : public QObject, public WindowFixture<VelkuWindow> {
  Q_OBJECT

 public:
  // The axes edit is both input and output of a launch: an engine that takes fewer axes has the
  // text lowered, for example from 6 to 5 in qorvel().
  QLineEdit* axes() const { return window_->findChild<QLineEdit*>(QStringLiteral("Noofaxes1")); }

  // The file is written and the answer scripted before the menu item is triggered, because the
  // dialog runs inside trigger(). A name with a folder in it needs that folder made first, as
  // saveDialogsStartBesideTheData() does.
  void openData(const QByteArray& text, const QString& name = QStringLiteral("data.dat")) {
    write(name, text);
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(name));
    trigger("Open1");
  }
  // 10 variables (rows) at 3 sites (columns).
  void openTenByThree() { openData(dataText("Ten by three", "10 3", 10, 3)); }
  void openMatrix() {
    // A lower triangle with its zero diagonal: row 1 is "0", row 2 "1 0", row 3 "2 3 0", under a
    // title line and the number of sites.
    write(QStringLiteral("three.dis"), "three sites\r\n3\r\n0\r\n1 0\r\n2 3 0\r\n");
    dialogs_->expectOpenFile(QStringLiteral("Open file for input semimatrix"), path(QStringLiteral("three.dis")));
    trigger("OpenMatrix1");
  }
  // Callers open the data first and pass the number of its columns, 3 for the ten by three file.
  // Whether these labels name objects or variables depends on objectsAsRows().
  void attachColumnLabels(int count) {
    write(QStringLiteral("columns.lab"), labelText(count));
    dialogs_->expectOpenFile(QStringLiteral("Label file for columns"), path(QStringLiteral("columns.lab")));
    trigger("OpenLabelfile1");
  }
  // The count follows the data's rows here, 10 for the ten by three file.
  void attachRowLabels(int count) {
    write(QStringLiteral("rows.lab"), labelText(count));
    dialogs_->expectOpenFile(QStringLiteral("Open labelfile for rows"), path(QStringLiteral("rows.lab")));
    trigger("OpenLabelfileforrows1");
  }
  // The method item, with the option dialog it shows played by play (its first choice kept
  // when none is given).
  void chooseMethod(const char* name, std::function<int(QDialog&)> play = nullptr) {
    // A modal is scripted just for the three items that show one. For the others play is dropped,
    // which lets haskorin() pass a choice for each of its rows; an expectation for a dialog that
    // never opens would be left unplayed.
    const QString n = QString::fromLatin1(name);
    if (n == "Centered1" || n == "Standardized1") dialogs_->expectModal("TPCAoptions", play);
    if (n == "YUBE") dialogs_->expectModal("TYUBEForm", play);
    trigger(name);
  }
  // Ticks of "Save files", set through "&Save output files..".
  void saveBoxes(bool objects, bool variables, bool matrix) {
    // The three boxes are set whatever the method offers, since setChecked() also works on a
    // disabled box. Tests use this to tick a box the method does not offer and check that no file
    // name is asked for it.
    dialogs_->expectModal("TSaveFilesDialog1", [=](QDialog& d) {
      const std::pair<const char*, bool> ticks[] = {{"ObjectBox1", objects}, {"VariableBox1", variables},
                                                    {"DissBox1", matrix}};
      for (const auto& [name, ticked] : ticks) d.findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(ticked);
      return int(QDialog::Accepted);
    });
    trigger("SaveFiles1");
  }
  void objectsAsRows() {
    // Without this call the columns are the objects. It also changes what may be saved: HASKORIN's
    // matrix name is asked for in haskorinLabelsAndSavedScores(), where objects are rows, while
    // saveFileBoxes() finds that box off with objects as columns.
    window_->findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"))->button(1)->click();
  }
  // Flattens each recorded start to one string, such as "engine WENDULOT" followed by the program
  // folder, so that the kind of start, the name, the folder and the number of starts are checked
  // in one comparison.
  QStringList calls() const {
    QStringList c;
    for (const auto& call : runner_->calls) {
      c << QString::fromStdString(call.what + " " + call.name + " " + call.directory);
    }
    return c;
  }
  QString programDirectory() const { return QString::fromStdString(window_->state().programDirectory); }
  // Every file of the program folder with its contents.
  QMap<QString, QByteArray> snapshot() const {
    // Hidden files are listed too, so a stray temporary file would show up as a difference.
    // Folders are not listed or entered, which the last scenario needs: it puts a folder where the
    // parameter file would go.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden)) files.insert(name, read(name));
    return files;
  }
  // Enabled state and caption of the result buttons and "&Analyze", and the axes edit.
  QStringList buttons() const {
    // Captions are part of the picture because a launch renames buttons, for example to "&Triplot"
    // or "Shepard &diagram", and the axes text is added because a launch may lower it.
    QStringList b;
    for (const char* name : {"GoButton1", "GraphButton1", "Varscatter1", "BiplotScatter1", "SummaryButton1",
                             "ScreeButton1"}) {
      b << QStringLiteral("%1 %2 %3").arg(name, button(name)->isEnabled() ? "on" : "off", button(name)->text());
    }
    return b << axes()->text();
  }
  // The names come back in the fixed order of this list, so expected lists must keep that order.
  // "&Analyze" is left out.
  QStringList resultButtonsOn() const {
    QStringList on;
    for (const char* name : {"GraphButton1", "Varscatter1", "BiplotScatter1", "SummaryButton1", "ScreeButton1"}) {
      if (button(name)->isEnabled()) on << name;
    }
    return on;
  }
  // What the engine leaves after a run: its report over the parameter file, and the marker.
  void finishRun() {
    // WriteOnly truncates, so the report replaces the parameters under the same name. A later
    // launch that rewrote the parameter file or removed the marker would then differ from the
    // snapshot. QVERIFY here leaves just this helper, not the calling test.
    QFile report(QString::fromStdString(state().lastParameterFile));
    QVERIFY(report.open(QIODevice::WriteOnly));
    report.write(" REPORT OF THE LAST RUN\r\n");
    write(QStringLiteral("SUCCES.KV$"), "");
  }

 private slots:
  void init() {
    start();
    // A fixed random number makes QORVEL's first line repeatable: 0.5 is written at its end as
    // 5.00000000000E-0001.
    window_->setRandomRealSource([] { return 0.5; });
  }

  void cleanup() { finish(); }

  // The result files' dialogs start in the folder the data came from, not the program's.
  void saveDialogsStartBesideTheData() {
    // The data goes into a subfolder so that its folder differs from the program's; otherwise the
    // check could not tell the two apart.
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("field")));
    openData(dataText("Ten by three", "10 3", 10, 3), QStringLiteral("field/data.dat"));
    saveBoxes(true, false, true);
    // The empty name cancels the launch at the object scores. The matrix box is ticked too, but
    // its dialog is never reached, so one folder is recorded.
    dialogs_->expectSaveFile(kObjectTitle, QString());
    analyze();
    QCOMPARE(dialogs_->saveFolders(), QStringList{QFileInfo(path(QStringLiteral("field"))).absoluteFilePath()});
  }

  // Principal coordinates, Euclidean distance, 10 objects as the columns of a 5 x 10 data file,
  // no labels, no saved files, 2 axes, no transformation.
  void wendulotExample() {
    openData(dataText("Five by ten", "5 10", 5, 10));
    // The variable box is ticked although this method has no variable scores to offer; the launch
    // must neither ask for a name nor mention them in the file.
    saveBoxes(false, true, false);
    // A marker left by an earlier run must be gone after the launch, or it would pass for the
    // success of the new one.
    write(QStringLiteral("SUCCES.KV$"), "");
    analyze();
    // The counts are written as rows then columns, 5 and 10, followed by 0 for objects as columns;
    // wendulotMixedData() has 1 there. "objscores" stands where no object file is named, and the
    // two "nothing" records stand for the label file and the matrix.
    QCOMPARE(read(QStringLiteral("WENDULOT.kv$")),
             lines({"  35", "         5        10  0    0  0  0     2  2.0E+0000    0  0", path("data.dat"),
                    "objscores", "nothing", "nothing", "0"}));
    QVERIFY(!QFile::exists(path(QStringLiteral("SUCCES.KV$"))));
    QCOMPARE(calls(), QStringList{"engine WENDULOT " + programDirectory()});
    QCOMPARE(resultButtonsOn(), QStringList({"GraphButton1", "SummaryButton1", "ScreeButton1"}));
    QCOMPARE(QString::fromStdString(state().lastParameterFile), path(QStringLiteral("WENDULOT.kv$")));
    // With no label file for the objects objectLabelling is 1; with one it is 0, as
    // wendulotMixedData() checks.
    QCOMPARE(state().objectLabelling, 1);
  }

  // Gower's coefficient with its mixed-data line, a logarithm of base 2.718 (which E(10) would
  // cut to 2.7), objects as rows with their labels, saved scores and matrix, detailed output.
  void wendulotMixedData() {
    openTenByThree();
    // Both label files are attached, but with objects as rows the file may name rows.lab alone;
    // columns.lab must not appear in it.
    attachColumnLabels(3);
    attachRowLabels(10);
    objectsAsRows();
    state().coefficientCode = 41;
    // These five numbers become the extra record after the first line, "    4    3    2    1  2".
    // The files for the other coefficients tested here have no such record.
    state().mixed = {4, 3, 2, 1, 2};
    state().standardizationCode = 3;
    state().standardizationConstant = 2.718;
    window_->generalOptions().findChild<QCheckBox*>(QStringLiteral("Detailedoutput1"))->setChecked(true);
    saveBoxes(true, true, true);
    dialogs_->expectSaveFile(kObjectTitle, path("gower.ord")).expectSaveFile(kMatrixTitle, path("gower.dis"));
    analyze();
    QCOMPARE(read(QStringLiteral("WENDULOT.kv$")),
             lines({"  41", "        10         3  1    3  2  2     2  2.718E+0000    2  1", "    4    3    2    1  2",
                    path("data.dat"), path("gower.ord"), path("rows.lab"), path("gower.dis"), "0"}));
    QCOMPARE(state().objectLabelling, 0);
  }

  // A semimatrix: code 0, its path in place of the data file; the matrix box is not consulted.
  void wendulotSemimatrix() {
    openMatrix();
    // All three boxes are ticked, yet just the object scores are asked for. In the file the row
    // count is 0 and the column count is the matrix's 3.
    saveBoxes(true, true, true);
    dialogs_->expectSaveFile(kObjectTitle, path("three.ord"));
    analyze();
    QCOMPARE(read(QStringLiteral("WENDULOT.kv$")),
             lines({"   0", "         0         3  0    0  0  0     2  2.0E+0000    2  0", path("three.dis"),
                    path("three.ord"), "nothing", "nothing", "0"}));
  }

  // QtTest pairs this with haskorin() by name. The values of a row must follow the order of the
  // columns. The trailing space of line1 belongs to the layout and must stay.
  void haskorin_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("biplotChoice");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<QString>("biplotCaption");
    QTest::addColumn<bool>("jointPlot");
    QTest::newRow("PCA non-centred") << "Noncentered1" << 0 << "        10         3  1  0    3 "
                                     << "   1  0  0  0  0  0  0" << "&Biplot" << false;
    // The biplot choice shows in the second line: choice 1 puts a 2 in its fifth place, choice 2 a
    // 1 in its sixth, and choice 0 leaves both at 0.
    QTest::newRow("PCA centred, Euclidean biplot") << "Centered1" << 1 << "        10         3  2  0    3 "
                                                   << "   1  0  0  0  2  0  0" << "&Biplot" << false;
    QTest::newRow("PCA standardized, Mahalanobis biplot") << "Standardized1" << 2 << "        10         3  3  0    3 "
                                                          << "   1  0  0  0  0  1  0" << "&Biplot" << false;
    // The three correspondence analyses share the method number 4 in line1 and differ in the first
    // number of line2: 0 for Rowbary, 1 for Symmetric, 2 for Colbary.
    QTest::newRow("CA objects at centroid") << "Rowbary" << 0 << "        10         3  4  0    3 "
                                            << "   0  0  0  0  0  0  0" << "&Joint plot" << true;
    QTest::newRow("CA symmetric") << "Symmetric" << 0 << "        10         3  4  0    3 "
                                  << "   1  0  0  0  0  0  0" << "&Joint plot" << true;
    QTest::newRow("CA variables at centroid") << "Colbary" << 0 << "        10         3  4  0    3 "
                                              << "   2  0  0  0  0  0  0" << "&Joint plot" << true;
  }

  void haskorin() {
    QFETCH(QString, item);
    QFETCH(int, biplotChoice);
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    QFETCH(QString, biplotCaption);
    QFETCH(bool, jointPlot);
    openTenByThree();
    // The temporary byte array lives until the end of this statement, and chooseMethod() copies
    // the name into a QString at once, so the pointer stays valid long enough.
    chooseMethod(item.toLatin1().constData(), choose(biplotChoice));
    saveBoxes(false, false, false);
    // Three axes are accepted here without a message or a change: line1 ends in 3.
    axes()->setText(QStringLiteral("3"));
    analyze();
    QCOMPARE(read(QStringLiteral("HASKORIN.kv$")),
             lines({line1, line2, path("data.dat"), "objscores", "varscores", "nothing", "nothing", "nothing", "0"}));
    QCOMPARE(calls(), QStringList{"engine HASKORIN " + programDirectory()});
    QCOMPARE(resultButtonsOn(),
             QStringList({"GraphButton1", "Varscatter1", "BiplotScatter1", "SummaryButton1", "ScreeButton1"}));
    QCOMPARE(button("BiplotScatter1")->text(), biplotCaption);
    QCOMPARE(state().jointPlot, jointPlot);
  }

  // Objects as rows: the row labels name the objects, the column labels the variables.
  void haskorinLabelsAndSavedScores() {
    openTenByThree();
    attachColumnLabels(3);
    attachRowLabels(10);
    chooseMethod("Noncentered1");
    objectsAsRows();
    saveBoxes(true, true, true);
    // The chain follows the order of the questions in a launch: object scores, variable scores,
    // matrix.
    dialogs_->expectSaveFile(kObjectTitle, path("pca.ord"))
        .expectSaveFile(kVariableTitle, path("pcavar.ord"))
        .expectSaveFile(kMatrixTitle, path("pca.dis"));
    analyze();
    // The variables' labels (columns.lab) come before the objects' (rows.lab). The label files
    // also show in the second line: its second and third numbers are 2 and 1 here and 0 and 0 in
    // the next test, which attaches none.
    QCOMPARE(read(QStringLiteral("HASKORIN.kv$")),
             lines({"        10         3  1  2    2 ", "   1  2  1  0  0  0  1", path("data.dat"), path("pca.ord"),
                    path("pcavar.ord"), path("columns.lab"), path("rows.lab"), path("pca.dis"), "0"}));
    QCOMPARE(state().objectLabelling, 0);
    QCOMPARE(state().variableLabelling, 0);
  }

  // A result file's name typed without an extension gets its kind's (the preset name's); one
  // typed with its own keeps it.
  void resultNamesGetTheirKindsExtension() {
    openTenByThree();
    chooseMethod("Noncentered1");
    objectsAsRows();
    saveBoxes(true, true, true);
    // The same bare name is given for the scores and the matrix on purpose: it must turn into
    // pca.ord and pca.dis, two different files, while pcavar.txt stays as typed.
    dialogs_->expectSaveFile(kObjectTitle, path("pca"))
        .expectSaveFile(kVariableTitle, path("pcavar.txt"))
        .expectSaveFile(kMatrixTitle, path("pca"));
    analyze();
    QCOMPARE(read(QStringLiteral("HASKORIN.kv$")),
             lines({"        10         3  1  2    2 ", "   1  0  0  0  0  0  1", path("data.dat"), path("pca.ord"),
                    path("pcavar.txt"), "nothing", "nothing", path("pca.dis"), "0"}));
  }

  // The first line of QORVEL's file holds the counts as columns then rows, 3 before 10, the
  // reverse of WENDULOT's and HASKORIN's. Each row sets the state directly and gives the line and
  // the axes text expected after the launch.
  void qorvel_data() {
    QTest::addColumn<int>("coefficient");
    QTest::addColumn<int>("standardization");
    QTest::addColumn<double>("constant");
    QTest::addColumn<QString>("axesText");
    QTest::addColumn<bool>("startFromFile");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("axesAfter");
    const QString random = QStringLiteral(" 5.00000000000E-0001");
    // Two changes in one row: coefficient 61 is written as 45, while 50 and 35 below pass
    // unchanged, and the 6 dimensions are cut to 5 both in the line and in the edit, after a
    // message.
    QTest::newRow("Kendall's tau, 6 dimensions")
        << 61 << 0 << 2.0 << "6" << false << "         3        10  45   0  0  0  5  0 2.0E+0000  0" + random << "5";
    QTest::newRow("generalized distance kept")
        << 50 << 0 << 2.0 << "2" << false << "         3        10  50   0  0  0  2  0 2.0E+0000  0" + random << "2";
    // The sign and the decimals of the constant must survive: -0.25 is written as -2.5E-0001, in
    // the place where the other rows have 2.0E+0000.
    QTest::newRow("negative Clymo constant")
        << 35 << 4 << -0.25 << "3" << false << "         3        10  35   4  0  0  3  0 -2.5E-0001  0" + random << "3";
    // The number after the dimensions turns from 0 to 1 when a starting ordination is read, and
    // qorvel() expects its path in place of "nothing" in the fourth record.
    QTest::newRow("starting ordination")
        << 35 << 0 << 2.0 << "2" << true << "         3        10  35   0  0  0  2  1 2.0E+0000  0" + random << "2";
  }

  void qorvel() {
    QFETCH(int, coefficient);
    QFETCH(int, standardization);
    QFETCH(double, constant);
    QFETCH(QString, axesText);
    QFETCH(bool, startFromFile);
    QFETCH(QString, line1);
    QFETCH(QString, axesAfter);
    openTenByThree();
    chooseMethod("Nonmetric");
    state().coefficientCode = coefficient;
    state().standardizationCode = standardization;
    state().standardizationConstant = constant;
    saveBoxes(false, false, false);
    axes()->setText(axesText);
    // The question about the start is asked in each row; choice 1 brings up the file dialog,
    // choice 0 does not. The message about 5 dimensions belongs to the row with 6.
    dialogs_->expectModal("TForm5", choose(startFromFile ? 1 : 0));
    if (startFromFile) dialogs_->expectOpenFile(QStringLiteral("Input starting ordination"), path("start.ord"));
    if (axesText == "6") dialogs_->expectMessage(QStringLiteral("The no. of starting dimensions cannot exceed 5"));
    analyze();
    const QString start = startFromFile ? path("start.ord") : QStringLiteral("nothing");
    QCOMPARE(read(QStringLiteral("QORVEL.kv$")),
             lines({line1, path("data.dat"), "objscores", start, "nothing", "nothing", "0"}));
    QCOMPARE(axes()->text(), axesAfter);
    QCOMPARE(button("ScreeButton1")->text(), QStringLiteral("Shepard &diagram"));
    QVERIFY(state().regressionLineOffered);
    // The changed scree caption brings a new mnemonic letter, so the button letters are compared
    // with those of the menus here, after the launch. A clash is listed in the failure message.
    const QStringList taken = testing::buttonLettersTakenByMenus(*window_);
    QVERIFY2(taken.isEmpty(), qPrintable(taken.join('\n')));
  }

  // A canonical correlation data file whose counts line holds 20 10 4 6: no question.
  void pelduarCountsInFile() {
    // The 4 and 6 add up to the 10 columns, so the launch can take both set sizes from the file.
    openData(dataText("Twenty sites", "20 10 4 6", 20, 10));
    attachColumnLabels(10);
    chooseMethod("PELDUAR");
    saveBoxes(false, false, false);
    axes()->setText(QStringLiteral("3"));
    analyze();
    // The "nothing" records end this file; PELDUAR's has no closing "0" record as WENDULOT's,
    // HASKORIN's and QORVEL's do.
    QCOMPARE(read(QStringLiteral("PELDUAR.kv$")),
             lines({"        20         4         6  0  1  0", path("data.dat"), "objscores", "varscores",
                    path("columns.lab"), "nothing", "nothing"}));
    // The 3 axes typed above are lowered to 2 with no message, unlike QORVEL's cut, which
    // announces itself.
    QCOMPARE(axes()->text(), QStringLiteral("2"));
    QVERIFY(state().twoSets);
    QCOMPARE(resultButtonsOn(), QStringList({"GraphButton1", "Varscatter1", "SummaryButton1", "ScreeButton1"}));
  }

  // Only 20 10 on the counts line: the left count is asked for, until it leaves both sets a
  // variable, and the transformation constant keeps its value.
  void pelduarThroughThePrompt() {
    openData(dataText("Twenty sites", "20 10", 20, 10));
    chooseMethod("PELDUAR");
    saveBoxes(false, false, false);
    // With 10 variables the left count may run from 1 to 9. The answer 10 would leave the right
    // set empty, so it is refused and asked again; 3 is then taken and the right set gets 10 - 3 =
    // 7.
    dialogs_->expectPrompt(kLeftPrompt, QStringLiteral("10"))
        .expectMessage(QStringLiteral("The number of left set variables must be from 1 to 9."))
        .expectPrompt(kLeftPrompt, QStringLiteral("3"));
    analyze();
    QCOMPARE(read(QStringLiteral("PELDUAR.kv$")),
             lines({"        20         3         7  0  0  0", path("data.dat"), "objscores", "varscores", "nothing",
                    "nothing", "nothing"}));
    QCOMPARE(dialogs_->prompts().size(), 2);
    // The first prompt starts empty, with no count suggested.
    QCOMPARE(dialogs_->prompts()[0].label, QStringLiteral("Enter no. of left set vars"));
    QCOMPARE(dialogs_->prompts()[0].initial, QString());
    QCOMPARE(state().standardizationConstant, 2.0);
    QCOMPARE(state().leftCount, 3);
    QCOMPARE(state().rightCount, 7);
  }

  // Redundancy analysis without label files: two empty lines where they stand; the outside
  // program is started by name.
  void redundancyWithoutLabels() {
    openData(dataText("Twenty sites", "20 10 4 6", 20, 10));
    chooseMethod("RDA");
    saveBoxes(false, false, true);
    dialogs_->expectSaveFile(kMatrixTitle, path("rda.dis"));
    analyze();
    // The two empty strings become bare line ends where the label files would be named; "nothing",
    // which the engines' files use, must not appear. The call below is recorded as "program", not
    // "engine".
    QCOMPARE(read(QStringLiteral("QUM.kv$")), lines({"        20         4         6  2  0  0  2", path("data.dat"),
                                                     "objscores", "varscores", "", "", path("rda.dis")}));
    QCOMPARE(calls(), QStringList{"program QUM " + programDirectory()});
    QCOMPARE(button("BiplotScatter1")->text(), QStringLiteral("&Triplot"));
    QVERIFY(state().triplot);
  }

  // The choice of index 3 in the option form, with both label files. The variable scores are the
  // one file to be named, so "objscores" stays in its place, and the label files follow as columns
  // then rows. The set sizes 4 and 6 come from the counts line, so no prompt is scripted.
  void yube() {
    openData(dataText("Twenty sites", "20 10 4 6", 20, 10));
    attachColumnLabels(10);
    attachRowLabels(20);
    chooseMethod("YUBE", choose(3));
    saveBoxes(false, true, false);
    dialogs_->expectSaveFile(kVariableTitle, path("species.ord"));
    axes()->setText(QStringLiteral("3"));
    analyze();
    QCOMPARE(read(QStringLiteral("YUBE.kv$")),
             lines({"        20         4         6  3  1  2  3", path("data.dat"), "objscores", path("species.ord"),
                    path("columns.lab"), path("rows.lab"), "0"}));
    QCOMPARE(calls(), QStringList{"engine YUBE " + programDirectory()});
    QCOMPARE(button("BiplotScatter1")->text(), QStringLiteral("&Triplot"));
  }

  // A data file whose counts line carries 3 groups of 10: the file itself is passed.
  void bisteloGroupsInFile() {
    // 30 objects, 4 variables, then 3 groups whose sizes 10 + 10 + 10 add up to the 30 rows. That
    // match is what lets the data file serve as it is, so no BISTELO.TM$ may be written.
    openData(dataText("Thirty objects", "30 4 3 10 10 10", 30, 4));
    chooseMethod("Spherized");
    saveBoxes(false, false, false);
    axes()->setText(QStringLiteral("5"));
    analyze();
    QCOMPARE(read(QStringLiteral("BISTELO.kv$")), lines({"         4         3        30   1  0  0", path("data.dat"),
                                                         "objscores", "varscores", "nothing", "nothing", "0"}));
    QVERIFY(!QFile::exists(path(QStringLiteral("BISTELO.TM$"))));
    // The 5 axes typed are lowered to one less than the number of groups: 3 groups give 2 here,
    // and 2 groups give 1 in bisteloFromPartition().
    QCOMPARE(axes()->text(), QStringLiteral("2"));
    QCOMPARE(button("BiplotScatter1")->text(), QStringLiteral("&BISTELO Biplot"));
    QVERIFY(button("BiplotScatter1")->isEnabled());
  }

  // Groups from a partition file: the grouped data file is written and named in the parameter
  // file, while the opened data file stays the input of later launches.
  void bisteloFromPartition() {
    openData("Six objects\r\n6 2\r\n1 2\r\n3 4\r\n5 6\r\n7 8\r\n9 10\r\n11 12\r\n");
    // The memberships wrap after five numbers, so the sixth has to be read from the next line, and
    // the words after the count on the first line must be passed over.
    write(QStringLiteral("six.par"),
          "6  PARTITION FROM six objects\r\n      1      2      1      2      2\r\n      1\r\n");
    chooseMethod("Nonspherized");
    saveBoxes(false, false, false);
    dialogs_->expectOpenFile(kPartitionTitle, path("six.par"));
    analyze();
    // Objects 1, 3 and 6 are in group 1 and objects 2, 4 and 5 in group 2. Their rows are written
    // group by group in the original order within each: 1 2, 5 6, 11 12, then 3 4, 7 8, 9 10.
    // Above them stand the title, the counts of objects, variables and groups, and the group sizes
    // 3 and 3. Each value takes its own line, 14 characters wide with 4 decimals.
    QCOMPARE(read(QStringLiteral("BISTELO.TM$")),
             lines({"Six objects", "         6         2         2", "3", "3", "        1.0000", "        2.0000",
                    "        5.0000", "        6.0000", "       11.0000", "       12.0000", "        3.0000",
                    "        4.0000", "        7.0000", "        8.0000", "        9.0000", "       10.0000"}));
    QCOMPARE(read(QStringLiteral("BISTELO.kv$")),
             lines({"         2         2         6   0  0  0", path("BISTELO.TM$"), "objscores", "varscores",
                    "nothing", "nothing", "0"}));
    QCOMPARE(QString::fromStdString(state().dataFilePath), path("data.dat"));
    QCOMPARE(axes()->text(), QStringLiteral("1"));
    QCOMPARE(resultButtonsOn(), QStringList({"GraphButton1", "SummaryButton1", "ScreeButton1"}));
  }

  // The boxes each method offers; a semimatrix offers no matrix to save.
  void saveFileBoxes() {
    // Before any data is open there is nothing to save, so the menu item must be off.
    QVERIFY(!window_->findChild<QAction*>(QStringLiteral("SaveFiles1"))->isEnabled());
    openTenByThree();
    // The expected state of the variable and matrix boxes for raw data with objects as columns;
    // the object box must be on for each method.
    const struct {
      const char* item;
      bool variables;
      bool matrix;
    } methods[] = {{"Wendulot", false, true},   {"Noncentered1", true, false}, {"Centered1", true, false},
                   {"Standardized1", true, false}, {"Rowbary", true, false},   {"Symmetric", true, false},
                   {"Colbary", true, false},       {"Nonmetric", false, true},  {"PELDUAR", true, true},
                   {"RDA", true, true},            {"YUBE", true, false},       {"Nonspherized", false, false},
                   {"Spherized", true, false}};
    SaveFilesDialog& boxes = window_->saveFilesDialog();
    for (const auto& m : methods) {
      chooseMethod(m.item);
      QVERIFY2(boxes.box("ObjectBox1")->isEnabled(), m.item);
      QVERIFY2(boxes.box("VariableBox1")->isEnabled() == m.variables, m.item);
      QVERIFY2(boxes.box("DissBox1")->isEnabled() == m.matrix, m.item);
    }
    // Opened once without a change, to check that the item is available now that data is open.
    dialogs_->expectModal("TSaveFilesDialog1", nullptr);
    trigger("SaveFiles1");
    trigger("CloseDatafile1");
    openMatrix();
    QVERIFY(!boxes.box("DissBox1")->isEnabled());
    // Nonmetric offers a matrix with raw data, as the table says, so this checks that the input
    // being a semimatrix outweighs the method.
    chooseMethod("Nonmetric");
    QVERIFY(!boxes.box("DissBox1")->isEnabled());
  }

  // Each point where a launch ends before its files: after a finished run, the program folder
  // stays byte for byte as it was, and so do the buttons.
  void cancelAndRefusal_data() {
    QTest::addColumn<int>("scenario");
    // Rows carry an index, since a Scenario holding functions is not a type QtTest can fetch; the
    // scenario's name becomes the row's name.
    for (int k = 0; k < static_cast<int>(scenarios().size()); ++k) QTest::newRow(scenarios()[k].name) << k;
  }

  void cancelAndRefusal() {
    QFETCH(int, scenario);
    const Scenario& s = scenarios()[static_cast<std::size_t>(scenario)];
    // The order matters. A first launch that starts, with the same set-up, fills the folder and
    // switches the buttons on, so there is something a broken launch could disturb. The snapshot
    // is taken after bad() because that step may write files or edit the axes itself.
    s.prepare(*this);
    s.good(*this);
    analyze();
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    // Guards the test itself: had the first launch not started, the comparisons below would prove
    // little. The same count at the end shows that the second launch started nothing.
    QCOMPARE(runner_->calls.size(), std::size_t{1});
    finishRun();
    s.bad(*this);  // its files and edits are part of what must stay
    const QMap<QString, QByteArray> files = snapshot();
    const QStringList before = buttons();
    const std::string lastParameterFile = state().lastParameterFile;
    analyze();
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    QCOMPARE(snapshot(), files);
    QCOMPARE(buttons(), before);
    QCOMPARE(state().lastParameterFile, lastParameterFile);
    QCOMPARE(runner_->calls.size(), std::size_t{1});
  }

  // A start that fails: "Error occurred"; the object, summary and scree buttons stay off, the
  // variable buttons of the method are on.
  void startFailure() {
    openTenByThree();
    chooseMethod("Noncentered1");
    saveBoxes(false, false, false);
    write(QStringLiteral("SUCCES.KV$"), "");
    // The failure comes after the files are prepared. So, unlike the cancelled launches, this one
    // leaves the new parameter file behind and has already removed the old marker.
    runner_->succeed = false;
    dialogs_->expectMessage(QStringLiteral("Error occurred"));
    analyze();
    QCOMPARE(resultButtonsOn(), QStringList({"Varscatter1", "BiplotScatter1"}));
    QVERIFY(QFile::exists(path(QStringLiteral("HASKORIN.kv$"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("SUCCES.KV$"))));
  }

  // Stale letter-case variants of the parameter file and the marker are gone, so the engine
  // opening "WENDULOT.KV$" finds the new file.
  void staleLetterCaseVariants() {
    openTenByThree();
    saveBoxes(false, false, false);
    // On a case-sensitive file system these are separate files beside WENDULOT.kv$, and an engine
    // looking for one spelling could pick up old text. Two spellings of each name are laid down,
    // and none of the four may be left.
    write(QStringLiteral("WENDULOT.KV$"), "stale report");
    write(QStringLiteral("Wendulot.Kv$"), "older report");
    write(QStringLiteral("SUCCES.KV$"), "");
    write(QStringLiteral("succes.kv$"), "");
    analyze();
    QStringList names = QDir(dir_->path()).entryList(QDir::Files);
    // Sorted explicitly so that the order does not depend on the directory listing: QStringList
    // compares by character code, which puts the capital W before the small d.
    names.sort();
    QCOMPARE(names, QStringList({"WENDULOT.kv$", "data.dat"}));
  }

  // The real engine reads the file Velku writes and ends with its success marker.
  void wendulotReadsWhatVelkuWrites() {
    // When the environment variable is unset the path becomes "/WENDULOT", which normally does not
    // exist, so the test is skipped instead of failing.
    const QString engine = qEnvironmentVariable("KV_BIN_DIR") + QStringLiteral("/WENDULOT");
    if (!QFile::exists(engine)) QSKIP("WENDULOT is not built");
    openData(dataText("Five by ten", "5 10", 5, 10));
    attachColumnLabels(10);
    state().standardizationCode = 3;
    state().standardizationConstant = 2.718;
    saveBoxes(true, false, true);
    dialogs_->expectSaveFile(kObjectTitle, path("sites.ord")).expectSaveFile(kMatrixTitle, path("sites.dis"));
    analyze();
    // The console's Save As is to start beside the data.
    QVERIFY(!runner_->engineSaveFolders.empty());
    QCOMPARE(QString::fromStdString(runner_->engineSaveFolders.back()), QFileInfo(dir_->path()).absoluteFilePath());
    QProcess run;
    // analyze() went to the fixture's runner, so the engine is run here by hand. It gets no
    // arguments and has to find its parameter file through the working directory.
    run.setWorkingDirectory(dir_->path());
    run.start(engine, {});
    // False both when the engine cannot be started and when it takes more than 60 seconds.
    QVERIFY(run.waitForFinished(60000));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardOutput().constData());
    QVERIFY(QFile::exists(path(QStringLiteral("SUCCES.KV$"))));
    QVERIFY(read(QStringLiteral("sites.ord")).startsWith(" Scores from Five by ten"));
    // The engine has by now written its report over the parameter file; "LOGARITHM" in it shows
    // that standardization code 3 was understood.
    QVERIFY(read(QStringLiteral("WENDULOT.kv$")).contains("LOGARITHM"));
  }

 public:
  // One way for a launch to end early. prepare runs once, good scripts the first launch and bad
  // the second. A question asked at each launch must be scripted in both, because its answer is
  // not kept from the first.
  struct Scenario {
    const char* name;
    std::function<void(VelkuLaunchTest&)> prepare;
    std::function<void(VelkuLaunchTest&)> good;  // the questions of a launch that starts
    std::function<void(VelkuLaunchTest&)> bad;   // the questions of one that ends before its files, and its set-up
  };
  static const std::vector<Scenario>& scenarios();
};

// A function-local static, built once, so the references, indexes and name pointers given to the
// data rows stay valid for the whole run.
const std::vector<VelkuLaunchTest::Scenario>& VelkuLaunchTest::scenarios() {
  using T = VelkuLaunchTest;
  // The counts line has no set sizes, so each launch asks for the left count.
  const auto twoSets = [](T& t) {
    t.openData(dataText("Twenty sites", "20 10", 20, 10));
    t.chooseMethod("PELDUAR");
    t.saveBoxes(false, false, false);
  };
  // Sizes that do not add up to the 30 rows: the groups come from a partition file.
  const auto groups = [](T& t) {
    // 10 + 10 + 9 is 29, one short of 30.
    t.openData(dataText("Thirty objects", "30 4 3 10 10 9", 30, 4));
    // "1 2 3" ten times gives the 30 memberships the data needs, with no group empty.
    t.write(QStringLiteral("thirty.par"), "30\r\n" + QByteArray("1 2 3 ").repeated(10) + "\r\n");
    t.chooseMethod("Nonspherized");
    t.saveBoxes(false, false, false);
  };
  const auto goodGroups = [](T& t) { t.dialogs_->expectOpenFile(kPartitionTitle, t.path("thirty.par")); };
  static const std::vector<Scenario> all = {
      {"object scores not named",
       [](T& t) { t.openTenByThree(); },
       [](T& t) { t.dialogs_->expectSaveFile(kObjectTitle, t.path("first.ord")); },
       [](T& t) { t.dialogs_->expectSaveFile(kObjectTitle, QString()); }},
      {"variable scores not named",
       [](T& t) {
         // No boxes are set here. As the window starts, the object and variable boxes count as
         // ticked and the matrix box does not, so two names are asked for.
         t.openTenByThree();
         t.chooseMethod("Noncentered1");
       },
       [](T& t) {
         t.dialogs_->expectSaveFile(kObjectTitle, t.path("o.ord")).expectSaveFile(kVariableTitle, t.path("v.ord"));
       },
       [](T& t) {
         // The object file is named before the variable file is cancelled; even so the snapshot
         // must show nothing new, so naming a file may not create it.
         t.dialogs_->expectSaveFile(kObjectTitle, t.path("o.ord")).expectSaveFile(kVariableTitle, QString());
       }},
      {"matrix not named",
       [](T& t) {
         t.openTenByThree();
         t.saveBoxes(false, false, true);
       },
       [](T& t) { t.dialogs_->expectSaveFile(kMatrixTitle, t.path("m.dis")); },
       [](T& t) { t.dialogs_->expectSaveFile(kMatrixTitle, QString()); }},
      {"axes not a whole number",
       [](T& t) {
         t.openTenByThree();
         t.saveBoxes(false, false, false);
       },
       [](T&) {},
       [](T& t) {
         t.axes()->setText(QStringLiteral("2.5"));
         t.dialogs_->expectMessage(QStringLiteral("\"2.5\" is not a valid whole number."));
       }},
      // Refused before the file names are asked, though score files are ticked.
      {"axes not a whole number, before the names",
       [](T& t) {
         t.openTenByThree();
         t.saveBoxes(true, false, true);
       },
       [](T& t) { t.dialogs_->expectSaveFile(kObjectTitle, t.path("o.ord")).expectSaveFile(kMatrixTitle, t.path("m.dis")); },
       [](T& t) {
         // No file dialog is scripted for this launch although two boxes are ticked: the message
         // has to come before the names are asked.
         t.axes()->setText(QStringLiteral("abc"));
         t.dialogs_->expectMessage(QStringLiteral("\"abc\" is not a valid whole number."));
       }},
      // Zero or fewer axes, which every engine refuses, are refused before the names too.
      {"no axes, before the names",
       [](T& t) {
         t.openTenByThree();
         t.saveBoxes(true, false, true);
       },
       [](T& t) { t.dialogs_->expectSaveFile(kObjectTitle, t.path("o.ord")).expectSaveFile(kMatrixTitle, t.path("m.dis")); },
       [](T& t) {
         // 0 is a valid whole number, so it passes the first check and is stopped by the lower
         // limit, with a different message.
         t.axes()->setText(QStringLiteral("0"));
         t.dialogs_->expectMessage(QStringLiteral("The no. of axes must be at least 1."));
       }},
      {"negative axes",
       [](T& t) {
         t.openTenByThree();
         t.saveBoxes(false, false, false);
       },
       [](T&) {},
       [](T& t) {
         t.axes()->setText(QStringLiteral("-2"));
         t.dialogs_->expectMessage(QStringLiteral("The no. of axes must be at least 1."));
       }},
      {"starting ordination not chosen",
       [](T& t) {
         t.openTenByThree();
         t.chooseMethod("Nonmetric");
         t.saveBoxes(false, false, false);
       },
       [](T& t) { t.dialogs_->expectModal("TForm5", choose(0)); },
       [](T& t) {
         // The launch ends at the second question: choice 1 asks for a file, and the empty name
         // cancels it.
         t.dialogs_->expectModal("TForm5", choose(1)).expectOpenFile(QStringLiteral("Input starting ordination"),
                                                                    QString());
       }},
      {"left count cancelled", twoSets, [](T& t) { t.dialogs_->expectPrompt(kLeftPrompt, QStringLiteral("4")); },
       [](T& t) { t.dialogs_->expectPrompt(kLeftPrompt, std::nullopt); }},
      {"left count refused, then cancelled", twoSets,
       [](T& t) { t.dialogs_->expectPrompt(kLeftPrompt, QStringLiteral("4")); },
       [](T& t) {
         // 0 is just below the range of 1 to 9. The refusal leads back to the prompt, and
         // std::nullopt stands for cancelling it.
         t.dialogs_->expectPrompt(kLeftPrompt, QStringLiteral("0"))
             .expectMessage(QStringLiteral("The number of left set variables must be from 1 to 9."))
             .expectPrompt(kLeftPrompt, std::nullopt);
       }},
      {"partition not chosen", groups, goodGroups,
       [](T& t) { t.dialogs_->expectOpenFile(kPartitionTitle, QString()); }},
      {"partition of 29 objects for 30 rows", groups, goodGroups,
       [](T& t) {
         // Nine times three memberships and two more make 29, matching the file's own count, so
         // the mismatch is with the data's 30 rows alone.
         t.write(QStringLiteral("short.par"), "29\r\n" + QByteArray("1 2 3 ").repeated(9) + "1 2\r\n");
         t.dialogs_->expectOpenFile(kPartitionTitle, t.path("short.par"))
             .expectMessage(QStringLiteral("Diff. no of objects specified in files"));
       }},
      {"partition with an empty group", groups, goodGroups,
       [](T& t) {
         // The groups used are 1 and 3, so the highest number is 3 while group 2 has no object.
         // The number of memberships is right, 30.
         t.write(QStringLiteral("gap.par"), "30\r\n" + QByteArray("1 3 1 ").repeated(10) + "\r\n");
         t.dialogs_->expectOpenFile(kPartitionTitle, t.path("gap.par"))
             .expectMessage(QStringLiteral("Group 2 of the partition has no member."));
       }},
      {"partition with a fraction", groups, goodGroups,
       [](T& t) {
         // 1 + 27 + 2 gives the full 30 numbers, so the fraction in first place is the one thing
         // to refuse.
         t.write(QStringLiteral("half.par"), "30\r\n2.5 " + QByteArray("1 2 3 ").repeated(9) + "1 2\r\n");
         t.dialogs_->expectOpenFile(kPartitionTitle, t.path("half.par"))
             .expectMessage(QStringLiteral(
                 "The group number of object 1 is not a whole number from 1 to the number of objects."));
       }},
      {"many groups not meant, then no partition",
       [](T& t) {
         // The third count claims 501 groups, which brings up a warning. Rejecting it does not end
         // the launch but sends it on to the partition file, so both launches script the same
         // rejection and differ in the file chosen.
         t.openData(dataText("Six hundred objects", "600 2 501", 600, 2));
         t.write(QStringLiteral("two.par"), "600\r\n" + QByteArray("1 2 ").repeated(300) + "\r\n");
         t.chooseMethod("Nonspherized");
         t.saveBoxes(false, false, false);
       },
       [](T& t) {
         t.dialogs_->expectModal("TWarning", [](QDialog&) { return int(QDialog::Rejected); })
             .expectOpenFile(kPartitionTitle, t.path("two.par"));
       },
       [](T& t) {
         t.dialogs_->expectModal("TWarning", [](QDialog&) { return int(QDialog::Rejected); })
             .expectOpenFile(kPartitionTitle, QString());
       }},
      {"name with a line break",
       [](T& t) { t.openTenByThree(); },
       [](T& t) { t.dialogs_->expectSaveFile(kObjectTitle, t.path("first.ord")); },
       [](T& t) {
         // The message shows the name with the break taken out, "twolines.ord", so that it stays
         // on one line.
         t.dialogs_->expectSaveFile(kObjectTitle, t.path("two\nlines.ord"))
             .expectMessage("The file name \"" + t.path("twolines.ord") +
                            "\" holds a line break and cannot be passed to the program.");
       }},
      {"parameter file cannot be written",
       [](T& t) {
         t.openTenByThree();
         t.saveBoxes(false, false, false);
       },
       [](T&) {},
       [](T& t) {
         // A folder in the way of the parameter file: the marker of the last run must stay.
         QVERIFY(QFile::remove(t.path("WENDULOT.kv$")));
         // A folder of that name cannot be replaced by a file. The error text is taken from
         // strerror() so that the expected message follows the system's wording.
         QVERIFY(QDir(t.dir_->path()).mkdir(QStringLiteral("WENDULOT.kv$")));
         t.dialogs_->expectMessage(t.path("WENDULOT.kv$") + ": cannot save: " + std::strerror(EISDIR));
       }},
  };
  return all;
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(VelkuLaunchTest)
#include "velku_launch_qtest.moc"
