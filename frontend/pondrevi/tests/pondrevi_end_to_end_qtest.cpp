// Pondrevi end to end with the real engines: each classification chosen and started through the
// menus and "&Analyze", the engine run in its console window, then the files it left checked
// against what the dialogs asked for and against an independent reference.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>

#include "chart_model.h"
#include "general_options_dialog.h"
#include "pondrevi_window.h"
#include "radio_choice_dialog.h"
#include "radio_group_box.h"
#include "end_to_end_fixture.h"
#include "save_files_dialog.h"
#include "summary_window.h"
#include "tirvec_dialog.h"
#include "tree_chart_window.h"
#include "tree_drawing.h"

using namespace kv::frontend;

namespace {

const QString kTreeTitle = QStringLiteral("Output file for tree data");
const QString kSequenceTitle = QStringLiteral("Output file for obj. sequence");
const QString kMatrixTitle = QStringLiteral("Output file for semimatrix");
const QString kWithinTitle = QStringLiteral("Output file for within-tree distances");
const QString kRanksTitle = QStringLiteral("Output file for ranked mtx");
const QString kAborted = QStringLiteral("Sorry. Program was aborted");
// Every engine Pondrevi starts, and the converter of "E&xcel import/export".
const QStringList kPrograms = {"GOVIR", "ZURK", "KEFLU", "DORPE", "TIRVEC", "TELIRAB", "DALTOS", "SULVI", "Mirbos"};
// A run of these small files takes well under a second; the bound only catches a run that hangs.
constexpr int kRunBoundMs = 60000;

QList<QByteArray> linesOf(const QByteArray& text) {
  QList<QByteArray> lines = text.split('\n');
  for (QByteArray& l : lines) {
    if (l.endsWith('\r')) l.chop(1);
  }
  return lines;
}

// The labels of a label file as the tree drawing shows them: the first 8 characters of each line
// after the count.
QStringList labelsOf(const QByteArray& text) {
  QStringList out;
  for (const QByteArray& line : linesOf(text).mid(1)) out << QString::fromLatin1(line.left(8)).trimmed();
  return out;
}

// A dendrogram file (or the rooted additive tree file, which adds a leaf height per object): the
// title, n, then n - 1 fusions of two labels, two sizes and a level.
struct FileFusion {
  int a = 0, b = 0, sizeA = 0, sizeB = 0;
  double level = 0;
};
struct Dendrogram {
  QByteArray title;
  int n = 0;
  QList<FileFusion> fusions;
  QList<double> leafHeights;
  bool complete = false;  // every record the counts call for was there
};

Dendrogram readDendrogram(const QByteArray& text, bool additive = false) {
  Dendrogram d;
  const QList<QByteArray> lines = linesOf(text);
  if (lines.size() < 2) return d;
  d.title = lines[0];
  d.n = int(numbers(lines[1]).value(0));
  QList<double> values;
  for (qsizetype k = 2; k < lines.size(); ++k) values += numbers(lines[k]);
  if (d.n < 2 || values.size() < 5 * (d.n - 1) + (additive ? d.n : 0)) return d;
  for (int k = 0; k < d.n - 1; ++k) {
    const double* v = values.constData() + 5 * k;
    d.fusions << FileFusion{int(v[0]), int(v[1]), int(v[2]), int(v[3]), v[4]};
  }
  if (additive) d.leafHeights = values.mid(5 * (d.n - 1), d.n);
  d.complete = true;
  return d;
}

// The fusions form one hierarchy of objects 1..n: each fuses two clusters alive at that time,
// labelled by their smallest object, with their true sizes, and the survivor keeps the smaller
// label. Either label may stand first: the engines keep the order in which the fusion (or
// division) met the two clusters.
QString hierarchyFault(const Dendrogram& d) {
  if (!d.complete) return QStringLiteral("incomplete file");
  std::map<int, int> alive;  // label -> size
  for (int k = 1; k <= d.n; ++k) alive[k] = 1;
  for (const FileFusion& f : d.fusions) {
    if (f.a == f.b) return QStringLiteral("fusion of %1 with itself").arg(f.a);
    if (!alive.count(f.a) || !alive.count(f.b)) return QStringLiteral("fusion of %1 and %2: not both alive").arg(f.a).arg(f.b);
    if (alive[f.a] != f.sizeA || alive[f.b] != f.sizeB) return QStringLiteral("sizes of %1 and %2").arg(f.a).arg(f.b);
    const int kept = std::min(f.a, f.b), gone = std::max(f.a, f.b);
    alive[kept] = f.sizeA + f.sizeB;
    alive.erase(gone);
  }
  return alive.size() == 1 ? QString() : QStringLiteral("%1 clusters left").arg(alive.size());
}

QList<double> levels(const Dendrogram& d) {
  QList<double> out;
  for (const FileFusion& f : d.fusions) out << f.level;
  return out;
}

// A semimatrix file: the title, n, then the lower triangle with its diagonal row by row.
struct Semimatrix {
  int n = 0;
  QList<double> values;  // n(n+1)/2, packed row by row
  double at(int i, int j) const {  // 1-based
    const int m = std::max(i, j), k = std::min(i, j);
    return values.value(qsizetype(m) * (m - 1) / 2 + k - 1);
  }
};

Semimatrix readSemimatrix(const QByteArray& text) {
  Semimatrix s;
  const QList<QByteArray> lines = linesOf(text);
  if (lines.size() < 2) return s;
  s.n = int(numbers(lines[1]).value(0));
  for (qsizetype k = 2; k < lines.size(); ++k) s.values += numbers(lines[k]);
  return s;
}

// A spanning-tree or unrooted tree file: the title, the node count (and, for an unrooted tree, the
// object count), N - 1 edges and N node rows of four numbers.
struct EdgeFile {
  int nodes = 0, objects = 0;
  QList<std::pair<int, int>> edges;
  QList<QList<double>> nodeRows;
};

EdgeFile readEdges(const QByteArray& text, bool unrooted) {
  EdgeFile e;
  const QList<QByteArray> lines = linesOf(text);
  if (lines.size() < 2) return e;
  const QList<double> head = numbers(lines[1]);
  e.nodes = int(head.value(0));
  e.objects = unrooted ? int(head.value(1)) : e.nodes;
  QList<double> values;
  for (qsizetype k = 2; k < lines.size(); ++k) values += numbers(lines[k]);
  if (e.nodes < 2 || values.size() < 2 * (e.nodes - 1) + 4 * e.nodes) return e;
  for (int k = 0; k < e.nodes - 1; ++k) e.edges << std::pair{int(values[2 * k]), int(values[2 * k + 1])};
  for (int k = 0; k < e.nodes; ++k) e.nodeRows << values.mid(2 * (e.nodes - 1) + 4 * k, 4);
  return e;
}

// The edges join nodes 1..N into one tree.
bool isTree(const EdgeFile& e) {
  if (e.nodes < 2 || e.edges.size() != e.nodes - 1) return false;
  QList<int> root(e.nodes + 1);
  std::iota(root.begin(), root.end(), 0);
  const std::function<int(int)> find = [&](int x) { return root[x] == x ? x : root[x] = find(root[x]); };
  for (const auto& [u, v] : e.edges) {
    if (u < 1 || v < 1 || u > e.nodes || v > e.nodes || find(u) == find(v)) return false;
    root[find(u)] = find(v);
  }
  return true;
}

// The reference, run once for the binary: the hierarchies of SciPy on the Euclidean distances
// between the meadow's sites, and the length of their minimum spanning tree. Each line is a key
// and its values: the sorted fusion heights of a method, or the tree's length.
constexpr const char* kReferenceScript = R"(
import sys
import numpy as np
from scipy.cluster.hierarchy import linkage
from scipy.sparse.csgraph import minimum_spanning_tree
from scipy.spatial.distance import pdist, squareform
lines = open(sys.argv[1]).read().split('\n')
rows, cols = map(int, lines[1].split()[:2])
x = np.array(' '.join(lines[2:]).split(), dtype=float)[:rows * cols].reshape(rows, cols).T
d = pdist(x)
for method in ('single', 'complete', 'average', 'centroid'):
    print(method, ' '.join('%.9g' % h for h in sorted(linkage(x if method == 'centroid' else d, method)[:, 2])))
print('mst', '%.9g' % minimum_spanning_tree(squareform(d)).sum())
)";

}  // namespace

class PondreviEndToEndTest : public QObject, public EndToEndFixture<PondreviWindow> {
  Q_OBJECT

 public:
  PondreviEndToEndTest() : EndToEndFixture("pondrevi_e2e", kRunBoundMs) {}

 private:
  std::map<QString, QList<double>> reference_;

  // A file of the program folder, or one named by its whole path; empty when it is missing.
  QByteArray read(const QString& name) const {
    QFile f(QDir::isAbsolutePath(name) ? name : path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  HierarchicalState& hier() { return window_->hierarchical(); }

  void openMatrix(const QString& name) {
    dialogs_->expectOpenFile(QStringLiteral("Open file for input semimatrix"), path(name));
    trigger("OpenMatrix1");
  }
  // The ticks of "Save files", in box order: tree, sequence, dissimilarity matrix, ranks,
  // within-tree distances.
  void saveBoxes(bool tree, bool sequence, bool matrix, bool ranks, bool withinTree) {
    dialogs_->expectModal(QStringLiteral("TSaveFilesDialog1"), [=](QDialog& d) {
      const std::pair<const char*, bool> ticks[] = {
          {"TreeBox1", tree}, {"SequBox1", sequence}, {"DissBox1", matrix}, {"RankBox1", ranks}, {"WithintreeD", withinTree}};
      for (const auto& [name, ticked] : ticks) d.findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(ticked);
      return int(QDialog::Accepted);
    });
    trigger("SaveFiles1");
  }
  void rowsClassified() {
    window_->findChild<QWidget*>(QStringLiteral("SidePanel"))
        ->findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"))
        ->button(1)
        ->click();
  }
  void deleteTemporaryFiles(bool ticked) {
    window_->generalOptions().findChild<QCheckBox*>(QStringLiteral("Delfiles"))->setChecked(ticked);
  }

  // The run to success, and only the tree and the summary offered.
  void analyzeToSuccess() {
    EndToEndFixture::analyzeToSuccess();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(QStringList({"GraphButton1", "SummaryButton1"}), resultButtonsOn());
  }
  QStringList resultButtonsOn() const {
    QStringList on;
    for (const char* name : {"GraphButton1", "SummaryButton1"}) {
      if (button(name)->isEnabled()) on << QString::fromLatin1(name);
    }
    return on;
  }
  // The engine's report, which has replaced the parameter file Pondrevi wrote.
  QByteArray report() { return read(QString::fromStdString(state().lastParameterFile)); }
  void checkReport(const char* text) {
    const QByteArray r = report();
    QVERIFY2(r.contains(text), qPrintable(QStringLiteral("%1 not in:\n%2").arg(QLatin1String(text), QString::fromLatin1(r.left(800)))));
  }

  // A dendrogram of n objects in the file the tree question was answered with.
  Dendrogram checkDendrogram(const QString& file, int n, bool additive = false) {
    const Dendrogram d = readDendrogram(read(file), additive);
    [&] {
      QCOMPARE(d.n, n);
      const QString fault = hierarchyFault(d);
      QVERIFY2(fault.isEmpty(), qPrintable(file + QStringLiteral(": ") + fault));
    }();
    return d;
  }

  void checkLevels(const Dendrogram& d, const QString& key) {
    QList<double> got = levels(d);
    std::sort(got.begin(), got.end());
    const QList<double> want = reference_[key];
    QCOMPARE(got.size(), want.size());
    for (qsizetype k = 0; k < got.size(); ++k) {
      QVERIFY2(std::fabs(got[k] - want[k]) <= 1e-4 * std::max(1.0, std::fabs(want[k])),
               qPrintable(QStringLiteral("%1 level %2: %3, reference %4").arg(key).arg(k + 1).arg(got[k]).arg(want[k])));
    }
  }

  // The sequence file holds each of the n objects once.
  void checkSequence(const QString& file, int n) {
    QList<double> values = numbers(read(file));
    QVERIFY2(values.size() >= n, qPrintable(file));
    values = values.mid(values.size() - n);
    QList<int> objects;
    for (double v : values) objects << int(v);
    std::sort(objects.begin(), objects.end());
    QList<int> all(n);
    std::iota(all.begin(), all.end(), 1);
    QCOMPARE(objects, all);
  }

  TreeChartWindow& chart() const { return window_->treeChart(); }
  const TreeRenderer& renderer() const { return window_->treeRenderer(); }

  // "&Draw tree" draws the tree file's dendrogram: every bracket joins the two clusters of its
  // fusion at the file's level to 1/F, each cluster's leaves stand side by side, the leaves carry
  // the labels of their objects (or their numbers), and the heights of a rooted additive tree's
  // leaves are the file's. A global optimization leaves its top fusion without a bracket.
  void checkDendrogramDrawing(const Dendrogram& d, const QString& labelFile, bool globalOptimization = false) {
    click("GraphButton1");
    QVERIFY(chart().isVisible());
    QCOMPARE(renderer().pictureKind(), 1);
    const DendrogramPicture& pic = renderer().dendrogram();
    QCOMPARE(pic.n, d.n);
    QCOMPARE(int(pic.brackets.size()), d.n - 1);
    const double f = pic.scale;
    const QStringList labels = labelFile.isEmpty() ? QStringList() : labelsOf(read(labelFile));
    std::map<int, double> x, height;  // per cluster label, as the layout must have it
    std::map<int, QList<int>> members;
    for (int k = 0; k < d.n; ++k) {
      const int object = pic.leafObjects[std::size_t(k)];
      QCOMPARE(pic.leaves[std::size_t(k)].x, double(k + 1));
      const double h = d.leafHeights.isEmpty() ? 0 : d.leafHeights[object - 1];
      QVERIFY(std::fabs(pic.leaves[std::size_t(k)].height - h) <= 0.5 / f + 1e-9);
      x[object] = k + 1;
      height[object] = pic.leaves[std::size_t(k)].height;
      members[object] = {k + 1};
      const QString text = QString::fromStdString(pic.leafTexts[std::size_t(k)]).trimmed();
      QCOMPARE(text, labels.isEmpty() ? QString::number(object) : labels.value(object - 1));
    }
    for (int k = 0; k < d.n - 1; ++k) {
      const FileFusion& fu = d.fusions[k];
      const Bracket& b = pic.brackets[std::size_t(k)];
      const double level = std::nearbyint(fu.level * f) / f;
      const bool top = k == d.n - 2;
      if (globalOptimization && top) {
        QVERIFY(!b.drawn);
      } else {
        QVERIFY(b.drawn);
        QVERIFY2(std::fabs(b.level - level) <= 1e-9 * std::max(1.0, std::fabs(level)),
                 qPrintable(QStringLiteral("fusion %1: %2, file %3").arg(k + 1).arg(b.level).arg(fu.level)));
        // The two ends stand on the two clusters, in either order.
        const bool straight = b.firstX == x[fu.a] && b.secondX == x[fu.b];
        const bool exchanged = b.firstX == x[fu.b] && b.secondX == x[fu.a];
        QVERIFY2(straight || exchanged, qPrintable(QStringLiteral("fusion %1 of %2 and %3").arg(k + 1).arg(fu.a).arg(fu.b)));
        QVERIFY(std::fabs((straight ? b.firstHeight : b.secondHeight) - height[fu.a]) < 1e-9);
        QVERIFY(std::fabs((straight ? b.secondHeight : b.firstHeight) - height[fu.b]) < 1e-9);
      }
      QList<int> both = members[fu.a] + members[fu.b];
      std::sort(both.begin(), both.end());
      QCOMPARE(both.back() - both.front() + 1, int(both.size()));
      const int kept = std::min(fu.a, fu.b), gone = std::max(fu.a, fu.b);
      x[kept] = (x[fu.a] + x[fu.b]) / 2;
      height[kept] = level;
      members[kept] = both;
      members.erase(gone);
    }
  }

  // "&Draw tree" draws a spanning or unrooted tree's edges between the file's node positions, in
  // the coordinates the unrooted tree shape chooses, and labels the objects (not the inner nodes).
  void checkEdgeDrawing(const EdgeFile& e, const QString& labelFile, bool unrooted) {
    click("GraphButton1");
    QVERIFY(chart().isVisible());
    QCOMPARE(renderer().pictureKind(), 2);
    const TreePicture& pic = renderer().tree();
    const int c = hier().topologyShown ? 0 : 2;  // grid or plane coordinates
    QCOMPARE(int(pic.edges.size()), e.nodes - 1);
    for (int k = 0; k < e.nodes - 1; ++k) {
      const auto [u, v] = e.edges[k];
      const EdgeRow& row = pic.edges[std::size_t(k)];
      const QList<double>& a = e.nodeRows[u - 1];
      const QList<double>& b = e.nodeRows[v - 1];
      QVERIFY2(std::fabs(row.x1 - a[c]) < 1e-4 && std::fabs(row.y1 - a[c + 1]) < 1e-4 &&
                   std::fabs(row.x2 - b[c]) < 1e-4 && std::fabs(row.y2 - b[c + 1]) < 1e-4,
               qPrintable(QStringLiteral("edge %1").arg(k + 1)));
    }
    const QStringList labels = labelFile.isEmpty() ? QStringList() : labelsOf(read(labelFile));
    QCOMPARE(int(pic.labelled.size()), e.objects);
    for (const LabelledNode& node : pic.labelled) {
      QVERIFY(node.node >= 1 && node.node <= e.objects);
      QVERIFY(std::fabs(node.y - e.nodeRows[node.node - 1][c + 1]) < 1e-4);
      QVERIFY(std::fabs(node.x - e.nodeRows[node.node - 1][c]) < 1e-4);
      QCOMPARE(QString::fromStdString(node.text).trimmed(),
               labels.isEmpty() ? QString::number(node.node) : labels.value(node.node - 1));
    }
    QCOMPARE(hier().unrootedTree, unrooted);
  }

  // "Summar&y" shows the engine's report, which has replaced the parameter file Pondrevi wrote.
  void checkSummary() {
    click("SummaryButton1");
    SummaryWindow& summary = window_->summaryWindow();
    QVERIFY(summary.isVisible());
    const QString text = QString::fromLatin1(report()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QVERIFY(!text.isEmpty());
    QCOMPARE(summary.text().toPlainText(), text);
  }

  void chooseNeighbourJoining(int shapeItem, const QString& outgroup) {
    dialogs_->expectModal(QStringLiteral("TTirvec"), [=](QDialog& d) {
      auto& t = static_cast<TirvecDialog&>(d);
      t.treeShape().button(shapeItem)->click();
      t.outgroup().setText(outgroup);
      return int(QDialog::Accepted);
    });
    trigger("Neighborjoining1");
  }

 private slots:
  void initTestCase() {
    const QString script = QDir::temp().filePath(QStringLiteral("pondrevi_e2e_reference.py"));
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kReferenceScript);
    f.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {script, qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/examples/meadow.dat")});
    const bool ran = python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    QFile::remove(script);
    if (!ran) QSKIP(qPrintable(QStringLiteral("no SciPy reference: ") + QString::fromLocal8Bit(python.readAllStandardError())));
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
      const QList<QByteArray> words = line.simplified().split(' ');
      if (words.size() > 1) reference_[QString::fromLatin1(words[0])] = numbers(line.mid(line.indexOf(' ')));
    }
  }

  void init() {
    start(kPrograms, {"meadow.dat", "meadow.lab", "ponds.dat", "ponds.lab", "plants.lab", "snails.dis", "snails.lab"});
  }
  void cleanup() { finish(); }

  // The distance-optimizing strategies of GOVIR and ZURK on the meadow's sites, labelled, from the
  // Method menu; the flexible ones take their parameter from the prompt.
  void agglomerative_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("strategy");
    QTest::addColumn<QString>("reference");
    QTest::newRow("single link") << "Singlelink1" << "" << "SINGLE LINK" << "single";
    QTest::newRow("complete link") << "Completelink1" << "" << "COMPLETE LINK" << "complete";
    QTest::newRow("centroid") << "Centroid1" << "" << "CENTROID" << "centroid";
    QTest::newRow("beta-flexible") << "Betaflexible1" << "-0.25" << "BETA-FLEXIBLE" << "";
    QTest::newRow("incremental sum of squares") << "Incrementalsumofsquares1" << "" << "(WARD)" << "";
    QTest::newRow("lambda flexible") << "Lambdaflexible1" << "-0.25" << "LAMBDA FLEXIBLE" << "";
  }
  void agglomerative() {
    QFETCH(QString, item);
    QFETCH(QString, parameter);
    QFETCH(QString, strategy);
    QFETCH(QString, reference);
    openData(QStringLiteral("meadow.dat"));
    columnLabels(QStringLiteral("meadow.lab"));
    if (!parameter.isEmpty()) dialogs_->expectPrompt(QStringLiteral("Parameter window"), parameter);
    trigger(item.toLatin1().constData());
    saveBoxes(true, false, false, false, false);
    dialogs_->expectSaveFile(kTreeTitle, path(QStringLiteral("meadow.den")));
    analyzeToSuccess();
    checkReport(strategy.toLatin1().constData());
    const Dendrogram d = checkDendrogram(QStringLiteral("meadow.den"), 12);
    QVERIFY(d.title.startsWith("Dendrogram from Plant counts of 9 species"));
    if (!reference.isEmpty()) checkLevels(d, reference);
    checkDendrogramDrawing(d, QStringLiteral("meadow.lab"));
    checkSummary();
  }

  // Group average with the sequence of the sites and the semimatrix saved where the dialogs said;
  // the semimatrix holds the Euclidean distances between the columns of the data.
  void groupAverageSavesSequenceAndSemimatrix() {
    openData(QStringLiteral("meadow.dat"));
    columnLabels(QStringLiteral("meadow.lab"));
    QDir(runs_->directory()).mkdir(QStringLiteral("out"));
    saveBoxes(true, true, true, false, false);
    dialogs_->expectSaveFile(kTreeTitle, path(QStringLiteral("out/upgma.den")))
        .expectSaveFile(kSequenceTitle, path(QStringLiteral("out/upgma.seq")))
        .expectSaveFile(kMatrixTitle, path(QStringLiteral("out/meadow.dis")));
    analyzeToSuccess();
    checkReport("AVERAGE LINK");
    const Dendrogram d = checkDendrogram(QStringLiteral("out/upgma.den"), 12);
    checkLevels(d, QStringLiteral("average"));
    shoot(*window_, "main_window");
    checkDendrogramDrawing(d, QStringLiteral("meadow.lab"));
    shoot(chart(), "dendrogram");
    checkSummary();
    shoot(window_->summaryWindow(), "summary");
    checkSequence(QStringLiteral("out/upgma.seq"), 12);
    const Semimatrix s = readSemimatrix(read(QStringLiteral("out/meadow.dis")));
    QCOMPARE(s.n, 12);
    QCOMPARE(s.values.size(), qsizetype{78});
    QList<double> data;
    for (const QByteArray& line : linesOf(read(QStringLiteral("meadow.dat"))).mid(2)) data += numbers(line);
    for (int i = 1; i <= 12; ++i) {
      for (int j = 1; j <= i; ++j) {
        double sum = 0;
        for (int v = 0; v < 9; ++v) sum += std::pow(data[v * 12 + i - 1] - data[v * 12 + j - 1], 2);
        QVERIFY2(std::fabs(s.at(i, j) - std::sqrt(sum)) < 1e-3, qPrintable(QStringLiteral("d(%1, %2)").arg(i).arg(j)));
      }
    }
    QVERIFY(!exists(QStringLiteral("dendrogram")));
  }

  // The plants of the ponds classified instead of the ponds: the rows are the objects, the
  // engine transposes the data and labels the plants.
  void rowsClassifiedWithTheirLabels() {
    openData(QStringLiteral("ponds.dat"));
    columnLabels(QStringLiteral("ponds.lab"));
    rowLabels(QStringLiteral("plants.lab"));
    trigger("Completelink1");
    rowsClassified();
    saveBoxes(true, false, false, false, false);
    dialogs_->expectSaveFile(kTreeTitle, path(QStringLiteral("plants.den")));
    analyzeToSuccess();
    checkDendrogramDrawing(checkDendrogram(QStringLiteral("plants.den"), 10), QStringLiteral("plants.lab"));
  }

  // The information-theory methods on presence and absence: a KEFLU criterion and a DORPE division,
  // the ponds labelled and, for the division, the plants too.
  void presenceAbsence_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("heading");
    QTest::newRow("pooled entropy") << "Minpooledentropyinnewcluster1" << "ENTROPY";
    QTest::newRow("increase of pooled entropy") << "Minincrofpooledentropy1" << "ENTROPY";
    // The division report names each dividing plant by its label.
    QTest::newRow("division by mutual information") << "Divisionbymutualinformation1" << "IS POSSESSED BY";
    QTest::newRow("division by pooled entropy") << "Divisionbypooledentropy1" << "IS POSSESSED BY";
  }
  void presenceAbsence() {
    QFETCH(QString, item);
    QFETCH(QString, heading);
    const bool division = item.startsWith(QLatin1String("Division"));
    openData(QStringLiteral("ponds.dat"));
    columnLabels(QStringLiteral("ponds.lab"));
    rowLabels(QStringLiteral("plants.lab"));
    trigger(item.toLatin1().constData());
    if (division) window_->findChild<QLineEdit*>(QStringLiteral("MinClusterEdit1"))->setText(QStringLiteral("2"));
    saveBoxes(true, true, true, false, false);  // no matrix question: the box is off for these methods
    dialogs_->expectSaveFile(kTreeTitle, path(QStringLiteral("ponds.den")))
        .expectSaveFile(kSequenceTitle, path(QStringLiteral("ponds.seq")));
    analyzeToSuccess();
    checkReport(heading.toLatin1().constData());
    if (division) checkReport("Sphagnum");
    checkDendrogramDrawing(checkDendrogram(QStringLiteral("ponds.den"), 12), QStringLiteral("ponds.lab"));
    checkSequence(QStringLiteral("ponds.seq"), 12);
  }

  // Neighbour joining on the snails' semimatrix in each tree shape; the rooted trees also save the
  // within-tree distances, which are the path lengths of the tree drawn in the file.
  void neighbourJoining_data() {
    QTest::addColumn<int>("shapeItem");
    QTest::addColumn<QString>("file");
    QTest::newRow("unrooted") << 0 << "snails.utr";
    QTest::newRow("outgroup rooting") << 1 << "snails_out.adt";
    QTest::newRow("midpoint rooting") << 2 << "snails_mid.adt";
  }
  void neighbourJoining() {
    QFETCH(int, shapeItem);
    QFETCH(QString, file);
    const bool unrooted = shapeItem == 0;
    openMatrix(QStringLiteral("snails.dis"));
    columnLabels(QStringLiteral("snails.lab"));
    chooseNeighbourJoining(shapeItem, QStringLiteral("3"));
    saveBoxes(true, true, true, false, true);
    dialogs_->expectSaveFile(kTreeTitle, path(file));
    if (!unrooted) dialogs_->expectSaveFile(kWithinTitle, path(QStringLiteral("snails_tree.dis")));
    analyzeToSuccess();
    QVERIFY(hier().additiveTree);
    checkReport("NEIGHBOR JOINING");
    if (unrooted) {
      const EdgeFile e = readEdges(read(file), true);
      QCOMPARE(e.objects, 7);
      QCOMPARE(e.nodes, 12);  // n objects and n - 2 inner nodes
      QVERIFY(isTree(e));
      QVERIFY(!exists(QStringLiteral("snails_tree.dis")));
      checkEdgeDrawing(e, QStringLiteral("snails.lab"), true);
      // The actual branch lengths, chosen from the main form, redraw from the same file.
      trigger("Actualbranchlengths1");
      checkEdgeDrawing(e, QStringLiteral("snails.lab"), true);
      shoot(chart(), "unrooted");
      return;
    }
    const Dendrogram d = checkDendrogram(file, 7, true);
    QVERIFY(d.title.startsWith("NJ tree from Genetic distances"));
    QCOMPARE(d.leafHeights.size(), qsizetype{7});
    checkDendrogramDrawing(d, QStringLiteral("snails.lab"));
    if (shapeItem == 2) shoot(chart(), "additive");
    // In a rooted additive tree, the path between two objects climbs from each leaf to the level
    // of the fusion that first holds both.
    const Semimatrix within = readSemimatrix(read(QStringLiteral("snails_tree.dis")));
    QCOMPARE(within.n, 7);
    std::map<int, QList<int>> members;
    for (int k = 1; k <= 7; ++k) members[k] = {k};
    for (const FileFusion& f : d.fusions) {
      for (int i : members[f.a]) {
        for (int j : members[f.b]) {
          const double path = 2 * f.level - d.leafHeights[i - 1] - d.leafHeights[j - 1];
          QVERIFY2(std::fabs(within.at(i, j) - path) < 2e-3,
                   qPrintable(QStringLiteral("d(%1, %2) = %3, tree %4").arg(i).arg(j).arg(within.at(i, j)).arg(path)));
        }
      }
      members[f.a] += members[f.b];
      members.erase(f.b);
    }
  }

  // The minimum spanning tree of the meadow's sites: its edges join them into one tree as long as
  // SciPy's, measured on the semimatrix TELIRAB saved.
  void minimumSpanningTree() {
    openData(QStringLiteral("meadow.dat"));
    columnLabels(QStringLiteral("meadow.lab"));
    trigger("Minimumspanningtree1");
    saveBoxes(true, true, true, false, false);  // no sequence question: the box is off for trees
    dialogs_->expectSaveFile(kTreeTitle, path(QStringLiteral("meadow.mst")))
        .expectSaveFile(kMatrixTitle, path(QStringLiteral("meadow.dis")));
    analyzeToSuccess();
    QVERIFY(!hier().additiveTree);
    const EdgeFile e = readEdges(read(QStringLiteral("meadow.mst")), false);
    QCOMPARE(e.nodes, 12);
    QVERIFY(isTree(e));
    checkEdgeDrawing(e, QStringLiteral("meadow.lab"), false);
    // Without labels the sites are drawn as symbols.
    trigger("Notused1");
    checkEdgeDrawing(e, QStringLiteral("meadow.lab"), false);
    QVERIFY(chart().symbolSeries() && chart().symbolSeries()->pointerVisible);
    QCOMPARE(int(chart().symbolSeries()->points.size()), 12);
    shoot(chart(), "spanning_symbols");
    const Semimatrix s = readSemimatrix(read(QStringLiteral("meadow.dis")));
    QCOMPARE(s.n, 12);
    double length = 0;
    for (const auto& [u, v] : e.edges) length += s.at(u, v);
    QVERIFY2(std::fabs(length - reference_["mst"].value(0)) < 1e-3,
             qPrintable(QStringLiteral("%1, reference %2").arg(length).arg(reference_["mst"].value(0))));
  }

  // Global optimization: "Single link" resolution is forced, DALTOS runs with it.
  void globalOptimization() {
    openData(QStringLiteral("meadow.dat"));
    columnLabels(QStringLiteral("meadow.lab"));
    trigger("Globaloptimization1");
    QCOMPARE(hier().ties, 1);
    saveBoxes(true, true, false, false, false);
    dialogs_->expectSaveFile(kTreeTitle, path(QStringLiteral("global.den")))
        .expectSaveFile(kSequenceTitle, path(QStringLiteral("global.seq")));
    analyzeToSuccess();
    checkReport("SINGLE LINK RESOLUTION");
    checkDendrogramDrawing(checkDendrogram(QStringLiteral("global.den"), 12), QStringLiteral("meadow.lab"), true);
    shoot(chart(), "global_optimization");
    checkSequence(QStringLiteral("global.seq"), 12);
  }

  // Ordinal clustering of the raw data by Kendall's tau with the ranks saved; then the saved
  // ranks opened as a matrix of ranks give the same hierarchy.
  void ordinalClustering() {
    openData(QStringLiteral("meadow.dat"));
    columnLabels(QStringLiteral("meadow.lab"));
    trigger("Ordinalnonmetric1");
    trigger("Kendallstau1");
    saveBoxes(true, false, true, true, false);
    dialogs_->expectSaveFile(kTreeTitle, path(QStringLiteral("tau.den")))
        .expectSaveFile(kMatrixTitle, path(QStringLiteral("tau.dis")))
        .expectSaveFile(kRanksTitle, path(QStringLiteral("ranks.dis")));
    analyzeToSuccess();
    checkReport("KENDALL TAU");
    const Dendrogram raw = checkDendrogram(QStringLiteral("tau.den"), 12);
    QCOMPARE(readSemimatrix(read(QStringLiteral("tau.dis"))).n, 12);
    const Semimatrix ranks = readSemimatrix(read(QStringLiteral("ranks.dis")));
    QCOMPARE(ranks.n, 12);

    closeData();
    openMatrix(QStringLiteral("ranks.dis"));
    columnLabels(QStringLiteral("meadow.lab"));
    trigger("Ordinalnonmetric1");
    saveBoxes(true, false, false, true, false);  // the ranks box asks only with raw data
    dialogs_->expectModal(QStringLiteral("TForm5"), [](QDialog& d) {
      static_cast<RadioChoiceDialog&>(d).group().button(1)->click();
      return int(QDialog::Accepted);
    });
    dialogs_->expectSaveFile(kTreeTitle, path(QStringLiteral("ranks.den")));
    analyzeToSuccess();
    QCOMPARE(hier().inputType, 2);
    const Dendrogram fromRanks = checkDendrogram(QStringLiteral("ranks.den"), 12);
    QCOMPARE(levels(fromRanks), levels(raw));
    checkDendrogramDrawing(fromRanks, QStringLiteral("meadow.lab"));
    for (qsizetype k = 0; k < raw.fusions.size(); ++k) {
      QCOMPARE(fromRanks.fusions[k].a, raw.fusions[k].a);
      QCOMPARE(fromRanks.fusions[k].b, raw.fusions[k].b);
    }
  }

  // A run the engine stops leaves no marker; a site with one count everywhere orders no pair of
  // species, and ordinal clustering stops on it. Either result button then says so and both go
  // off.
  void abortedRun_data() {
    QTest::addColumn<QString>("result");
    QTest::newRow("draw tree") << "GraphButton1";
    QTest::newRow("summary") << "SummaryButton1";
  }
  void abortedRun() {
    QFETCH(QString, result);
    QByteArray text = read(QStringLiteral("meadow.dat"));
    QList<QByteArray> lines = linesOf(text);
    lines[1] = "         9        13";
    for (qsizetype k = 2; k < 11; ++k) lines[k] += "     3";
    QFile f(path(QStringLiteral("flat.dat")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(lines.join("\r\n"));
    f.close();
    openData(QStringLiteral("flat.dat"));
    trigger("Ordinalnonmetric1");
    saveBoxes(true, false, false, false, false);
    dialogs_->expectSaveFile(kTreeTitle, path(QStringLiteral("never.den")));
    QVERIFY(analyze() != 0);
    QVERIFY(!exists(QStringLiteral("SUCCES.KV$")));
    QVERIFY(!exists(QStringLiteral("never.den")));
    QCOMPARE(resultButtonsOn(), QStringList({"GraphButton1", "SummaryButton1"}));
    dialogs_->expectMessage(kAborted);
    click(result.toLatin1().constData());
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    QVERIFY(resultButtonsOn().isEmpty());
    QVERIFY(!chart().isVisible() && !window_->summaryWindow().isVisible());
  }

  // "E&xit" deletes the marker always, and the last parameter file (the report) only while
  // "Delete temporary files" is ticked; the results stay.
  void exitDeletions_data() {
    QTest::addColumn<bool>("deleteTemporary");
    QTest::newRow("delete temporary files") << true;
    QTest::newRow("keep temporary files") << false;
  }
  void exitDeletions() {
    QFETCH(bool, deleteTemporary);
    openData(QStringLiteral("meadow.dat"));
    saveBoxes(true, false, false, false, false);
    dialogs_->expectSaveFile(kTreeTitle, path(QStringLiteral("meadow.den")));
    analyzeToSuccess();
    const QString lastParameters = QString::fromStdString(state().lastParameterFile);
    QCOMPARE(QFileInfo(lastParameters).fileName(), QStringLiteral("GOVIR.kv$"));
    QVERIFY(QFile::exists(lastParameters));
    deleteTemporaryFiles(deleteTemporary);
    trigger("Exit1");
    QVERIFY(!exists(QStringLiteral("SUCCES.KV$")));
    QCOMPARE(QFile::exists(lastParameters), !deleteTemporary);
    QVERIFY(exists(QStringLiteral("meadow.den")) && exists(QStringLiteral("Pondrevi.Ini")));
  }

  // The converter starts in the program directory and runs on its own; Pondrevi does not wait for
  // it. A window program never ends by itself, so the bounded wait ends it by its id and fails.
  void converterStarts() {
    trigger("Excelimportexport1");
    const qint64 pid = runs_->runner().lastProcessId();
    QVERIFY(pid > 0);
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath(),
             QFileInfo(runs_->directory()).canonicalFilePath());
    QVERIFY(!runs_->waitForLastRun(500).ended);
    QVERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
  }
};

QTEST_MAIN(PondreviEndToEndTest)
#include "pondrevi_end_to_end_qtest.moc"
