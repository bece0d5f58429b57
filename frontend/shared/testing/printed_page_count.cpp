// How many pages a printed PDF holds, read back with poppler's pdfinfo.
#include "printed_page_count.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kv::frontend::testing {

// Runs pdfinfo on the PDF and picks the page count from its output, with a warning and no value at
// each step that fails.
std::optional<int> printedPageCount(const QString& pdf) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
  if (program.isEmpty()) {
    qWarning("pdfinfo (Debian package poppler-utils) is missing");
    return std::nullopt;
  }
  QProcess p;
  p.start(program, {pdf});
  // A false wait covers both a program that never started and one still running after 60 seconds.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    qWarning("pdfinfo failed on %s: %s", qPrintable(pdf), p.readAllStandardError().constData());
    return std::nullopt;
  }
  // The multiline option lets ^ and $ match at each line, so "Pages:   3" amid other lines gives
  // 3.
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)\\s*$"), QRegularExpression::MultilineOption)
          .match(QString::fromUtf8(p.readAllStandardOutput()));
  if (!m.hasMatch()) {
    qWarning("pdfinfo names no page count for %s", qPrintable(pdf));
    return std::nullopt;
  }
  return m.captured(1).toInt();
}

}  // namespace kv::frontend::testing
