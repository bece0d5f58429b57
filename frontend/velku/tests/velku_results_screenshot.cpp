// Pictures of Velku's result windows on a virtual X display: the summary, the scree and Shepard
// diagrams, a canonical-variates plot with its circles and a convex-polygon overlay. Run under
// xvfb-run.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <random>

#include "dialog_watchdog.h"
#include "recording_runner.h"
#include "scattergram_window.h"
#include "scree_window.h"
#include "scripted_dialogs.h"
#include "summary_window.h"
#include "velku_window.h"
#include "window_pictures.h"

using namespace kv::frontend;

namespace {

bool writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The window as the screen shows it, saved; false when nothing was drawn or it was not saved.
bool savePicture(QWidget& window, const QString& path) { return saveWindowPicture(window, path, 250); }

// Three groups of eight objects around their own centres, on two axes.
struct Groups {
  QList<double> x, y;
};
Groups threeGroups() {
  std::mt19937 random(7);
  std::normal_distribution<double> normal(0.0, 0.8);
  const double centres[3][2] = {{-3, 0.5}, {2, 2}, {1.5, -2.5}};
  Groups g;
  for (const auto& c : centres) {
    for (int k = 0; k < 8; ++k) {
      g.x << c[0] + normal(random);
      g.y << c[1] + normal(random);
    }
  }
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: velku_results_screenshot OUTPUT-FOLDER\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  const auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
  ScriptedDialogs dialogs;
  RecordingRunner runner;
  DialogWatchdog watchdog;
  VelkuWindow window(dir.path().toStdString(), dialogs, runner);
  MainFormState& st = window.state();
  st.title = "Meadow sites, 12 sites by 9 species";
  if (!writeFile(at("SUCCES.KV$"), "")) return 1;

  // The report of the run in the summary window.
  writeFile(at("WENDULOT.kv$"),
            " PRINCIPAL COORDINATES ANALYSIS\r\n Meadow sites, 12 sites by 9 species\r\n\r\n"
            "   Axis   Eigenvalue   Percent   Cumulative\r\n"
            "      1     2.812300     41.52        41.52\r\n"
            "      2     1.524000     22.50        64.02\r\n"
            "      3     0.913100     13.48        77.50\r\n STOP \r\n");
  st.lastParameterFile = at("WENDULOT.kv$").toStdString();
  window.SummaryButton1Click();
  window.summaryWindow().resize(560, 360);
  if (!savePicture(window.summaryWindow(), out + QStringLiteral("summary.png"))) return 1;
  window.summaryWindow().close();

  // A principal coordinates run: eight eigenvalues as percentages, the last below one half.
  st.methodCode = 0;
  writeFile(at("EIGENV.KV$"), "8 percentages\r\n 41.52 22.5 13.48 9.7 6.1 3.5 2.8 0.4\r\n");
  window.ScreeButton1Click();
  window.screeWindow().move(40, 40);
  if (!savePicture(window.screeWindow(), out + QStringLiteral("scree.png"))) return 1;

  // A non-metric scaling run: distances against dissimilarities and the monotone fitted values.
  st.methodCode = 7;
  QByteArray shepard = "Shepard diagram\r\n 36\r\n";
  QByteArray fitted;
  std::mt19937 random(11);
  std::normal_distribution<double> noise(0.0, 0.08);
  for (int k = 1; k <= 36; ++k) {
    const double dissimilarity = k / 36.0;
    const double distance = std::max(0.0, 0.1 + 1.6 * dissimilarity + noise(random));
    shepard += QByteArray::number(distance, 'f', 4) + " " + QByteArray::number(dissimilarity, 'f', 4) + "\r\n";
    fitted += QByteArray::number(0.1 + 1.6 * dissimilarity, 'f', 4) + " " + QByteArray::number(dissimilarity, 'f', 4) + "\r\n";
  }
  shepard += " 36\r\n" + fitted;
  writeFile(at("QORVEL.BP$"), shepard);
  window.ScreeButton1Click();
  if (!savePicture(window.screeWindow(), out + QStringLiteral("shepard.png"))) return 1;
  window.screeWindow().close();

  // Canonical variates: three groups with their confidence circles.
  const Groups g = threeGroups();
  QByteArray cva = "Canonical variates of three meadows\r\n 24 2 3 8 8 8\r\n";
  for (int i = 0; i < 24; ++i) cva += QByteArray::number(g.x[i], 'f', 4) + " " + QByteArray::number(g.y[i], 'f', 4) + "\r\n";
  cva += " 0.69 0.69 0.69\r\n";
  writeFile(at("cva.ord"), cva);
  st.title.clear();
  dialogs.expectOpenFile(QStringLiteral("File for BISTELO object scores"), at("cva.ord"))
      .expectOpenFile(QStringLiteral("Label file for objects"), QString());
  window.DrawBISTELO1Click();
  ScattergramWindow& chart = window.chartWindow();
  chart.resize(720, 600);
  chart.Resizetofit1Click();
  if (!savePicture(chart, out + QStringLiteral("circles.png"))) return 1;

  // The same objects as a plain score file with a partition in four clusters (numbers with a gap).
  QByteArray plain = "Meadow quadrats\r\n 24 2\r\n";
  QByteArray partition = "24 objects\r\n";
  for (int i = 0; i < 24; ++i) {
    plain += QByteArray::number(g.x[i], 'f', 4) + " " + QByteArray::number(g.y[i], 'f', 4) + "\r\n";
    const int cluster = i < 8 ? 1 : i < 16 ? 3 : g.x[i] < 1.5 ? 4 : 6;
    partition += QByteArray::number(cluster) + (i % 12 == 11 ? "\r\n" : " ");
  }
  writeFile(at("quadrats.ord"), plain);
  writeFile(at("quadrats.par"), partition);
  dialogs.expectOpenFile(QStringLiteral("File for group memberships"), at("quadrats.par"))
      .expectOpenFile(QStringLiteral("File for ordination scores"), at("quadrats.ord"))
      .expectOpenFile(QStringLiteral("Label file"), QString());
  window.Convexpolygons1Click();
  chart.Resizetofit1Click();
  if (!savePicture(chart, out + QStringLiteral("polygons.png"))) return 1;

  return dialogsPlayed(dialogs, watchdog) ? 0 : 1;
}
