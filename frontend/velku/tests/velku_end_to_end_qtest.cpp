// Velku end to end with the real engines: each analysis opened, chosen and started through the
// menus and "&Analyze", the engine run in its console window, then every result command checked
// against the files the engine left. With KV_SCREENSHOT_DIR set, the windows are saved as pictures.
#include <QDialog>
#include <QRadioButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "chart_model.h"
#include "kv_chart.h"
#include "plot_canvas.h"
#include "radio_group_box.h"
#include "end_to_end_fixture.h"
#include "scattergram_window.h"
#include "scree_window.h"
#include "summary_window.h"
#include "velku_window.h"

using namespace kv::frontend;

namespace {

const QString kAborted = QStringLiteral("Sorry. Program was aborted or no output.");
const QString kObjectsTitle = QStringLiteral("Output file for object coordinates");
const QString kVariablesTitle = QStringLiteral("Output file for variable coordinates");
const char* const kResultButtons[] = {"GraphButton1", "Varscatter1", "BiplotScatter1", "SummaryButton1", "ScreeButton1"};
// Every engine a run here starts, TELIRAB for the spanning tree drawn over an ordination.
// Mirbos is the converter that "E&xcel import/export" starts.
const QStringList kPrograms = {"WENDULOT", "HASKORIN", "QORVEL", "PELDUAR", "YUBE", "BISTELO", "TELIRAB", "Mirbos"};
// A run of these small files takes well under a second; the bound only catches a run that hangs.
constexpr int kRunBoundMs = 60000;

// A score file as the engines write it, read here on its own: a title line, a count record
// (n, p, then whatever the file kind adds), n rows of p reals, then whatever follows.
struct ScoreFile {
  int n = 0;
  int p = 0;
  QList<double> counts;  // the count record's numbers after n and p
  QList<QList<double>> rows;
  QList<double> rest;  // the numbers after the rows (the radii of a canonical variates file)
};

// groupsOnCountLine: the count record holds n, p, g and the g sizes (canonical variates).
ScoreFile readScores(const QString& path, bool groupsOnCountLine = false) {
  QFile f(path);
  ScoreFile s;
  if (!f.open(QIODevice::ReadOnly)) return s;
  const QList<QByteArray> lines = f.readAll().split('\n');
  QList<double> head = numbers(lines.value(1));
  qsizetype next = 2;
  if (groupsOnCountLine) {
    while (head.size() >= 3 && head.size() < 3 + head[2] && next < lines.size()) head += numbers(lines[next++]);
  }
  if (head.size() < 2) return s;
  s.n = int(head[0]);
  s.p = int(head[1]);
  s.counts = head.mid(2);
  QList<double> values;
  for (; next < lines.size(); ++next) values += numbers(lines[next]);
  for (int i = 0; i < s.n; ++i) s.rows << values.mid(qsizetype(i) * s.p, s.p);
  s.rest = values.mid(qsizetype(s.n) * s.p);
  return s;
}

// Rows first to last of a score file on axes 1 and 2, multiplied by factor.
QList<QPointF> rowsOnAxes12(const ScoreFile& s, int first, int last, double factor = 1) {
  QList<QPointF> out;
  for (int i = first; i <= last; ++i) out << QPointF(factor * s.rows[i - 1].value(0), factor * s.rows[i - 1].value(1));
  return out;
}

bool samePoints(QList<QPointF> a, QList<QPointF> b) {
  const auto less = [](const QPointF& u, const QPointF& v) { return u.x() < v.x() || (u.x() == v.x() && u.y() < v.y()); };
  std::sort(a.begin(), a.end(), less);
  std::sort(b.begin(), b.end(), less);
  if (a.size() != b.size()) return false;
  for (qsizetype k = 0; k < a.size(); ++k) {
    if (std::fabs(a[k].x() - b[k].x()) > 1e-9 || std::fabs(a[k].y() - b[k].y()) > 1e-9) return false;
  }
  return true;
}

QString describe(const QList<QPointF>& points) {
  QStringList out;
  for (const QPointF& p : points) out << QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
  return out.join(QLatin1Char(' '));
}

// The larger extent from the origin on axes 1 and 2 of rows first to last.
double extent(const ScoreFile& s, int first, int last) {
  double e = 0;
  for (int i = first; i <= last; ++i) e = std::max({e, std::fabs(s.rows[i - 1][0]), std::fabs(s.rows[i - 1][1])});
  return e;
}

std::function<int(QDialog&)> choose(int index) {
  return [=](QDialog& d) {
    auto* box = d.findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"));
    if (!box || !box->button(index)) return int(QDialog::Rejected);
    box->button(index)->click();
    return int(QDialog::Accepted);
  };
}

}  // namespace

class VelkuEndToEndTest : public QObject, public EndToEndFixture<VelkuWindow> {
  Q_OBJECT

 public:
  VelkuEndToEndTest() : EndToEndFixture("velku_e2e", kRunBoundMs) {}

 private:
  ScattergramWindow& chart() const { return window_->chartWindow(); }
  ScreeWindow& scree() const { return window_->screeWindow(); }

  // The main window's "Ordination of objects as"; the option dialogs have radio groups of that
  // name too.
  void objectsAsRows() {
    for (RadioGroupBox* box : window_->findChildren<RadioGroupBox*>(QStringLiteral("RadioGroup1"))) {
      if (box->title() == QLatin1String("Ordination of objects as")) box->button(1)->click();
    }
  }
  void setAxes(const char* text) { window_->findChild<QLineEdit*>(QStringLiteral("Noofaxes1"))->setText(text); }

  // The scree bars are the eigenvalue file's percentages rounded (half to even), those below one
  // left out, at most 20.
  void checkScree() {
    click("ScreeButton1");
    const QList<double> file = numbers(read(QStringLiteral("EIGENV.KV$")));
    QVERIFY(!file.isEmpty());
    QList<QPointF> expected;
    for (int k = 1; k <= std::min(int(file[0]), 20); ++k) {
      const double r = std::nearbyint(file.value(k));
      if (r >= 1) expected << QPointF(k, r);
    }
    QList<QPointF> drawn;
    for (const ChartBar& b : scree().bars().bars) drawn << QPointF(b.x, b.value);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(drawn, expected);
    QVERIFY(scree().isVisible());
    QVERIFY(!scree().findChild<QPushButton*>(QStringLiteral("Button4"))->isVisible());  // nothing to hide
  }
  // The object scattergram shows the score file's rows on axes 1 and 2.
  void checkObjects(const QString& scoreFile, bool canonicalVariates = false) {
    click("GraphButton1");
    QVERIFY(chart().isVisible());
    const ScoreFile s = readScores(path(scoreFile), canonicalVariates);
    QVERIFY(s.n > 0 && s.p >= 2);
    QCOMPARE(window_->canvas().model().n, s.n);
    const QList<QPointF> drawn = pointsOf(chart().series(1));
    QVERIFY2(samePoints(drawn, rowsOnAxes12(s, 1, s.n)), qPrintable(describe(drawn)));
  }
  // A biplot, or a triplot: the scale factor is the objects' extent over the variables' extent,
  // each from its own file; the chart's variable points are the variable rows times the factor.
  void checkBiplot(const QString& objectFile, const QString& variableFile, bool canonicalVariates = false,
                   int left = 0) {
    click("BiplotScatter1");
    QVERIFY(chart().isVisible());
    const ScoreFile o = readScores(path(objectFile), canonicalVariates);
    const ScoreFile v = readScores(path(variableFile));
    QVERIFY(o.n > 0 && v.n > 0);
    const double factor = extent(o, 1, o.n) / extent(v, 1, v.n);
    QVERIFY(std::fabs(window_->canvas().model().scaleFactor - factor) <= 1e-9 * factor);
    QVERIFY2(chart().windowTitle().endsWith(QStringLiteral("Scale factor = %1").arg(factor, 10, 'f', 4)),
             qPrintable(chart().windowTitle()));
    QVERIFY(samePoints(pointsOf(chart().series(1)), rowsOnAxes12(o, 1, o.n)));
    const int leftEnd = left > 0 ? left : v.n;
    QVERIFY(samePoints(pointsOf(chart().series(3)), rowsOnAxes12(v, 1, leftEnd, factor)));
    QVERIFY(samePoints(pointsOf(chart().series(5)), left > 0 ? rowsOnAxes12(v, left + 1, v.n, factor) : QList<QPointF>{}));
    const auto& arrows = static_cast<const ArrowSeries&>(*chart().series(2));
    QCOMPARE(int(arrows.arrows.size()), v.n - (left > 0 ? left : 0));
  }

 private slots:
  void init() {
    start(kPrograms,
          {"meadow.dat", "meadow.lab", "meadow_soil.dat", "carabids.dat", "carabids_grouped.dat", "carabids.par", "carabids.lab"},
          [](VelkuWindow& w) { w.setRandomRealSource([] { return 0.4137; }); });
  }
  void cleanup() { finish(); }

  // Principal coordinates of the meadow sites on three axes, then the rotating plot of the score
  // file and a minimum spanning tree over the scattergram.
  void principalCoordinates() {
    openData(QStringLiteral("meadow.dat"));
    columnLabels(QStringLiteral("meadow.lab"));
    setAxes("3");
    dialogs_->expectSaveFile(kObjectsTitle, path(QStringLiteral("meadow.ord")));
    analyzeToSuccess();
    shoot(*window_, "main_window");
    checkSummary("PRINCIPAL CO-ORDINATES ANALYSIS PERFORMED BY PROGRAM WENDULOT", "summary");
    checkScree();
    shoot(scree(), "scree");
    checkObjects(QStringLiteral("meadow.ord"));
    QCOMPARE(readScores(path(QStringLiteral("meadow.ord"))).p, 3);
    shoot(chart(), "scattergram");

    // Kivet, the rotating plot, is an outside program that is not shipped: its file is written,
    // then the start fails.
    closeData();
    dialogs_->expectOpenFile(QStringLiteral("Score file"), path(QStringLiteral("meadow.ord")));
    dialogs_->expectMessage(QStringLiteral("Error occurred"));
    trigger("RotaPlot");
    QVERIFY(read(QStringLiteral("Kivet.kv$")).startsWith("0         12         3\r\n"));

    // The tree is TELIRAB's, run as a shell runs it.
    QFile parameters(path(QStringLiteral("TELIRAB.kv$")));
    QVERIFY(parameters.open(QIODevice::WriteOnly));
    parameters.write("         9        12  0\r\n        22\r\n    0  0  2  2.0E+0000\r\n"
                     "meadow.dat\r\nmeadow.mst\r\nmeadow.lab\r\n  \r\n0\r\n");
    parameters.close();
    QProcess telirab;
    telirab.setWorkingDirectory(runs_->directory());
    telirab.start(path(QStringLiteral("TELIRAB")), {});
    QVERIFY(telirab.waitForFinished(kRunBoundMs));
    QCOMPARE(telirab.exitCode(), 0);
    dialogs_->expectOpenFile(QStringLiteral("File for minimum spanning tree"), path(QStringLiteral("meadow.mst")))
        .expectOpenFile(QStringLiteral("File for ordination scores"), path(QStringLiteral("meadow.ord")))
        .expectOpenFile(QStringLiteral("Label file"), path(QStringLiteral("meadow.lab")));
    trigger("MintreeSup");
    QVERIFY(chart().isVisible());
    QCOMPARE(static_cast<const ArrowSeries&>(*chart().series(2)).arrows.size(), std::size_t{11});
    shoot(chart(), "spanning_tree");
  }

  // Centred principal components with a Euclidean biplot of the meadow; standardized principal
  // components of the beetles as rows, with the species' convex polygons.
  void principalComponents() {
    openData(QStringLiteral("meadow.dat"));
    columnLabels(QStringLiteral("meadow.lab"));
    dialogs_->expectModal(QStringLiteral("TPCAoptions"), choose(1));
    trigger("Centered1");
    QCOMPARE(state().variableScoreOption, 2);  // eigenvectors: the Euclidean biplot
    dialogs_->expectSaveFile(kObjectsTitle, path(QStringLiteral("pca_sites.ord")))
        .expectSaveFile(kVariablesTitle, path(QStringLiteral("pca_species.ord")));
    analyzeToSuccess();
    checkSummary("PRINCIPAL COMPONENTS ANALYSIS PERFORMED BY PROGRAM HASKORIN", "summary");
    checkScree();
    checkObjects(QStringLiteral("pca_sites.ord"));
    click("Varscatter1");
    const ScoreFile species = readScores(path(QStringLiteral("pca_species.ord")));
    QCOMPARE(species.n, 9);
    QVERIFY(samePoints(pointsOf(chart().series(1)), rowsOnAxes12(species, 1, 9)));
    checkBiplot(QStringLiteral("pca_sites.ord"), QStringLiteral("pca_species.ord"));
    QCOMPARE(button("BiplotScatter1")->text(), QStringLiteral("&Biplot"));
    shoot(chart(), "biplot");

    closeData();
    openData(QStringLiteral("carabids.dat"));
    columnLabels(QStringLiteral("carabids.lab"));
    dialogs_->expectModal(QStringLiteral("TPCAoptions"), choose(0));
    trigger("Standardized1");
    objectsAsRows();
    QVERIFY(!state().objectsAsColumns);
    dialogs_->expectSaveFile(kObjectsTitle, path(QStringLiteral("beetles.ord")))
        .expectSaveFile(kVariablesTitle, path(QStringLiteral("measurements.ord")));
    analyzeToSuccess();
    checkObjects(QStringLiteral("beetles.ord"));
    QCOMPARE(window_->canvas().model().n, 24);
    checkBiplot(QStringLiteral("beetles.ord"), QStringLiteral("measurements.ord"));

    closeData();
    dialogs_->expectOpenFile(QStringLiteral("File for group memberships"), path(QStringLiteral("carabids.par")))
        .expectOpenFile(QStringLiteral("File for ordination scores"), path(QStringLiteral("beetles.ord")))
        .expectOpenFile(QStringLiteral("Label file"), QString());
    trigger("Polygon");
    QVERIFY(chart().isVisible());
    int edges = 0;
    const auto& series = chart().chart().model().series();
    for (std::size_t k = 5; k < series.size(); ++k) {
      if (series[k]->kind() == SeriesKind::Arrow) edges += int(static_cast<const ArrowSeries&>(*series[k]).arrows.size());
    }
    QVERIFY2(edges >= 9, qPrintable(QString::number(edges)));  // three polygons of three edges at least
    shoot(chart(), "polygons");
  }

  // Correspondence analysis of the meadow, objects at the centroid of the species: the joint plot
  // draws the species at their own coordinates, without arrows or scale factor.
  void correspondenceAnalysis() {
    openData(QStringLiteral("meadow.dat"));
    columnLabels(QStringLiteral("meadow.lab"));
    trigger("Rowbary");
    dialogs_->expectSaveFile(kObjectsTitle, path(QStringLiteral("ca_sites.ord")))
        .expectSaveFile(kVariablesTitle, path(QStringLiteral("ca_species.ord")));
    analyzeToSuccess();
    checkSummary("CORRESPONDENCE ANALYSIS PERFORMED BY PROGRAM HASKORIN", "summary");
    checkScree();
    checkObjects(QStringLiteral("ca_sites.ord"));
    click("BiplotScatter1");
    QCOMPARE(button("BiplotScatter1")->text(), QStringLiteral("&Joint plot"));
    const ScoreFile sites = readScores(path(QStringLiteral("ca_sites.ord")));
    const ScoreFile species = readScores(path(QStringLiteral("ca_species.ord")));
    QCOMPARE(window_->canvas().model().scaleFactor, 1.0);
    QVERIFY(!chart().windowTitle().contains(QLatin1String("Scale factor")));
    QVERIFY(samePoints(pointsOf(chart().series(1)), rowsOnAxes12(sites, 1, sites.n)));
    QVERIFY(samePoints(pointsOf(chart().series(3)), rowsOnAxes12(species, 1, species.n)));
    QVERIFY(chart().series(2)->isEmpty());
    shoot(chart(), "joint_plot");
  }

  // Non-metric scaling from a random start and from the principal coordinates, each with its
  // Shepard diagram; then "E&xit" clears the work files.
  void nonmetricScaling() {
    openData(QStringLiteral("meadow.dat"));
    columnLabels(QStringLiteral("meadow.lab"));
    dialogs_->expectSaveFile(kObjectsTitle, path(QStringLiteral("start.ord")));
    analyzeToSuccess();

    trigger("Nonmetric");
    for (const bool fromFile : {false, true}) {
      const QString scores = fromFile ? QStringLiteral("nmds_start.ord") : QStringLiteral("nmds_random.ord");
      dialogs_->expectSaveFile(kObjectsTitle, path(scores)).expectModal(QStringLiteral("TForm5"), choose(fromFile ? 1 : 0));
      if (fromFile) dialogs_->expectOpenFile(QStringLiteral("Input starting ordination"), path(QStringLiteral("start.ord")));
      analyzeToSuccess();
      checkSummary("OUTPUT OF PROGRAM QORVEL", "summary");
      QCOMPARE(button("ScreeButton1")->text(), QStringLiteral("Shepard &diagram"));
      click("ScreeButton1");
      QCOMPARE(scree().windowTitle(), QStringLiteral("Shepard diagram"));
      const QList<QByteArray> lines = read(QStringLiteral("QORVEL.BP$")).split('\n');
      const int count = int(numbers(lines.value(1)).value(0));
      QVERIFY(count > 0);
      QList<QPointF> expected;
      QList<double> pairs;
      for (qsizetype k = 2; k < lines.size() && pairs.size() < 2 * count; ++k) pairs += numbers(lines[k]);
      for (int k = 0; k < count; ++k) expected << QPointF(pairs[2 * k], pairs[2 * k + 1]);
      QList<QPointF> drawn;
      for (const ChartPoint& pt : scree().dataPoints().points) drawn << QPointF(pt.x, pt.y);
      QCOMPARE(drawn, expected);
      QVERIFY(!scree().fittedPoints().points.empty());
      QVERIFY(scree().findChild<QPushButton*>(QStringLiteral("Button4"))->isVisible());
      if (!fromFile) shoot(scree(), "shepard");
      checkObjects(scores);
    }

    // With "Delete temporary files" ticked (the default), the exit deletes the marker, the last
    // parameter file and the eigenvalue and Shepard files; the results stay.
    QVERIFY(exists(QStringLiteral("EIGENV.KV$")) && exists(QStringLiteral("QORVEL.BP$")));
    const QString lastParameters = QString::fromStdString(state().lastParameterFile);
    QVERIFY(QFile::exists(lastParameters));
    trigger("Exit1");
    for (const char* gone : {"SUCCES.KV$", "EIGENV.KV$", "QORVEL.BP$"}) QVERIFY2(!exists(QString::fromLatin1(gone)), gone);
    QVERIFY(!QFile::exists(lastParameters));
    QVERIFY(exists(QStringLiteral("nmds_start.ord")) && exists(QStringLiteral("Velku.Ini")));
  }

  // Canonical correlation of the beetles' body (elytron, pronotum) and head (head, antenna)
  // measurements: the left-set count is asked for, since the counts line does not carry it.
  void canonicalCorrelation() {
    openData(QStringLiteral("carabids.dat"));
    trigger("PELDUAR");
    dialogs_->expectSaveFile(kObjectsTitle, path(QStringLiteral("cc_beetles.ord")))
        .expectSaveFile(kVariablesTitle, path(QStringLiteral("cc_measurements.ord")))
        .expectPrompt(QStringLiteral("Run parameter window"), QStringLiteral("2"));
    analyzeToSuccess();
    checkSummary("CANONICAL CORRELATION ANALYSIS", "summary");
    checkScree();
    checkObjects(QStringLiteral("cc_beetles.ord"));
    // "Scattergram for &variables" draws the four variables as one set; the plot for two sets of
    // variables, from the same file, tells the sets apart by its count record.
    click("Varscatter1");
    const ScoreFile v = readScores(path(QStringLiteral("cc_measurements.ord")));
    QCOMPARE(v.counts.mid(0, 2), (QList<double>{2, 2}));
    QVERIFY(samePoints(pointsOf(chart().series(1)), rowsOnAxes12(v, 1, 4)));
    closeData();
    dialogs_->expectOpenFile(QStringLiteral("File for variable scores"), path(QStringLiteral("cc_measurements.ord")))
        .expectOpenFile(QStringLiteral("Label file"), path(QStringLiteral("carabids.lab")));
    trigger("SpeedButton2");
    QVERIFY(chart().series(1)->isEmpty());
    QVERIFY(samePoints(pointsOf(chart().series(3)), rowsOnAxes12(v, 1, 2)));
    QVERIFY(samePoints(pointsOf(chart().series(5)), rowsOnAxes12(v, 3, 4)));
    shoot(chart(), "two_sets");
  }

  // Canonical correspondence of the meadow's species and soil: the triplot draws the species and
  // the soil variables at one scale, arrows for the soil variables only.
  void canonicalCorrespondence() {
    openData(QStringLiteral("meadow_soil.dat"));
    dialogs_->expectModal(QStringLiteral("TYUBEForm"), nullptr);
    trigger("YUBE");
    dialogs_->expectSaveFile(kObjectsTitle, path(QStringLiteral("cca_sites.ord")))
        .expectSaveFile(kVariablesTitle, path(QStringLiteral("cca_variables.ord")));
    analyzeToSuccess();
    checkSummary("CANONICAL CORRESPONDENCE ANALYSIS", "summary");
    checkScree();
    checkObjects(QStringLiteral("cca_sites.ord"));
    QCOMPARE(button("BiplotScatter1")->text(), QStringLiteral("&Triplot"));
    checkBiplot(QStringLiteral("cca_sites.ord"), QStringLiteral("cca_variables.ord"), false, 9);
    shoot(chart(), "triplot");
  }

  void canonicalVariates_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("spherized");
    QTest::newRow("groups in the file, non-spherized") << "carabids_grouped.dat" << false;
    QTest::newRow("groups in the file, spherized") << "carabids_grouped.dat" << true;
    QTest::newRow("groups from a partition, non-spherized") << "carabids.dat" << false;
    QTest::newRow("groups from a partition, spherized") << "carabids.dat" << true;
  }
  void canonicalVariates() {
    QFETCH(QString, data);
    QFETCH(bool, spherized);
    const bool partition = data == QLatin1String("carabids.dat");
    openData(data);
    columnLabels(QStringLiteral("carabids.lab"));
    trigger(spherized ? "Spherized" : "Nonspherized");
    dialogs_->expectSaveFile(kObjectsTitle, path(QStringLiteral("cv_beetles.ord")));
    if (spherized) dialogs_->expectSaveFile(kVariablesTitle, path(QStringLiteral("cv_measurements.ord")));
    if (partition) {
      dialogs_->expectOpenFile(QStringLiteral("Open file for group memberships"), path(QStringLiteral("carabids.par")));
    }
    analyzeToSuccess();
    QCOMPARE(exists(QStringLiteral("BISTELO.TM$")), partition);
    checkSummary("CANONICAL VARIATES ANALYSIS", "summary");
    checkScree();
    checkObjects(QStringLiteral("cv_beetles.ord"), true);
    const ScoreFile s = readScores(path(QStringLiteral("cv_beetles.ord")), true);
    QCOMPARE(s.counts, (QList<double>{3, 8, 8, 8}));
    QCOMPARE(int(chart().groupCircles().size()), 3);
    // Each group's centre is the mean of its own rows.
    for (int g = 0; g < 3; ++g) {
      double x = 0, y = 0;
      for (int i = 8 * g; i < 8 * g + 8; ++i) x += s.rows[i][0] / 8, y += s.rows[i][1] / 8;
      QVERIFY(std::fabs(chart().groupCircles()[std::size_t(g)].centreX - x) < 1e-9);
      QVERIFY(std::fabs(chart().groupCircles()[std::size_t(g)].centreY - y) < 1e-9);
    }
    QCOMPARE(button("BiplotScatter1")->isEnabled(), spherized);
    if (spherized) {
      QCOMPARE(s.rest.size(), qsizetype{3});  // the confidence radii
      auto* circles = chart().findChild<QAction*>(QStringLiteral("Circle"));
      QVERIFY(circles && circles->isEnabled());
      if (!partition) shoot(chart(), "canonical_variates");
      QCOMPARE(button("BiplotScatter1")->text(), QStringLiteral("&BISTELO Biplot"));
      checkBiplot(QStringLiteral("cv_beetles.ord"), QStringLiteral("cv_measurements.ord"), true);
    }
  }

  // A run the engine stops: every result button answers that there is no output and goes off.
  void abortedRunDisablesEveryResult() {
    QByteArray text = read(QStringLiteral("meadow.dat"));
    text.replace("         9        12", "        10        12");
    text += "  5  5  5  5  5  5  5  5  5  5  5  5\r\n";  // a species counted alike everywhere
    QFile f(path(QStringLiteral("constant.dat")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    openData(QStringLiteral("constant.dat"));
    dialogs_->expectModal(QStringLiteral("TPCAoptions"), choose(0));
    trigger("Standardized1");
    dialogs_->expectSaveFile(kObjectsTitle, path(QStringLiteral("never.ord")))
        .expectSaveFile(kVariablesTitle, path(QStringLiteral("never_variables.ord")));
    QVERIFY(analyze() != 0);
    QVERIFY(!exists(QStringLiteral("SUCCES.KV$")));
    for (const char* name : kResultButtons) {
      if (!button(name)->isEnabled()) continue;
      dialogs_->expectMessage(kAborted);
      button(name)->click();
      QVERIFY2(!button(name)->isEnabled(), name);
    }
    for (const char* name : kResultButtons) QVERIFY2(!button(name)->isEnabled(), name);
    QVERIFY(!window_->summaryWindow().isVisible() && !chart().isVisible() && !scree().isVisible());
    QVERIFY(read(QStringLiteral("HASKORIN.kv$")).contains("ZERO VARIANCE"));
  }

  // The converter starts in the program directory and runs on its own; Velku does not wait for it.
  // A window program never ends by itself, so the bounded wait ends it by its id and fails.
  void converterStartsAndIsEndedByTheBound() {
    trigger("Excelimportexport1");
    const qint64 pid = runs_->runner().lastProcessId();
    QVERIFY(pid > 0);
    QVERIFY(QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath(),
             QFileInfo(runs_->directory()).canonicalFilePath());
    const RunOutcome outcome = runs_->waitForLastRun(500);
    QVERIFY(!outcome.ended);
    QVERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
  }

  // Redundancy analysis runs the outside program QUM, which is not shipped: its parameter file is
  // written, the start fails, and the results that need a start stay off.
  void redundancyAnalysisWithoutItsProgram() {
    openData(QStringLiteral("meadow_soil.dat"));
    trigger("RDA");
    dialogs_->expectSaveFile(kObjectsTitle, path(QStringLiteral("rda_sites.ord")))
        .expectSaveFile(kVariablesTitle, path(QStringLiteral("rda_variables.ord")))
        .expectMessage(QStringLiteral("Error occurred"));
    click("GoButton1");
    QCOMPARE(runs_->runner().lastProcessId(), qint64{0});
    QVERIFY(read(QStringLiteral("QUM.kv$")).startsWith("        12         9         2"));
    for (const char* name : {"GraphButton1", "SummaryButton1", "ScreeButton1"}) QVERIFY2(!button(name)->isEnabled(), name);
  }
};

QTEST_MAIN(VelkuEndToEndTest)
#include "velku_end_to_end_qtest.moc"
