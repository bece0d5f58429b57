// Cutting an engine's console output into lines.
#include "line_assembler.h"

#include <QStringDecoder>

namespace kv {

// Text after the last LF waits in `pending_` for the next call: "AB\r" yields nothing, then "\nC"
// yields "AB" and leaves "C".
QStringList LineAssembler::feed(const QByteArray& bytes) {
  pending_.append(bytes);
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype lf = pending_.indexOf('\n', scanned_); lf >= 0; lf = pending_.indexOf('\n', start)) {
    qsizetype end = lf;
    // Without the `end > start` test, an LF at index 0 would read index -1.
    if (end > start && pending_.at(end - 1) == '\r') --end;
    lines.append(decode(pending_.mid(start, end - start)));
    start = lf + 1;
  }
  pending_.remove(0, start);
  scanned_ = pending_.size();
  return lines;
}

QStringList LineAssembler::finish() {
  QStringList lines;
  if (!pending_.isEmpty()) {
    QByteArray rest = pending_;
    // The stream may have ended between CR and LF.
    if (rest.endsWith('\r')) rest.chop(1);
    lines.append(decode(rest));
    pending_.clear();
    scanned_ = 0;
  }
  return lines;
}

QString LineAssembler::decode(const QByteArray& line) {
  // Stateless makes a sequence cut short at the line's end an error, which triggers the Latin-1
  // fallback.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8(line);
  if (utf8.hasError()) return QString::fromLatin1(line);
  return text;
}

}  // namespace kv
