// Sateluk end to end with the real partitioning engines: each method chosen and started through
// the menus and "&Analyze", the engine run in its console window, then the files it left checked
// against the three groups the example data were drawn from, and every plot against those files.
// With KV_SCREENSHOT_DIR set, the windows are saved as pictures.
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "chart_model.h"
#include "kv_chart.h"
#include "plot_canvas.h"
#include "radio_group_box.h"
#include "end_to_end_fixture.h"
#include "sateluk_window.h"
#include "scattergram_window.h"
#include "summary_window.h"

using namespace kv::frontend;

namespace {

const QString kAborted = QStringLiteral("Sorry. Program was aborted or no output.");
const QString kPrompt = QStringLiteral("Run parameter window");
const QString kClassificationTitle = QStringLiteral("Output file for classification");
const char* const kResultButtons[] = {"GraphButton1", "TerButton1", "SummaryButton1"};
// The six engines of the Method menu; Mirbos is the converter that "E&xcel import/export" starts.
const QStringList kPrograms = {"PUTHAL", "GANDEM", "WIXOR", "FOSKAM", "QYX", "RAUNEK", "Mirbos"};
// A run on these 15 objects takes well under a second; the bound only catches a run that hangs.
constexpr int kRunBoundMs = 60000;
// The example data: 15 plots (the rows) drawn around three centres, five plots each, in order.
constexpr int kObjects = 15;
const QList<int> kDrawnGroups = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3};

// The numbers of a file after its first skip lines.
QList<double> numbersAfter(const QByteArray& text, int skip) {
  QList<QByteArray> lines = text.split('\n');
  return numbers(lines.mid(skip).join(' '));
}

// A partition file read as its readers read it: the first number of each block is the object
// count, the n cluster numbers follow. Multiple partitioning writes one block per cluster count.
QList<QList<int>> partitionBlocks(const QByteArray& text) {
  QList<QList<int>> blocks;
  int n = 0;  // the count of the block being read; 0 between blocks
  QList<int> block;
  for (const QByteArray& line : text.split('\n')) {
    const QList<double> values = numbers(line);
    if (values.isEmpty()) continue;
    if (n == 0) {  // a count record: its first number, the rest of the line free text
      n = int(values[0]);
      if (n <= 0) break;
      continue;
    }
    for (double v : values) block << int(v);
    if (block.size() >= n) {
      blocks << block.mid(0, n);
      block.clear();
      n = 0;
    }
  }
  return blocks;
}

// Whether every cluster number lies in 1..k and the partition has n objects.
bool validPartition(const QList<int>& p, int n, int k) {
  return p.size() == n && std::all_of(p.begin(), p.end(), [=](int c) { return c >= 1 && c <= k; });
}

// Whether two partitions put the same objects together, whatever the cluster numbers.
bool sameGroups(const QList<int>& a, const QList<int>& b) {
  if (a.size() != b.size()) return false;
  std::map<int, int> ab, ba;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (ab.emplace(a[i], b[i]).first->second != b[i]) return false;
    if (ba.emplace(b[i], a[i]).first->second != a[i]) return false;
  }
  return true;
}

QString describe(const QList<int>& p) {
  QStringList out;
  for (int c : p) out << QString::number(c);
  return out.join(QLatin1Char(' '));
}

// A score or membership file: a title line, n and p, then n rows of p reals.
struct ScoreFile {
  int n = 0;
  int p = 0;
  QList<QList<double>> rows;
};

ScoreFile readScores(const QByteArray& text) {
  ScoreFile s;
  const QList<QByteArray> lines = text.split('\n');
  const QList<double> head = numbers(lines.value(1));
  if (head.size() < 2) return s;
  s.n = int(head[0]);
  s.p = int(head[1]);
  const QList<double> values = numbersAfter(text, 2);
  for (int i = 0; i < s.n; ++i) s.rows << values.mid(qsizetype(i) * s.p, s.p);
  return s;
}

// The cluster of each object's largest weight.
QList<int> largestWeights(const ScoreFile& s) {
  QList<int> out;
  for (const QList<double>& row : s.rows) out << int(std::max_element(row.begin(), row.end()) - row.begin()) + 1;
  return out;
}

bool near(const QPointF& a, const QPointF& b, double tolerance = 1e-9) {
  return std::fabs(a.x() - b.x()) <= tolerance && std::fabs(a.y() - b.y()) <= tolerance;
}

// Where the ternary plot puts an object with the weights u1, u2, u3, as the plot is defined: the
// height is 1.225 times u1; across the width at that height, u3 / (u2 + u3).
QPointF ternary(double u1, double u2, double u3) {
  const double root2 = std::sqrt(2.0);
  const double y = 1.225 * u1;
  const double s = u2 + u3;
  if (!(s > 0)) return {root2 / 2, y};
  const double a = (1.225 - y) * 1.1546;
  return {(root2 - a) / 2 + a * u3 / s, y};
}

// Whether p lies inside or on the convex polygon whose edges are given, in any order: on the
// same side of every edge as the polygon's centre.
bool inside(const QPointF& p, const std::vector<ChartArrow>& edges) {
  QPointF centre;
  for (const ChartArrow& e : edges) centre += QPointF(e.x0, e.y0);
  centre /= double(edges.size());
  for (const ChartArrow& e : edges) {
    const double ex = e.x1 - e.x0, ey = e.y1 - e.y0;
    const double side = ex * (p.y() - e.y0) - ey * (p.x() - e.x0);
    const double centreSide = ex * (centre.y() - e.y0) - ey * (centre.x() - e.x0);
    if (side * centreSide < -1e-9) return false;
  }
  return true;
}

// Plays the "Initialization" dialog: chooses item in the group shown.
std::function<int(QDialog&)> startWith(int item) {
  return [=](QDialog& d) {
    for (const char* name : {"RadioGroup1", "RadioGroup2"}) {
      auto* box = d.findChild<RadioGroupBox*>(QString::fromLatin1(name));
      if (box && !box->isHidden() && box->button(item)) box->button(item)->click();
    }
    return int(QDialog::Accepted);
  };
}

}  // namespace

class SatelukEndToEndTest : public QObject, public EndToEndFixture<SatelukWindow> {
  Q_OBJECT

 public:
  SatelukEndToEndTest() : EndToEndFixture("sateluk_e2e", kRunBoundMs) {}

 private:
  ScattergramWindow& chart() const { return window_->chartWindow(); }
  void setClusters(const char* k) { window_->findChild<QLineEdit*>(QStringLiteral("MaskEdit2"))->setText(k); }

  // The example data with its plots as the objects (the rows), labelled.
  void openExample() {
    openData(QStringLiteral("three_groups.dat"));
    for (RadioGroupBox* box : window_->findChildren<RadioGroupBox*>(QStringLiteral("RadioGroup1"))) {
      if (box->title() == QLatin1String("Classification of objects as")) box->button(1)->click();
    }
    QVERIFY(!state().objectsAsColumns);
    rowLabels(QStringLiteral("three_groups.lab"));
  }
  // Ticks of "Save files", set through "&Save output files..".
  void saveBoxes(bool classification, bool matrix) {
    dialogs_->expectModal(QStringLiteral("TSaveFilesDialog1"), [=](QDialog& d) {
      d.findChild<QCheckBox*>(QStringLiteral("ObjectBox1"))->setChecked(classification);
      d.findChild<QCheckBox*>(QStringLiteral("DissBox1"))->setChecked(matrix);
      return int(QDialog::Accepted);
    });
    trigger("SaveFiles1");
  }

  // The partition file is one partition of the 15 plots into at most k clusters.
  QList<int> checkPartition(const QString& name, int k) {
    const QList<QList<int>> blocks = partitionBlocks(read(name));
    if (blocks.isEmpty() || !validPartition(blocks[0], kObjects, k)) {
      qWarning("%s: %s", qPrintable(name), read(name).constData());
      return {};
    }
    return blocks[0];
  }

 private slots:
  void init() {
    start(kPrograms, {"three_groups.dat", "three_groups.lab", "three_groups_start.par", "three_groups.psd"},
          [](SatelukWindow& w) { w.setRandomRealSource([] { return 0.4137; }); });
  }
  void cleanup() { finish(); }

  // K-means from each start the "Initialization" dialog offers finds the three drawn groups.
  void kMeans_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("startFile");
    QTest::newRow("input partition") << 0 << "three_groups_start.par";
    QTest::newRow("random start") << 1 << "";
    QTest::newRow("input seeds") << 2 << "three_groups.psd";
    QTest::newRow("random seeds") << 3 << "";
    QTest::newRow("farthest seeds") << 4 << "";
  }
  void kMeans() {
    QFETCH(int, start);
    QFETCH(QString, startFile);
    openExample();
    trigger("Kmeansclustering1");
    setClusters("3");
    dialogs_->expectSaveFile(kClassificationTitle, path(QStringLiteral("kmeans.par")))
        .expectModal(QStringLiteral("TYUBEForm"), startWith(start));
    if (start == 1 || start == 3) dialogs_->expectPrompt(kPrompt, QStringLiteral("3"));
    if (start == 0) dialogs_->expectOpenFile(QStringLiteral("File for input partition"), path(startFile));
    if (start == 2) dialogs_->expectOpenFile(QStringLiteral("File for input seed objects"), path(startFile));
    analyzeToSuccess();
    if (start == 1) shoot(*window_, "main_window");
    checkSummary("ITERATIVE RELOCATION BY PROGRAM PUTHAL", start == 1 ? "summary" : nullptr);
    const QList<int> p = checkPartition(QStringLiteral("kmeans.par"), 3);
    QVERIFY2(sameGroups(p, kDrawnGroups), qPrintable(describe(p)));
    // Only the fuzzy scattergram reads the classification of a run.
    QVERIFY(!button("GraphButton1")->isEnabled() && !button("TerButton1")->isEnabled());
  }

  // The partition PUTHAL wrote, drawn as convex polygons over the data file read as a score file
  // (its rows are the plots, its columns the axes): each polygon encloses its cluster's points.
  void polygonsOverScores() {
    openExample();
    trigger("Kmeansclustering1");
    setClusters("3");
    dialogs_->expectSaveFile(kClassificationTitle, path(QStringLiteral("kmeans.par")))
        .expectModal(QStringLiteral("TYUBEForm"), startWith(4));
    analyzeToSuccess();
    const QList<int> p = checkPartition(QStringLiteral("kmeans.par"), 3);
    QVERIFY(!p.isEmpty());

    trigger("CloseDatafile1");
    dialogs_->expectOpenFile(QStringLiteral("File for group memberships"), path(QStringLiteral("kmeans.par")))
        .expectOpenFile(QStringLiteral("File for fuzzy classification or ordination"),
                        path(QStringLiteral("three_groups.dat")))
        .expectOpenFile(QStringLiteral("Label file"), path(QStringLiteral("three_groups.lab")));
    trigger("Convexpolygons1");
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    QVERIFY(chart().isVisible());
    const ScoreFile scores = readScores(read(QStringLiteral("three_groups.dat")));
    QCOMPARE(scores.n, kObjects);
    QList<QPointF> expected;
    for (const QList<double>& row : scores.rows) expected << QPointF(row[0], row[1]);
    const QList<QPointF> drawn = pointsOf(chart().series(1));
    QCOMPARE(drawn.size(), expected.size());
    for (int i = 0; i < kObjects; ++i) QVERIFY2(near(drawn[i], expected[i]), qPrintable(QString::number(i + 1)));

    // One polygon a cluster: its corners are points of one cluster, and it holds all of them.
    const auto& series = chart().chart().model().series();
    std::set<int> covered;
    for (std::size_t k = 5; k < series.size(); ++k) {
      if (series[k]->kind() != SeriesKind::Arrow) continue;
      const std::vector<ChartArrow>& edges = static_cast<const ArrowSeries&>(*series[k]).arrows;
      QVERIFY(edges.size() >= 3);
      int cluster = 0;
      for (int i = 0; i < kObjects && !cluster; ++i) {
        if (near(expected[i], QPointF(edges[0].x0, edges[0].y0))) cluster = p[i];
      }
      QVERIFY(cluster > 0);
      for (const ChartArrow& e : edges) {
        bool corner = false;
        for (int i = 0; i < kObjects; ++i) corner = corner || (p[i] == cluster && near(expected[i], QPointF(e.x0, e.y0)));
        QVERIFY2(corner, qPrintable(QStringLiteral("(%1, %2)").arg(e.x0).arg(e.y0)));
      }
      for (int i = 0; i < kObjects; ++i) {
        if (p[i] == cluster) QVERIFY2(inside(expected[i], edges), qPrintable(QString::number(i + 1)));
      }
      covered.insert(cluster);
    }
    QCOMPARE(covered, (std::set<int>{1, 2, 3}));
    shoot(chart(), "polygons");
  }

  // Multiple partitioning up to 4 clusters: one partition a cluster count, the 3-cluster one the
  // drawn groups. Then "E&xit" deletes the marker.
  void multiplePartitioning() {
    openExample();
    trigger("Multiplepartitioning1");
    dialogs_->expectSaveFile(kClassificationTitle, path(QStringLiteral("multi.par")))
        .expectPrompt(kPrompt, QStringLiteral("4"));
    analyzeToSuccess();
    checkSummary("MULTIPLE PARTITIONING BY PRG. GANDEM");
    const QList<QList<int>> blocks = partitionBlocks(read(QStringLiteral("multi.par")));
    QCOMPARE(blocks.size(), qsizetype{3});
    for (int k = 2; k <= 4; ++k) QVERIFY2(validPartition(blocks[k - 2], kObjects, k), qPrintable(QString::number(k)));
    QVERIFY2(sameGroups(blocks[1], kDrawnGroups), qPrintable(describe(blocks[1])));

    const QString lastParameters = QString::fromStdString(state().lastParameterFile);
    trigger("Exit1");
    QVERIFY(!exists(QStringLiteral("SUCCES.KV$")));
    QVERIFY(!QFile::exists(lastParameters));  // "Delete temporary files" is ticked by default
    QVERIFY(exists(QStringLiteral("multi.par")) && exists(QStringLiteral("Sateluk.Ini")));
  }

  // Quick clustering with a radius that holds each drawn group: three clusters, and the reduced
  // data are the rows of the seed plots named in the seed label file.
  void quickClustering() {
    openExample();
    trigger("Quickclustering1");
    dialogs_->expectSaveFile(kClassificationTitle, path(QStringLiteral("quick.par")))
        .expectSaveFile(QStringLiteral("Output file for reduced data "), path(QStringLiteral("seeds.dat")))
        .expectSaveFile(QStringLiteral("Output file for selected object no.s as labels"), path(QStringLiteral("seeds.lab")))
        .expectPrompt(kPrompt, QStringLiteral("5"));
    analyzeToSuccess();
    checkSummary("QUICK CLUSTERING BY PROGRAM WIXOR");
    const QList<int> p = checkPartition(QStringLiteral("quick.par"), kObjects);
    QVERIFY2(sameGroups(p, kDrawnGroups), qPrintable(describe(p)));

    const ScoreFile data = readScores(read(QStringLiteral("three_groups.dat")));
    const ScoreFile reduced = readScores(read(QStringLiteral("seeds.dat")));
    QCOMPARE(reduced.n, 3);
    QCOMPARE(reduced.p, 4);
    const QList<QByteArray> labels = read(QStringLiteral("seeds.lab")).split('\n');
    QCOMPARE(numbers(labels.value(0)).value(0), 3.0);
    std::set<int> seedGroups;
    for (int s = 0; s < 3; ++s) {
      const int object = labels.value(s + 1).trimmed().toInt();
      QVERIFY2(object >= 1 && object <= kObjects, labels.value(s + 1).constData());
      seedGroups.insert(kDrawnGroups[object - 1]);
      for (int j = 0; j < 4; ++j) QVERIFY(std::fabs(reduced.rows[s][j] - data.rows[object - 1][j]) < 1e-6);
    }
    QCOMPARE(seedGroups.size(), std::size_t{3});
  }

  // Global optimization of the plots as rows by Euclidean distance, from the poor starting
  // partition and from the seed file.
  void globalOptimizationOfRows_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("startFile");
    QTest::newRow("input partition") << 0 << "File for input partition" << "three_groups_start.par";
    QTest::newRow("input seeds") << 2 << "File for input seed objects" << "three_groups.psd";
  }
  void globalOptimizationOfRows() {
    QFETCH(int, start);
    QFETCH(QString, title);
    QFETCH(QString, startFile);
    openExample();
    trigger("Globaloptimization1");
    QCOMPARE(state().coefficientCode, 35);
    setClusters("3");
    dialogs_->expectSaveFile(kClassificationTitle, path(QStringLiteral("global.par")))
        .expectModal(QStringLiteral("TYUBEForm"), startWith(start))
        .expectOpenFile(title, path(startFile));
    analyzeToSuccess();
    checkSummary("ITERATIVE RELOCATION BY PROGRAM FOSKAM");
    const QList<int> p = checkPartition(QStringLiteral("global.par"), 3);
    QVERIFY2(sameGroups(p, kDrawnGroups), qPrintable(describe(p)));
  }

  // Global optimization on the raw data with the Gower formula, saving the semimatrix; then on
  // that semimatrix; then ordinal clustering of its ranks. The Gower formula takes the objects as
  // the columns (its variable counts are counts of rows), so the plots go in as columns here.
  void globalOptimizationAndRanks() {
    const ScoreFile data = readScores(read(QStringLiteral("three_groups.dat")));
    QByteArray columns = "The plots as columns\r\n         4        15\r\n";
    for (int j = 0; j < 4; ++j) {
      for (const QList<double>& row : data.rows) columns += ' ' + QByteArray::number(row[j], 'f', 2);
      columns += "\r\n";
    }
    write(QStringLiteral("columns.dat"), columns);
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(QStringLiteral("columns.dat")));
    trigger("Open1");
    dialogs_->expectOpenFile(QStringLiteral("Label file for columns"), path(QStringLiteral("three_groups.lab")));
    trigger("OpenLabelfile1");
    trigger("Globaloptimization1");
    dialogs_->expectModal(QStringLiteral("TMixed"), [](QDialog&) { return int(QDialog::Accepted); });
    trigger("Gowerformula1");
    QCOMPARE(state().coefficientCode, 41);
    saveBoxes(true, true);
    setClusters("3");
    dialogs_->expectSaveFile(kClassificationTitle, path(QStringLiteral("gower.par")))
        .expectSaveFile(QStringLiteral("Output file for semimatrix"), path(QStringLiteral("gower.dis")))
        .expectModal(QStringLiteral("TYUBEForm"), startWith(4));
    analyzeToSuccess();
    checkSummary("ITERATIVE RELOCATION BY PROGRAM FOSKAM");
    QList<int> p = checkPartition(QStringLiteral("gower.par"), 3);
    QVERIFY2(sameGroups(p, kDrawnGroups), qPrintable(describe(p)));

    // The semimatrix: its count, then row i's i values, the last of them the diagonal's 0.
    const QByteArray matrix = read(QStringLiteral("gower.dis"));
    const QList<double> values = numbersAfter(matrix, 1);
    QCOMPARE(values.value(0), double(kObjects));
    QCOMPARE(values.size(), qsizetype{1 + kObjects * (kObjects + 1) / 2});

    trigger("CloseDatafile1");
    dialogs_->expectOpenFile(QStringLiteral("Open file for input semimatrix"), path(QStringLiteral("gower.dis")));
    trigger("OpenMatrix1");
    trigger("Globaloptimization1");
    setClusters("3");
    dialogs_->expectSaveFile(kClassificationTitle, path(QStringLiteral("from_matrix.par")))
        .expectModal(QStringLiteral("TYUBEForm"), startWith(1))
        .expectPrompt(kPrompt, QStringLiteral("3"));
    analyzeToSuccess();
    checkSummary("ITERATIVE RELOCATION BY PROGRAM FOSKAM");
    p = checkPartition(QStringLiteral("from_matrix.par"), 3);
    QVERIFY2(sameGroups(p, kDrawnGroups), qPrintable(describe(p)));

    // The ranks of the saved dissimilarities (1 the smallest), in the same layout.
    QList<double> off;
    for (int i = 1, at = 1; i <= kObjects; at += i, ++i) off += values.mid(at, i - 1);
    QList<double> sorted = off;
    std::sort(sorted.begin(), sorted.end());
    QByteArray ranks = "Ranks of the Gower dissimilarities\r\n" + QByteArray::number(kObjects) + "\r\n";
    for (int i = 1, at = 0; i <= kObjects; ++i) {
      for (int j = 1; j < i; ++j, ++at) {
        ranks += QByteArray::number(std::lower_bound(sorted.begin(), sorted.end(), off[at]) - sorted.begin() + 1) + ' ';
      }
      ranks += "0\r\n";
    }
    write(QStringLiteral("ranks.dis"), ranks);
    trigger("CloseDisMatrixfile1");
    dialogs_->expectOpenFile(QStringLiteral("Open file for input semimatrix"), path(QStringLiteral("ranks.dis")));
    trigger("OpenMatrix1");
    trigger("Ordinalclustering1");
    setClusters("3");
    dialogs_->expectSaveFile(kClassificationTitle, path(QStringLiteral("ranks.par")))
        .expectModal(QStringLiteral("TForm5"), [](QDialog& d) {
          d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"))->button(1)->click();
          return int(QDialog::Accepted);
        })
        .expectModal(QStringLiteral("TYUBEForm"), startWith(0))
        .expectPrompt(kPrompt, QStringLiteral("3"));
    analyzeToSuccess();
    checkSummary("CLUSTER ANALYSIS PERFORMED BY PROGRAM RAUNEK");
    p = checkPartition(QStringLiteral("ranks.par"), 3);
    QVERIFY2(sameGroups(p, kDrawnGroups), qPrintable(describe(p)));
  }

  // Ordinal clustering of the raw data by Kendall's tau, from a random start.
  void ordinalKendall() {
    openExample();
    trigger("Ordinalclustering1");
    trigger("Kendallstau1");
    QCOMPARE(state().coefficientCode, 61);
    setClusters("3");
    dialogs_->expectSaveFile(kClassificationTitle, path(QStringLiteral("kendall.par")))
        .expectModal(QStringLiteral("TYUBEForm"), startWith(0))
        .expectPrompt(kPrompt, QStringLiteral("3"));
    analyzeToSuccess();
    checkSummary("CLUSTER ANALYSIS PERFORMED BY PROGRAM RAUNEK");
    // Each group ranks the four traits in its own order, so the rank correlations find them too.
    const QList<int> p = checkPartition(QStringLiteral("kendall.par"), 3);
    QVERIFY2(sameGroups(p, kDrawnGroups), qPrintable(describe(p)));
  }

  // Fuzzy clustering with three and with four clusters: the scattergram shows the membership
  // file's rows on axes 1 and 2; the ternary plot, for three clusters only, places each plot by
  // its three weights.
  void fuzzyClustering_data() {
    QTest::addColumn<int>("k");
    QTest::newRow("3 clusters") << 3;
    QTest::newRow("4 clusters") << 4;
  }
  void fuzzyClustering() {
    QFETCH(int, k);
    openExample();
    trigger("Fuzzyclustering1");
    setClusters(k == 3 ? "3" : "4");
    dialogs_->expectSaveFile(kClassificationTitle, path(QStringLiteral("FuzPart.ord")))
        .expectPrompt(kPrompt, QStringLiteral("2"));
    analyzeToSuccess();
    checkSummary("FUZZY C-MEANS CLUSTERING BY PROGRAM QYX");
    QCOMPARE(button("TerButton1")->isEnabled(), k == 3);

    const ScoreFile m = readScores(read(QStringLiteral("FuzPart.ord")));
    QCOMPARE(m.n, kObjects);
    QCOMPARE(m.p, k);
    for (const QList<double>& row : m.rows) {
      double sum = 0;
      for (double w : row) sum += w;
      QVERIFY2(std::fabs(sum - 1) < 1e-3, qPrintable(QString::number(sum)));
    }
    if (k == 3) QVERIFY2(sameGroups(largestWeights(m), kDrawnGroups), qPrintable(describe(largestWeights(m))));

    click("GraphButton1");
    QVERIFY(chart().isVisible());
    QCOMPARE(chart().windowTitle(), QStringLiteral("Scattergram"));
    const QList<QPointF> drawn = pointsOf(chart().series(1));
    QCOMPARE(drawn.size(), qsizetype{kObjects});
    for (int i = 0; i < kObjects; ++i) {
      QVERIFY2(near(drawn[i], QPointF(m.rows[i][0], m.rows[i][1])), qPrintable(QString::number(i + 1)));
    }
    if (k != 3) return;
    shoot(chart(), "fuzzy_scattergram");

    click("TerButton1");
    QCOMPARE(chart().windowTitle(), QStringLiteral("Ternary plot"));
    const QList<QPointF> placed = pointsOf(chart().series(1));
    QCOMPARE(placed.size(), qsizetype{kObjects});
    for (int i = 0; i < kObjects; ++i) {
      const QPointF at = ternary(m.rows[i][0], m.rows[i][1], m.rows[i][2]);
      QVERIFY2(near(placed[i], at), qPrintable(QString::number(i + 1)));
    }
    QCOMPARE(pointsOf(chart().series(3)).size(), qsizetype{3});  // the corners
    shoot(chart(), "ternary_plot");
  }

  // A run the engine stops (its data file spoilt after it was opened): the summary and the fuzzy
  // scattergram answer that there is no output, and the result buttons go off.
  void abortedRunDisablesTheResults() {
    QByteArray text = read(QStringLiteral("three_groups.dat"));
    write(QStringLiteral("spoilt.dat"), text);
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(QStringLiteral("spoilt.dat")));
    trigger("Open1");
    trigger("Fuzzyclustering1");
    setClusters("3");
    text.truncate(text.indexOf("\r\n", text.indexOf("\r\n") + 2) + 2);
    write(QStringLiteral("spoilt.dat"), text + "    1.62    1.76    x\r\n");
    dialogs_->expectSaveFile(kClassificationTitle, path(QStringLiteral("never.ord")))
        .expectPrompt(kPrompt, QStringLiteral("2"));
    QVERIFY(analyze() != 0);
    QVERIFY(!exists(QStringLiteral("SUCCES.KV$")));
    QVERIFY(button("TerButton1")->isEnabled());
    dialogs_->expectMessage(kAborted);
    click("SummaryButton1");
    QVERIFY(!button("SummaryButton1")->isEnabled());
    dialogs_->expectMessage(kAborted);
    click("GraphButton1");
    for (const char* name : kResultButtons) QVERIFY2(!button(name)->isEnabled(), name);
    QVERIFY(!window_->summaryWindow().isVisible() && !chart().isVisible());
  }

  // The converter starts in the program directory and runs on its own; Sateluk does not wait for
  // it. A window program never ends by itself, so the bounded wait ends it by its id and fails.
  void converterStartsAndIsEndedByTheBound() {
    trigger("Excelimportexport1");
    const qint64 pid = runs_->runner().lastProcessId();
    QVERIFY(pid > 0);
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath(),
             QFileInfo(runs_->directory()).canonicalFilePath());
    const RunOutcome outcome = runs_->waitForLastRun(500);
    QVERIFY(!outcome.ended);
    QVERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
  }
};

QTEST_MAIN(SatelukEndToEndTest)
#include "sateluk_end_to_end_qtest.moc"
