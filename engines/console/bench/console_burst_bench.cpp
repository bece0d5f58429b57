// How fast the console window takes in an engine's output: a burst of short lines, very long
// lines, and one long line cut into pipe-sized pieces.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "console_dialogs.h"
#include "console_window.h"
#include "line_assembler.h"

namespace {

// Every dialog is answered at once; the benchmark never closes a window through its question.
class NoDialogs final : public kv::ConsoleDialogs {
 public:
  Answer ask(QWidget*, const QString&, const QString&) override { return Answer::No; }
  QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
  bool setUpPrinter(QWidget*, QPrinter&) override { return false; }
  void showAbout(QWidget*, const QString&, const QString&) override {}
  void showError(QWidget*, const QString&, const QString&) override {}
};

// A fake engine that writes `lines` lines of `width` characters as fast as the pipe takes them.
QString writeEngine(const QTemporaryDir& dir, int lines, int width) {
  const QString path = dir.filePath("ENGINE");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(QStringLiteral("#!/bin/sh\n"
                            "awk 'BEGIN { s = \"7\"; while (length(s) < %1) s = s s; s = substr(s, 1, %1);\n"
                            "  for (i = 0; i < %2; i++) printf \"+%s\\r\\n\", s }'\n"
                            "printf ' STOP \\r\\n \\r\\n'\n")
                 .arg(width)
                 .arg(lines)
                 .toUtf8());
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

// From the start of the engine until its last line is in the shown window's pane.
void engineOutput(benchmark::State& state) {
  QTemporaryDir dir;
  const int lines = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  const QString engine = writeEngine(dir, lines, width);
  NoDialogs dialogs;
  for (auto _ : state) {
    kv::ConsoleWindow window(engine, dir.path(), dialogs);
    window.show();
    QEventLoop loop;
    QObject::connect(&window, &kv::ConsoleWindow::engineEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    window.startEngine();
    loop.exec();
    // Let the pane lay out and paint what it shows at the end.
    QCoreApplication::processEvents();
    if (window.lines().size() != lines + 2 || window.lines().front().size() != width + 1) {
      state.SkipWithError("the window did not show the engine's lines");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.SetBytesProcessed(state.iterations() * std::int64_t(lines) * (width + 3));
}
BENCHMARK(engineOutput)
    ->Args({100000, 40})
    ->Args({200, 50000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One line of 16 MB arriving in pieces of 64 KiB, as a pipe delivers it.
void longLineInPieces(benchmark::State& state) {
  const QByteArray piece(64 * 1024, 'x');
  for (auto _ : state) {
    kv::LineAssembler assembler;
    qsizetype total = 0;
    for (int i = 0; i < 256; ++i) total += assembler.feed(piece).size();
    total += assembler.finish().front().size();
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * 256 * piece.size());
}
BENCHMARK(longLineInPieces)->Unit(benchmark::kMillisecond);

}  // namespace

// The application object lives in main's frame, so it is gone before main returns. Kept in a
// static, it was destroyed by the exit handlers after Qt's own statics (the input devices), and
// every run ended in a segmentation fault after its last benchmark.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);  // takes Qt's own options out of argv first
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
