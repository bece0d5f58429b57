// The regional settings of the system in the form the workbook reader shows values with.
#include "system_locale.h"

namespace kv::mirbos {

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// Characters a number-format text would take for a code are quoted; the plain separators stay.
void appendLiteral(std::string& out, const QString& text) {
  QString plain;
  QString quoted;
  auto flushQuoted = [&] {
    if (!quoted.isEmpty()) out += "\"" + utf8(quoted) + "\"";
    quoted.clear();
  };
  for (const QChar c : text) {
    if (c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char(' ') || c == QLatin1Char('-')) {
      flushQuoted();
      out += utf8(QString(c));
    } else if (c != QLatin1Char('"')) {
      quoted += c;
    }
  }
  flushQuoted();
}

}  // namespace

std::string numberFormatFromQtPattern(const QString& pattern) {
  std::string out;
  qsizetype i = 0;
  while (i < pattern.size()) {
    const QChar c = pattern[i];
    qsizetype n = 1;
    while (i + n < pattern.size() && pattern[i + n] == c) ++n;
    const char ch = c.toLatin1();
    switch (ch) {
      case 'd': out += std::string(static_cast<std::size_t>(std::min<qsizetype>(n, 4)), 'd'); break;
      case 'M': out += std::string(static_cast<std::size_t>(std::min<qsizetype>(n, 4)), 'm'); break;
      case 'y': out += n >= 3 ? "yyyy" : "yy"; break;
      case 'h': case 'H': out += n >= 2 ? "hh" : "h"; break;
      case 'm': out += n >= 2 ? "mm" : "m"; break;
      case 's': out += n >= 2 ? "ss" : "s"; break;
      case 'A': case 'a': {
        // "AP" or "A" (and "ap", "a"): the AM/PM marker.
        const bool pair = i + 1 < pattern.size() && pattern[i + 1].toLower() == QLatin1Char('p');
        out += ch == 'A' ? "AM/PM" : "am/pm";
        i += pair ? 2 : 1;
        continue;
      }
      case 'z': case 't':
        // Milliseconds and the time zone have no counterpart; a separator before them goes too.
        while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
        break;
      case '\'': {
        // Quoted text; two quotes in a row stand for one quote.
        const qsizetype close = pattern.indexOf(QLatin1Char('\''), i + 1);
        if (n >= 2 && n % 2 == 0) {
          appendLiteral(out, QString(n / 2, QLatin1Char('\'')));
        } else {
          const qsizetype end = close < 0 ? pattern.size() : close;
          appendLiteral(out, pattern.mid(i + 1, end - i - 1));
          i = end + 1;
          continue;
        }
        break;
      }
      default: appendLiteral(out, QString(n, c)); break;
    }
    i += n;
  }
  return out;
}

WorkbookLocale workbookLocale(const QLocale& locale) {
  WorkbookLocale w;
  w.decimalSeparator = utf8(locale.decimalPoint());
  w.thousandSeparator = utf8(locale.groupSeparator());
  w.shortDateFormat = numberFormatFromQtPattern(locale.dateFormat(QLocale::ShortFormat));
  w.shortTimeFormat = numberFormatFromQtPattern(locale.timeFormat(QLocale::ShortFormat));
  w.longTimeFormat = numberFormatFromQtPattern(locale.timeFormat(QLocale::LongFormat));
  // The separators the date and time formats use: the first character between two codes.
  auto separator = [](const QString& pattern, const std::string& fallback) {
    for (const QChar c : pattern) {
      if (!c.isLetter() && c != QLatin1Char('\'') && c != QLatin1Char(' ')) return utf8(QString(c));
    }
    return fallback;
  };
  w.dateSeparator = separator(locale.dateFormat(QLocale::ShortFormat), w.dateSeparator);
  w.timeSeparator = separator(locale.timeFormat(QLocale::ShortFormat), w.timeSeparator);
  for (int m = 0; m < 12; ++m) {
    w.shortMonthNames[static_cast<std::size_t>(m)] = utf8(locale.monthName(m + 1, QLocale::ShortFormat));
    w.longMonthNames[static_cast<std::size_t>(m)] = utf8(locale.monthName(m + 1, QLocale::LongFormat));
  }
  // Qt numbers the days from Monday (1) to Sunday (7); the workbook names start on Sunday.
  for (int d = 0; d < 7; ++d) {
    const int qtDay = d == 0 ? 7 : d;
    w.shortDayNames[static_cast<std::size_t>(d)] = utf8(locale.dayName(qtDay, QLocale::ShortFormat));
    w.longDayNames[static_cast<std::size_t>(d)] = utf8(locale.dayName(qtDay, QLocale::LongFormat));
  }
  w.currencyString = utf8(locale.currencySymbol());
  // Where the symbol stands in the locale's own amount: before or after, with or without a blank.
  const QString sample = locale.toCurrencyString(1.0);
  const QString symbol = locale.currencySymbol();
  const qsizetype at = symbol.isEmpty() ? -1 : sample.indexOf(symbol);
  if (at >= 0) {
    const bool before = at == 0;
    const qsizetype nextAt = before ? symbol.size() : at - 1;
    const QChar next = nextAt >= 0 && nextAt < sample.size() ? sample[nextAt] : QChar();
    const bool blank = next.isSpace();
    w.currencyPosition = before ? (blank ? 2 : 0) : (blank ? 3 : 1);
  }
  return w;
}

}  // namespace kv::mirbos
