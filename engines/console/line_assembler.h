// Cuts the byte stream of an engine's console output into lines as the bytes arrive.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv {

// Bytes go in as the pipe delivers them, in pieces of any size; complete lines come out.
// A line ends at LF; one CR right before the LF belongs to the line end (the engines end their
// records in CR LF). Everything else, leading blanks and "+" included, stays in the line.
class LineAssembler {
 public:
  // The lines that the new bytes complete, in order.
  QStringList feed(const QByteArray& bytes);
  // The unterminated rest once the stream has ended: no line when nothing is pending.
  QStringList finish();

  // A line's bytes as text: UTF-8 when they are valid UTF-8, otherwise Latin-1, so that no
  // byte of a title read from a data file is lost or replaced.
  static QString decode(const QByteArray& line);

 private:
  QByteArray pending_;
  // How much of `pending_` is known to hold no LF: a long line that arrives in many pieces is
  // searched once, not once per piece.
  qsizetype scanned_ = 0;
};

}  // namespace kv
