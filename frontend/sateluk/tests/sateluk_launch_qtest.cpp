// Sateluk's "&Analyze" on the offscreen platform: the parameter files through the dialogs and
// prompts, byte for byte against files written by hand from their layouts; the partition and
// seed checks; the result buttons; and each point where a launch ends before its file, leaving
// the program folder, the buttons and the proposals as they were.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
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
#include "sateluk_window.h"
#include "scripted_dialogs.h"
#include "window_fixture.h"

using namespace kv::frontend;

namespace {

// The run parameter prompts in these tests share this window title, so a scripted answer is
// matched by order, not by title. Tests that care which parameter was asked look at the label and
// initial value in prompts().
const QString kPrompt = QStringLiteral("Run parameter window");
const QString kClassificationTitle = QStringLiteral("Output file for classification");
const QString kMatrixTitle = QStringLiteral("Output file for semimatrix");
const QString kPartitionTitle = QStringLiteral("File for input partition");
const QString kSeedTitle = QStringLiteral("File for input seed objects");

// Builds a data file: a title, the counts, then one record per row. Values cycle through 0.5 to
// 6.5 by (i * columns + j) % 7 + 0.5. With 10 columns the first row runs 0.5 to 6.5 and on to 2.5,
// and the second starts at 3.5, since 10 % 7 is 3.
QByteArray dataText(int rows, int columns) {
  QByteArray text = "Data\r\n" + QByteArray::number(rows) + " " + QByteArray::number(columns) + "\r\n";
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) text += QByteArray::number((i * columns + j) % 7 + 0.5) + ' ';
    text += "\r\n";
  }
  return text;
}

// Ends every record with CR LF, the last one too, so a comparison with a parameter file also
// checks its line ends and that nothing follows the last record.
QByteArray lines(const QStringList& records) {
  QByteArray text;
  for (const QString& r : records) text += r.toUtf8() + "\r\n";
  return text;
}

// Plays the "Initialization" dialog: chooses item in the group shown.
std::function<int(QDialog&)> startWith(int item) {
  return [=](QDialog& d) {
    for (const char* name : {"RadioGroup1", "RadioGroup2"}) {
      auto* box = d.findChild<RadioGroupBox*>(QString::fromLatin1(name));
      // A hidden group is passed over, so the same item number can mean different starts for
      // different methods. isHidden() tests the box's own state, whereas isVisible() would also
      // depend on its parents being shown. If the group has no such item, nothing is clicked and
      // the dialog is accepted with its preset choice.
      if (box && !box->isHidden() && box->button(item)) box->button(item)->click();
    }
    return int(QDialog::Accepted);
  };
}

}  // namespace

// Each test scripts the answers first, in the order the window will ask for them, then triggers a
// menu item or analyze(), then compares the files and state left behind. The runner records its
// calls in runner_->calls and leaves no engine output, so a test that needs the traces of a
// finished run makes them with finishRun().
class SatelukLaunchTest : public QObject, public WindowFixture<SatelukWindow> {
  Q_OBJECT

 public:
  QLineEdit* clusters() const { return window_->findChild<QLineEdit*>(QStringLiteral("MaskEdit2")); }
  // 4 variables (rows) of 10 objects (columns).
  void openData() {
    // Four rows and ten columns differ on purpose in the comparisons below: a swapped count shows
    // up at once in the expected records. The answer is queued before the trigger because the
    // trigger is what opens the file dialog.
    write(QStringLiteral("data.dat"), dataText(4, 10));
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(QStringLiteral("data.dat")));
    trigger("Open1");
  }
  void openMatrix() {
    // Writes a lower triangle with its diagonal: the 15 values below the diagonal are the distinct
    // ranks 1 to 15, row by row, and each row ends in 0. The third row is "2 3 0". Having no ties,
    // the same file serves as dissimilarities and as ranks.
    QByteArray text = "Six\r\n6\r\n";
    int rank = 0;
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < i; ++j) text += QByteArray::number(++rank) + ' ';
      text += "0\r\n";
    }
    write(QStringLiteral("six.dis"), text);
    dialogs_->expectOpenFile(QStringLiteral("Open file for input semimatrix"), path(QStringLiteral("six.dis")));
    trigger("OpenMatrix1");
  }
  void attachColumnLabels() {
    // The leading 10 is the label count and agrees with the ten columns that openData() writes, so
    // openData() comes first.
    write(QStringLiteral("sites.lab"), "10\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH\r\nI\r\nJ\r\n");
    dialogs_->expectOpenFile(QStringLiteral("Label file for columns"), path(QStringLiteral("sites.lab")));
    trigger("OpenLabelfile1");
  }
  // Ticks of "Save files", set through "&Save output files..".
  void saveBoxes(bool classification, bool matrix) {
    // A ticked box makes a later launch ask for that file's name, so the script of the launch must
    // match the ticks. With the classification unticked there is no such question, and the
    // parameter file carries the fixed name PARTITION instead. The ticks stay in force for later
    // launches in the same test.
    dialogs_->expectModal("TSaveFilesDialog1", [=](QDialog& d) {
      d.findChild<QCheckBox*>(QStringLiteral("ObjectBox1"))->setChecked(classification);
      d.findChild<QCheckBox*>(QStringLiteral("DissBox1"))->setChecked(matrix);
      return int(QDialog::Accepted);
    });
    trigger("SaveFiles1");
  }
  // Names come out in this fixed order, so expected lists must be written in the order graph,
  // ternary, summary.
  QStringList buttonsOn() const {
    QStringList on;
    for (const char* name : {"GraphButton1", "TerButton1", "SummaryButton1"}) {
      if (button(name)->isEnabled()) on << name;
    }
    return on;
  }
  // Maps each plain file in the program folder to its bytes, hidden files included, so that an
  // added, removed or rewritten file makes two snapshots differ. Directories are left out.
  QMap<QString, QByteArray> snapshot() const {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden)) files.insert(name, read(name));
    return files;
  }
  // What a run leaves: its report over the parameter file, and the marker.
  void finishRun() {
    // Opening with WriteOnly truncates, so the report replaces the parameter text. A later launch
    // that rewrote the parameter file, even with the same parameters, or removed the marker would
    // then show in snapshot(). A launch must have come before, since lastParameterFile names the
    // file.
    QFile report(QString::fromStdString(state().lastParameterFile));
    QVERIFY(report.open(QIODevice::WriteOnly));
    report.write(" REPORT OF THE LAST RUN\r\n");
    write(QStringLiteral("SUCCES.KV$"), "");
  }
  // Everything a cancelled launch must leave as it was, besides the folder.
  QStringList formState() const {
    // Turns the state into strings so that one comparison covers it all and a mismatch prints the
    // values. The numbers are the answers proposed by the next prompts, so a cancelled launch that
    // had already stored one of them is caught here. The cluster count is the stored one, not the
    // text in the edit field.
    const SatelukState& s = window_->sateluk();
    QStringList out = buttonsOn();
    out << QString::fromStdString(window_->state().lastParameterFile) << QString::number(s.clusters)
        << QString::number(s.searches) << QString::number(s.maximumClusters) << QString::number(s.radius)
        << QString::number(s.fuzziness) << QString::number(s.promptValue)
        << QString::number(window_->state().standardizationConstant) << QString::fromStdString(s.classificationFile);
    return out;
  }

 private slots:
  void init() {
    start();
    // Fixes the random number that goes into the parameter files; it appears there as
    // 5.00000000000E-0001. Without it the byte for byte comparisons could not hold.
    window_->setRandomRealSource([] { return 0.5; });
  }

  void cleanup() { finish(); }

  // K-means, "Randomly generated", 3 clusters, 4 rows and 10 columns, objects as columns, no
  // labels, no detailed output, "Resulting classification" unticked.
  void kmeansExample() {
    openData();
    trigger("Kmeansclustering1");
    saveBoxes(false, false);
    clusters()->setText(QStringLiteral("3"));
    // Plants a marker as an earlier run would leave it, so the check below that it is gone proves
    // the launch removed it.
    write(QStringLiteral("SUCCES.KV$"), "");
    dialogs_->expectModal("TYUBEForm", startWith(1)).expectPrompt(kPrompt, QStringLiteral("3"));
    analyze();
    // In the first record 4 and 10 are the rows and columns, the 3 after them the clusters, the
    // next 1 the item chosen in the dialog, and the later 3 the searches. The records reading
    // "nothing" hold the place of files that were not given, so the positions of the following
    // records do not shift.
    QCOMPARE(read(QStringLiteral("PUTHAL.kv$")),
             lines({"         4        10    3    1 1          3  0  0  0 5.00000000000E-0001", path("data.dat"),
                    "nothing", "nothing", "PARTITION", "0"}));
    QCOMPARE(dialogs_->prompts().back().label, QStringLiteral("Enter number of searches"));
    QCOMPARE(dialogs_->prompts().back().initial, QStringLiteral("   3.00"));
    QVERIFY(!QFile::exists(path(QStringLiteral("SUCCES.KV$"))));
    QCOMPARE(runner_->calls.size(), std::size_t{1});
    QCOMPARE(runner_->calls[0].name, std::string("PUTHAL"));
    QCOMPARE(runner_->calls[0].directory, state().programDirectory);
    QCOMPARE(buttonsOn(), QStringList{"SummaryButton1"});
    QCOMPARE(QString::fromStdString(state().lastParameterFile), path(QStringLiteral("PUTHAL.kv$")));
    // The listing's name differs from the parameter file's only in letter case, KV$ against kv$,
    // so the two strings must not be swapped or normalized.
    QCOMPARE(window_->sateluk().listingFile, state().programDirectory + "PUTHAL.KV$");
    QCOMPARE(window_->sateluk().classificationFile, std::string("PARTITION"));
    QCOMPARE(window_->sateluk().clusters, 3);
  }

  // Integer answers are rounded half to even: 2.5 searches are 2, 3.5 largest clusters 4.
  void promptAnswersRoundHalfToEven() {
    openData();
    trigger("Kmeansclustering1");
    saveBoxes(false, false);
    // Together the two answers pin down the rounding: plain truncation would turn 3.5 into 3, and
    // rounding halves up would turn 2.5 into 3. The cluster count is left at its preset 2, which
    // is the third number of the record.
    dialogs_->expectModal("TYUBEForm", startWith(3)).expectPrompt(kPrompt, QStringLiteral("2.5"));
    analyze();
    QVERIFY(read(QStringLiteral("PUTHAL.kv$")).startsWith("         4        10    2    3 1          2  0  0  0 "));
    QCOMPARE(window_->sateluk().searches, 2);
    trigger("Multiplepartitioning1");
    dialogs_->expectPrompt(kPrompt, QStringLiteral("3.5"));
    analyze();
    QCOMPARE(dialogs_->prompts().back().label, QStringLiteral("Enter max. number of clusters"));
    QCOMPARE(dialogs_->prompts().back().initial, QStringLiteral("   4.00"));
    QCOMPARE(read(QStringLiteral("GANDEM.kv$")),
             lines({"         4        10     4  0  0  0", path("data.dat"), "nothing", "PARTITION", "0"}));
    // The next launch proposes the last answers.
    trigger("Kmeansclustering1");
    // The proposal checked below is 2.00, the rounded value that was stored, and not the 2.5 that
    // was typed.
    dialogs_->expectModal("TYUBEForm", startWith(1)).expectPrompt(kPrompt, QStringLiteral("5"));
    analyze();
    QCOMPARE(dialogs_->prompts().back().initial, QStringLiteral("   2.00"));
  }

  // Global optimization with Gower's coefficient, its mixed-data line, the column labels, the
  // matrix saved, a named classification and the detailed listing.
  void globalOptimizationGower() {
    // No method is chosen from the menu: with raw data open, global optimization is the method a
    // fresh window starts with, and its engine is FOSKAM.
    openData();
    attachColumnLabels();
    // The code and the mixed-data counts are set in the state directly, which avoids the dialog
    // that the menu item would open. The five numbers return unchanged as the third record, "2 1 1
    // 0 1".
    state().coefficientCode = 41;
    state().mixed = {2, 1, 1, 0, 1};
    window_->generalOptions().findChild<QCheckBox*>(QStringLiteral("Detailedoutput1"))->setChecked(true);
    saveBoxes(true, true);
    // The questions come in this order: classification name, matrix name, then the start. Item 4
    // asks for nothing more, yet the record still carries the preset 3 as its number of searches.
    dialogs_->expectSaveFile(kClassificationTitle, path("gower.par"))
        .expectSaveFile(kMatrixTitle, path("gower.dis"))
        .expectModal("TYUBEForm", startWith(4));
    analyze();
    // The 1 in the first record comes from the detailed output tick; the semimatrix test below,
    // without the tick, has 0 there. The "nothing" after the labels is the place of a start file,
    // and the matrix name precedes the classification.
    QCOMPARE(read(QStringLiteral("FOSKAM.kv$")),
             lines({" 0    1",
                    "         4        10   41         2    4         3    0  2  2  2.00000000000000E+0000   0 "
                    "5.00000000000E-0001",
                    "    2    1    1    0  1", path("data.dat"), path("sites.lab"), "nothing", path("gower.dis"),
                    path("gower.par")}));
    QCOMPARE(window_->sateluk().classificationFile, path("gower.par").toStdString());
  }

  // A semimatrix opened while k-means is current: global optimization takes over and writes
  // FOSKAM's file with code 0 and the matrix path; the matrix box is not consulted.
  void semimatrixGoesToGlobalOptimization() {
    openData();
    trigger("Kmeansclustering1");
    trigger("CloseDatafile1");
    openMatrix();
    // The matrix box is ticked but no name for a semimatrix is scripted, so the test would not
    // pass if the launch asked for one. The matrix slot of the expected file accordingly reads
    // "nothing".
    saveBoxes(false, true);
    clusters()->setText(QStringLiteral("2"));
    dialogs_->expectModal("TYUBEForm", startWith(1)).expectPrompt(kPrompt, QStringLiteral("4"));
    analyze();
    // With a semimatrix the row count is 0 and the second number is the object count, 6. The 2, 1
    // and 4 further on are the clusters, the chosen start and the searches.
    QCOMPARE(read(QStringLiteral("FOSKAM.kv$")),
             lines({" 0    0",
                    "         0         6    0         2    1         4    0  0  0  2.00000000000000E+0000   0 "
                    "5.00000000000E-0001",
                    path("six.dis"), "nothing", "nothing", "nothing", "PARTITION"}));
  }

  // Ordinal clustering on a semimatrix of ranks: input kind 2, ordinal code 0, the matrix first.
  void ordinalClusteringOfRanks() {
    openMatrix();
    trigger("Ordinalclustering1");
    saveBoxes(false, false);
    // Item 1 of this dialog declares the matrix to hold ranks, which gives the input kind 2 in the
    // parameter file.
    dialogs_->expectModal("TForm5", [](QDialog& d) {
      d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"))->button(1)->click();
      return int(QDialog::Accepted);
    });
    // The check is returned as the dialog's result: if the wrong group is shown the dialog is
    // rejected, the launch ends there, and the missing parameter file fails the comparison.
    // Nothing is clicked, so the preset item is taken, a random start, and the searches prompt
    // follows.
    dialogs_->expectModal("TYUBEForm", [](QDialog& d) {
      // The ordinal group is the one shown.
      const bool ordinalShown = !d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup2"))->isHidden() &&
                                d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"))->isHidden();
      return ordinalShown ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    dialogs_->expectPrompt(kPrompt, QStringLiteral("3"));
    analyze();
    QCOMPARE(read(QStringLiteral("RAUNEK.kv$")),
             lines({"         0         6    2         0     2  0         3  0  0  0 5.00000000000E-0001",
                    path("six.dis"), "nothing", "nothing", "PARTITION", "0"}));
    QCOMPARE(runner_->calls.back().name, std::string("RAUNEK"));
  }

  // Fuzzy clustering: the fuzziness asked until above 1, the ternary plot for 3 clusters only.
  void fuzzyClustering_data() {
    QTest::addColumn<QString>("k");
    QTest::addColumn<QStringList>("on");
    QTest::newRow("3 clusters") << "3" << QStringList({"GraphButton1", "TerButton1", "SummaryButton1"});
    QTest::newRow("4 clusters") << "4" << QStringList({"GraphButton1", "SummaryButton1"});
  }
  void fuzzyClustering() {
    QFETCH(QString, k);
    QFETCH(QStringList, on);
    openData();
    trigger("Fuzzyclustering1");
    clusters()->setText(k);
    // The answer 1 lies exactly on the bound and is refused, so the bound itself is excluded. The
    // prompt then returns proposing the refused 1.00 in place of the first 1.25.
    dialogs_->expectSaveFile(kClassificationTitle, path("FuzPart.ord"))
        .expectPrompt(kPrompt, QStringLiteral("1"))
        .expectMessage(QStringLiteral("This must be larger than 1.0"))
        .expectPrompt(kPrompt, QStringLiteral("1.5"));
    analyze();
    QCOMPARE(dialogs_->prompts().at(0).initial, QStringLiteral("   1.25"));
    QCOMPARE(dialogs_->prompts().at(1).initial, QStringLiteral("   1.00"));
    // QYX's record gives the objects before the variables, 10 then 4, the reverse of the row and
    // column order in the PUTHAL record. The cluster count is padded to ten places, so both data
    // rows share one expected layout.
    QCOMPARE(read(QStringLiteral("QYX.kv$")),
             lines({"        10         4" + QString("%1").arg(k, 10) +
                        "  1.50000000000000E+0000     0  2.00000000000000E+0000   0  0",
                    path("data.dat"), "nothing", path("FuzPart.ord"), " 0 "}));
    QCOMPARE(buttonsOn(), on);
  }

  // Quick clustering: transposition 1 with objects as columns, 0 with rows; the radius prompt
  // leaves the transformation constant alone.
  void quickClustering_data() {
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QString>("transposition");
    QTest::newRow("objects as columns") << false << "  1";
    QTest::newRow("objects as rows") << true << "  0";
  }
  void quickClustering() {
    QFETCH(bool, rows);
    QFETCH(QString, transposition);
    openData();
    trigger("Globaloptimization1");
    trigger("Percentagedifference1");
    // Gives the transformation a constant of 10 before the method changes. The radius prompt must
    // afterwards propose 0.00, not 10.00, and its answer 0.5 must leave this constant at 10.
    dialogs_->expectPrompt(kPrompt, QStringLiteral("10"));
    trigger("Logarithmictransformation1");
    trigger("Quickclustering1");
    if (rows) window_->findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"))->button(1)->click();
    saveBoxes(false, false);
    dialogs_->expectSaveFile(QStringLiteral("Output file for reduced data "), path("SelectedObjects.dat"))
        .expectSaveFile(QStringLiteral("Output file for selected object no.s as labels"), path("ClSelObjects.lab"))
        .expectPrompt(kPrompt, QStringLiteral("0.5"));
    analyze();
    QCOMPARE(dialogs_->prompts().back().initial, QStringLiteral("   0.00"));
    // Two fields hold 0.5 and differ only in their decimals: the longer one is the radius that was
    // typed, the shorter one the fixed random number.
    QCOMPARE(read(QStringLiteral("WIXOR.kv$")),
             lines({"         4        10  35  5.00000000000000E-0001 " + transposition + "  0 5.00000000000E-0001",
                    path("data.dat"), "PARTITION", path("SelectedObjects.dat"), path("ClSelObjects.lab"), "0"}));
    QCOMPARE(state().standardizationConstant, 10.0);
    QCOMPARE(window_->sateluk().radius, 0.5);
  }

  // A partition file announcing 12 objects for 10 warns, reads the first 10 and goes on.
  void partitionOfTwelveForTen() {
    openData();
    saveBoxes(false, false);
    // The 9s at places 11 and 12 exceed the two clusters requested and would be refused if they
    // were checked. The launch going ahead shows that the values beyond the tenth are ignored.
    write(QStringLiteral("start.par"), "12\r\n1 2 1 2 1 2 1 2 1 2 9 9\r\n");
    dialogs_->expectModal("TYUBEForm", startWith(0))
        .expectOpenFile(kPartitionTitle, path("start.par"))
        .expectMessage(QStringLiteral("  WARNING! More than 10 objects in init. partition file  "));
    analyze();
    // Without Gower's mixed-data record the start file is the fifth record, after the options, the
    // numbers, the data and the labels. Splitting at the line feed leaves the carriage return in
    // place.
    QCOMPARE(read(QStringLiteral("FOSKAM.kv$")).split('\n').at(4), path("start.par").toUtf8() + "\r");
    QCOMPARE(runner_->calls.size(), std::size_t{1});
  }

  // A seed file of 5 seeds for 3 clusters: the first three are read, a larger fourth is not seen.
  void seedsBeyondTheClustersAreNotRead() {
    openData();
    trigger("Kmeansclustering1");
    saveBoxes(false, false);
    clusters()->setText(QStringLiteral("3"));
    // 40 and 41 lie beyond the 10 objects and would be refused as seeds. No message is scripted,
    // so the launch has to take 2, 5 and 9 and stop reading there.
    write(QStringLiteral("seeds.psd"), "5\r\n2 5 9 40 41\r\n");
    dialogs_->expectModal("TYUBEForm", startWith(2)).expectOpenFile(kSeedTitle, path("seeds.psd"));
    analyze();
    QVERIFY(read(QStringLiteral("PUTHAL.kv$")).startsWith("         4        10    3    2 1          3  0  0  0 "));
    QCOMPARE(runner_->calls.size(), std::size_t{1});
  }

  void startFailure() {
    openData();
    saveBoxes(false, false);
    write(QStringLiteral("SUCCES.KV$"), "");
    // The engine cannot be started, but by then the parameter file has been written and the old
    // marker deleted. No result button may come on, as there is no output to show.
    runner_->succeed = false;
    dialogs_->expectModal("TYUBEForm", startWith(4)).expectMessage(QStringLiteral("Error occurred"));
    analyze();
    QCOMPARE(buttonsOn(), QStringList());
    QVERIFY(QFile::exists(path(QStringLiteral("FOSKAM.kv$"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("SUCCES.KV$"))));
  }

  // Stale letter-case variants of the parameter file and the marker are gone, so the engine
  // opening "puthal.KV$" finds the new file.
  void staleLetterCaseVariants() {
    openData();
    trigger("Kmeansclustering1");
    saveBoxes(false, false);
    // These names count as separate files where the file system distinguishes letter case, so the
    // test depends on such a file system.
    write(QStringLiteral("puthal.KV$"), "stale report");
    write(QStringLiteral("Puthal.Kv$"), "older report");
    write(QStringLiteral("succes.kv$"), "");
    dialogs_->expectModal("TYUBEForm", startWith(4));
    analyze();
    QStringList names = QDir(dir_->path()).entryList(QDir::Files);
    // The sort is case sensitive and puts upper case first, which is why PUTHAL.kv$ comes before
    // data.dat in the expected list.
    names.sort();
    QCOMPARE(names, QStringList({"PUTHAL.kv$", "data.dat"}));
  }

  // Each point where a launch ends before its file: after a finished run, the program folder
  // stays byte for byte as it was, and so do the buttons and the proposals.
  void cancelAndRefusal_data() {
    QTest::addColumn<int>("scenario");
    // The row carries an index into scenarios(), since a test column needs a type known to Qt's
    // meta-object system and a Scenario is not registered as one. Its name becomes the row's tag
    // in the test output.
    for (int k = 0; k < static_cast<int>(scenarios().size()); ++k) QTest::newRow(scenarios()[k].name) << k;
  }

  void cancelAndRefusal() {
    QFETCH(int, scenario);
    const Scenario& s = scenarios()[static_cast<std::size_t>(scenario)];
    s.prepare(*this);
    s.good(*this);
    // This first launch succeeds, so there are buttons switched on, stored answers and files for
    // the second one to disturb.
    analyze();
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    QCOMPARE(runner_->calls.size(), std::size_t{1});
    finishRun();
    // The script for the refused launch runs before the snapshot because it may also write an
    // input file or edit the cluster field; those changes belong to the state that has to be
    // preserved.
    s.bad(*this);
    const QMap<QString, QByteArray> files = snapshot();
    const QStringList before = formState();
    analyze();
    // An empty script proves that the launch got as far as the intended question or message, and
    // did not end earlier for some other reason.
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    QCOMPARE(snapshot(), files);
    QCOMPARE(formState(), before);
    QCOMPARE(runner_->calls.size(), std::size_t{1});
  }

 public:
  // The functions prepare and script; the launches themselves are made by cancelAndRefusal(). To
  // add a case, let good answer everything the prepared method asks, and let bad stop at the point
  // under test.
  struct Scenario {
    const char* name;
    std::function<void(SatelukLaunchTest&)> prepare;
    std::function<void(SatelukLaunchTest&)> good;  // the questions of a launch that starts
    std::function<void(SatelukLaunchTest&)> bad;   // those of one that ends before its file
  };
  static const std::vector<Scenario>& scenarios();
};

const std::vector<SatelukLaunchTest::Scenario>& SatelukLaunchTest::scenarios() {
  using T = SatelukLaunchTest;
  const auto kmeans = [](T& t) {
    t.openData();
    t.trigger("Kmeansclustering1");
    t.saveBoxes(false, false);
  };
  // Differs from kmeans in choosing no method, which leaves global optimization current. The
  // partition and seed checks are thereby tried through both methods.
  const auto global = [](T& t) {
    t.openData();
    t.saveBoxes(false, false);
  };
  const auto randomStart = [](T& t) { t.dialogs_->expectModal("TYUBEForm", startWith(1)).expectPrompt(kPrompt, "3"); };
  // The returned function keeps the two pointers and runs later, so the arguments must be string
  // literals or otherwise outlive the table. An empty message scripts none. The cluster count is
  // the preset 2, so a 3 in the partition is already one too many.
  const auto partitionStart = [](const char* text, const char* message) {
    return [=](T& t) {
      t.write(QStringLiteral("bad.par"), text);
      t.dialogs_->expectModal("TYUBEForm", startWith(0)).expectOpenFile(kPartitionTitle, t.path("bad.par"));
      if (*message) t.dialogs_->expectMessage(QString::fromLatin1(message));
    };
  };
  // With the preset of two clusters, two seeds are needed: a file announcing one is too short, and
  // in "4 11" the second seed exceeds the 10 objects.
  const auto seedStart = [](const char* text, const char* message) {
    return [=](T& t) {
      t.write(QStringLiteral("bad.psd"), text);
      t.dialogs_->expectModal("TYUBEForm", startWith(2))
          .expectOpenFile(kSeedTitle, t.path("bad.psd"))
          .expectMessage(QString::fromLatin1(message));
    };
  };
  // Built once, on the first call, and then shared, so the indices handed out as test rows stay
  // valid while the tests run.
  static const std::vector<Scenario> all = {
      {"classification not named",
       [](T& t) { t.openData(); },
       [](T& t) {
         // The boxes are left as they are in a fresh window, where the classification is ticked,
         // so its name is the first question. An empty name in the second script stands for a
         // cancelled file dialog.
         t.dialogs_->expectSaveFile(kClassificationTitle, t.path("first.par")).expectModal("TYUBEForm", startWith(4));
       },
       [](T& t) { t.dialogs_->expectSaveFile(kClassificationTitle, QString()); }},
      {"matrix not named",
       [](T& t) {
         t.openData();
         t.saveBoxes(false, true);
       },
       [](T& t) { t.dialogs_->expectSaveFile(kMatrixTitle, t.path("m.dis")).expectModal("TYUBEForm", startWith(4)); },
       [](T& t) { t.dialogs_->expectSaveFile(kMatrixTitle, QString()); }},
      {"clusters not a whole number", global, [](T& t) { t.dialogs_->expectModal("TYUBEForm", startWith(4)); },
       [](T& t) {
         t.clusters()->setText(QStringLiteral("2.5"));
         t.dialogs_->expectMessage(QStringLiteral("\"2.5\" is not a valid whole number."));
       }},
      {"more clusters than objects", global, [](T& t) { t.dialogs_->expectModal("TYUBEForm", startWith(4)); },
       [](T& t) {
         // One more than the ten columns, the smallest count that is too large; the case with 0
         // tries the other end of the range.
         t.clusters()->setText(QStringLiteral("11"));
         t.dialogs_->expectMessage(QStringLiteral("The number of clusters must be from 1 to 10."));
       }},
      // Refused before the file names are asked, though both files are ticked.
      {"more clusters than objects, before the names",
       [](T& t) {
         t.openData();
         t.saveBoxes(true, true);
       },
       [](T& t) {
         t.dialogs_->expectSaveFile(kClassificationTitle, t.path("first.par"))
             .expectSaveFile(kMatrixTitle, t.path("m.dis"))
             .expectModal("TYUBEForm", startWith(4));
       },
       [](T& t) {
         // Only the message is scripted, although two names would be asked with both boxes ticked.
         // A check made after the names would therefore meet a question without an answer.
         t.clusters()->setText(QStringLiteral("20"));
         t.dialogs_->expectMessage(QStringLiteral("The number of clusters must be from 1 to 10."));
       }},
      {"no clusters", global, [](T& t) { t.dialogs_->expectModal("TYUBEForm", startWith(4)); },
       [](T& t) {
         t.clusters()->setText(QStringLiteral("0"));
         t.dialogs_->expectMessage(QStringLiteral("The number of clusters must be from 1 to 10."));
       }},
      {"searches cancelled", kmeans, randomStart,
       [](T& t) { t.dialogs_->expectModal("TYUBEForm", startWith(1)).expectPrompt(kPrompt, std::nullopt); }},
      {"partition not chosen", kmeans, randomStart,
       [](T& t) { t.dialogs_->expectModal("TYUBEForm", startWith(0)).expectOpenFile(kPartitionTitle, QString()); }},
      {"partition of 9 for 10 objects", kmeans, randomStart,
       partitionStart("9\r\n1 2 1 2 1 2 1 2 1\r\n", "  Too few objects in init. partition file  ")},
      {"partition with more clusters", global, randomStart,
       partitionStart("10\r\n1 2 1 2 1 2 1 2 1 3\r\n", " Input partition has more clusters than requested ")},
      {"partition with cluster 0", global, randomStart,
       partitionStart("10\r\n1 2 1 2 1 2 1 2 1 0\r\n", " Input partition has cluster numbers below 1 ")},
      {"partition with a fraction", global, randomStart,
       partitionStart("10\r\n1 2 1 2 1 2 1 2 1 1.5\r\n", " Input partition has cluster numbers that are not whole ")},
      {"partition too short", global, randomStart, [](T& t) {
         t.write(QStringLiteral("bad.par"), "10\r\n1 2\r\n");
         t.dialogs_->expectModal("TYUBEForm", startWith(0))
             .expectOpenFile(kPartitionTitle, t.path("bad.par"))
             .expectMessage(t.path("bad.par") +
                            ", line 3: end of file after 2 of 10 values: the cluster number of object 3 missing");
       }},
      {"seeds not chosen", kmeans, randomStart,
       [](T& t) { t.dialogs_->expectModal("TYUBEForm", startWith(2)).expectOpenFile(kSeedTitle, QString()); }},
      {"too few seeds", kmeans, randomStart, seedStart("1\r\n4\r\n", "  Too few seed objects in init. file  ")},
      {"seed beyond the objects", kmeans, randomStart, seedStart("2\r\n4 11\r\n", " Some seeds larger than 10")},
      {"seed repeated", global, randomStart, seedStart("2\r\n4 4\r\n", " Some seeds are given more than once ")},
      {"seed 0", global, randomStart, seedStart("2\r\n0 4\r\n", " Some seeds smaller than 1 ")},
      {"largest cluster count cancelled",
       [](T& t) {
         // The first launch stores 6 as the largest cluster count, and the cancelled prompt of the
         // second must leave that 6 in place.
         t.openData();
         t.trigger("Multiplepartitioning1");
         t.saveBoxes(false, false);
       },
       [](T& t) { t.dialogs_->expectPrompt(kPrompt, "6"); },
       [](T& t) { t.dialogs_->expectPrompt(kPrompt, std::nullopt); }},
      {"reduced data not named",
       [](T& t) {
         t.openData();
         t.trigger("Quickclustering1");
         t.saveBoxes(false, false);
       },
       [](T& t) {
         t.dialogs_->expectSaveFile(QStringLiteral("Output file for reduced data "), t.path("r.dat"))
             .expectSaveFile(QStringLiteral("Output file for selected object no.s as labels"), t.path("r.lab"))
             .expectPrompt(kPrompt, "0.5");
       },
       [](T& t) { t.dialogs_->expectSaveFile(QStringLiteral("Output file for reduced data "), QString()); }},
      {"radius cancelled",
       [](T& t) {
         t.openData();
         t.trigger("Quickclustering1");
         t.saveBoxes(false, false);
       },
       [](T& t) {
         t.dialogs_->expectSaveFile(QStringLiteral("Output file for reduced data "), t.path("r.dat"))
             .expectSaveFile(QStringLiteral("Output file for selected object no.s as labels"), t.path("r.lab"))
             .expectPrompt(kPrompt, "0.5");
       },
       [](T& t) {
         // Both names have been given when the radius is cancelled, so this also checks that
         // naming the output files creates or changes nothing in the folder.
         t.dialogs_->expectSaveFile(QStringLiteral("Output file for reduced data "), t.path("r.dat"))
             .expectSaveFile(QStringLiteral("Output file for selected object no.s as labels"), t.path("r.lab"))
             .expectPrompt(kPrompt, std::nullopt);
       }},
      {"fuzziness refused, then cancelled",
       [](T& t) {
         t.openData();
         t.trigger("Fuzzyclustering1");
         t.saveBoxes(false, false);
       },
       [](T& t) { t.dialogs_->expectPrompt(kPrompt, "2"); },
       [](T& t) {
         // The refused 0.5 is carried into the repeated prompt as its proposal, but after the
         // cancel the stored fuzziness must still be the 2 of the first launch.
         t.dialogs_->expectPrompt(kPrompt, "0.5")
             .expectMessage(QStringLiteral("This must be larger than 1.0"))
             .expectPrompt(kPrompt, std::nullopt);
       }},
      {"ordinal partition not chosen",
       [](T& t) {
         // For ordinal clustering the dialog's items are numbered differently: 0 is the random
         // start and 1 the input partition, the reverse of the other methods.
         t.openData();
         t.trigger("Ordinalclustering1");
         t.saveBoxes(false, false);
       },
       [](T& t) { t.dialogs_->expectModal("TYUBEForm", startWith(0)).expectPrompt(kPrompt, "3"); },
       [](T& t) { t.dialogs_->expectModal("TYUBEForm", startWith(1)).expectOpenFile(kPartitionTitle, QString()); }},
      {"ordinal partition refused",
       [](T& t) {
         t.openData();
         t.trigger("Ordinalclustering1");
         t.saveBoxes(false, false);
       },
       [](T& t) { t.dialogs_->expectModal("TYUBEForm", startWith(0)).expectPrompt(kPrompt, "3"); },
       [](T& t) {
         t.write(QStringLiteral("bad.par"), "10\r\n1 2 1 2 1 2 1 2 1 5\r\n");
         t.dialogs_->expectModal("TYUBEForm", startWith(1))
             .expectOpenFile(kPartitionTitle, t.path("bad.par"))
             .expectMessage(QStringLiteral(" Input partition has more clusters than requested "));
       }},
      {"ordinal searches cancelled",
       [](T& t) {
         t.openData();
         t.trigger("Ordinalclustering1");
         t.saveBoxes(false, false);
       },
       [](T& t) { t.dialogs_->expectModal("TYUBEForm", startWith(0)).expectPrompt(kPrompt, "3"); },
       [](T& t) { t.dialogs_->expectModal("TYUBEForm", startWith(0)).expectPrompt(kPrompt, std::nullopt); }},
      {"name with a line break", [](T& t) { t.openData(); },
       [](T& t) {
         t.dialogs_->expectSaveFile(kClassificationTitle, t.path("first.par")).expectModal("TYUBEForm", startWith(4));
       },
       [](T& t) {
         // The parameter file holds one name per line, so a break inside a name would shift the
         // records after it. The refusal comes after the start dialog, and the message shows the
         // name with the break removed, "twolines.par".
         t.dialogs_->expectSaveFile(kClassificationTitle, t.path("two\nlines.par"))
             .expectModal("TYUBEForm", startWith(4))
             .expectMessage("The file name \"" + t.path("twolines.par") +
                            "\" holds a line break and cannot be passed to the program.");
       }},
      {"parameter file cannot be written", global, [](T& t) { t.dialogs_->expectModal("TYUBEForm", startWith(4)); },
       [](T& t) {
         // A directory takes the place of the parameter file, so opening it for writing fails with
         // EISDIR. The marker from finishRun() is part of the snapshot, so it must survive: the
         // launch may delete it only once the parameter file has been written.
         QVERIFY(QFile::remove(t.path("FOSKAM.kv$")));
         QVERIFY(QDir(t.dir_->path()).mkdir(QStringLiteral("FOSKAM.kv$")));
         t.dialogs_->expectModal("TYUBEForm", startWith(4))
             .expectMessage(t.path("FOSKAM.kv$") + ": cannot save: " + std::strerror(EISDIR));
       }},
  };
  return all;
}

QTEST_MAIN(SatelukLaunchTest)
#include "sateluk_launch_qtest.moc"
