// The workbook reader's record loop: records read one at a time into one buffer, every field
// of a body read within the body, each record's failure handled by the error level.
#include "xls_read.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "biff_text.h"
#include "byte_reader.h"
#include "cell_values.h"
#include "workbook_error.h"
#include "workbook_source.h"

namespace kv {
namespace {

constexpr std::size_t kBiff8RecordLimit = 8224;
constexpr std::size_t kBiffRecordLimit = 2080;
// A sheet has 256 columns and 65,536 rows in every BIFF version; a cell outside them would ask
// the caller for a grid no spreadsheet has.
constexpr int kLastColumn = 255;
constexpr int kLastRow = 65535;
// The least size of a BIFF5 or BIFF8 FORMULA record with its header. Every cell of a shared
// formula has a FORMULA record of its own, so a stream of n bytes holds at most n / 26 of them.
constexpr std::uint64_t kLeastFormulaRecord = 26;
// Days from 30 December 1899 (day 0 of the 1900 date system) to 1 January 1904 (day 0 of the
// 1904 system).
constexpr double kDays1904 = 1462;

enum : std::uint16_t {
  kBlank2 = 0x0001, kBoolErr2 = 0x0005, kInteger2 = 0x0002, kNumber2 = 0x0003, kLabel2 = 0x0004, kFormula = 0x0006, kString2 = 0x0007,
  kEof = 0x000A, kExternSheet = 0x0017, kName = 0x0018, kFormat2 = 0x001E, kArray2 = 0x0021, kDateMode = 0x0022,
  kExternName = 0x0023, kFilePass = 0x002F, kFont = 0x0031, kColInfo = 0x007D, kRk2 = 0x007E,
  kBoundSheet = 0x0085, kPalette = 0x0092, kSharedFormula5 = 0x00BC, kMulRk = 0x00BD, kMulBlank = 0x00BE,
  kRString = 0x00D6, kXf = 0x00E0, kSst = 0x00FC, kLabelSst = 0x00FD, kSupBook = 0x01AE,
  kDimensions = 0x0200, kBlank = 0x0201, kNumber = 0x0203, kLabel = 0x0204, kBoolErr = 0x0205,
  kFormula3 = 0x0206, kString = 0x0207, kRow = 0x0208, kName3 = 0x0218, kArray = 0x0221,
  kExternName3 = 0x0223, kFont3 = 0x0231, kTable = 0x0236, kXf3 = 0x0243, kRk = 0x027E, kFormula4 = 0x0406,
  kXf4 = 0x0443,
  kFormat = 0x041E, kSharedFormula = 0x04BC,
};

std::string hex4(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%.4X", v & 0xFFFFu);
  return text;
}

}  // namespace

// The fields of one record body, each read within the body; a field past its end is an error
// of the record that names it.
class TXLSRead::Fields {
 public:
  Fields(std::uint16_t id, std::span<const std::uint8_t> body) : id_(id), body_(body), r_(body) {}

  std::size_t size() const { return body_.size(); }
  std::uint8_t u8(std::size_t at) { return need(r_.u8At(at)); }
  std::uint16_t u16(std::size_t at) { return need(r_.u16At(at)); }
  std::uint32_t u32(std::size_t at) { return need(r_.u32At(at)); }
  double f64(std::size_t at) { return need(r_.f64At(at)); }
  std::span<const std::uint8_t> bytes(std::size_t at, std::size_t n) { return need(r_.bytesAt(at, n)); }
  // The bytes from `at` to the end of the body.
  std::span<const std::uint8_t> rest(std::size_t at) const { return at < body_.size() ? body_.subspan(at) : std::span<const std::uint8_t>{}; }
  // A string of `count` characters at `at` by the string rule of the layout version; `end`
  // receives the offset after it.
  std::string text(std::size_t at, std::size_t count, int layout, std::size_t* end = nullptr) {
    ByteReader s(body_);
    if (!s.seek(at)) {
      s.bytes(at);  // records the failure for the message
      fail(s);
    }
    auto t = readBiffString(s, count, layout);
    if (!t) fail(s);
    if (end) *end = s.position();
    return *t;
  }
  [[noreturn]] void error(const std::string& what) const {
    throw WorkbookError("Record " + hex4(id_) + "h: " + what);
  }

 private:
  template <typename T>
  T need(std::optional<T> v) {
    if (!v) fail(r_);
    return *v;
  }
  [[noreturn]] void fail(const ByteReader& r) const { error(r.failureText()); }

  std::uint16_t id_;
  std::span<const std::uint8_t> body_;
  ByteReader r_;
};

TXLSRead::TXLSRead(WorkbookLocale locale) : formats_(locale) { context_.locale = std::move(locale); }

void TXLSRead::ReadWorkbook() {
  if (reading_) return;
  const auto first = FileName.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) throw WorkbookError("Filename is missing");
  ReadWorkbook(std::make_shared<FileSource>(FileName));
}

void TXLSRead::ReadWorkbook(std::shared_ptr<ByteSource> source) {
  if (reading_) return;
  reading_ = true;
  struct Close {
    TXLSRead& reader;
    ~Close() {
      reader.CloseSource();
      reader.reading_ = false;
    }
  } close{*this};
  OpenSource(std::move(source));
  ReadRecords();
}

void TXLSRead::OpenSource(std::shared_ptr<ByteSource> source) {
  WorkbookSource s = openWorkbookSource(std::move(source));
  version_ = s.versionCode;
  layout_ = s.versionCode;
  recordLimit_ = s.recordLimit;
  compound_ = s.compound;
  stream_ = std::make_unique<BufferedStream>(std::move(s.stream));
}

void TXLSRead::CloseSource() { stream_.reset(); }

void TXLSRead::ReadRecords() {
  formats_.clear();
  strings_.clear();
  const WorkbookLocale locale = context_.locale;
  context_ = FormulaContext{};
  context_.locale = locale;
  context_.versionCode = version_;
  context_.funcArgSeparator = std::string(1, FuncArgSeparator);
  context_.strTrue = StrTRUE;
  context_.strFalse = StrFALSE;
  sheetPositions_.clear();
  internalSupbooks_.clear();
  pending_.reset();
  worksheet_ = -1;
  formatRecords_ = 0;
  date1904_ = false;

  const std::uint64_t size = stream_->size();
  sharedCellBudget_ = size / kLeastFormulaRecord;
  const std::uint64_t step = std::max<std::uint64_t>(size / 100, 1);
  std::uint64_t mark = step;
  buffer_.assign(recordLimit_, 0);
  recordNumber_ = 0;

  for (;;) {
    ++recordNumber_;
    const std::uint64_t start = stream_->tell();
    Pass pass = Pass::Next;
    try {
      pass = readRecord();
      if (pass != Pass::End) {
        const std::uint64_t position = stream_->tell();
        if (position >= mark) {
          mark += step;
          if (OnProgress) OnProgress(*this, static_cast<int>(position / step));
        }
      }
    } catch (const std::exception& e) {
      pass = answerError(e.what()) ? Pass::Next : Pass::End;
    }
    if (pass == Pass::Stop) break;
    // Every pass moves forward (a header at least, and sheet jumps only forward), so the loop
    // ends; a stream that no longer delivers its bytes ends it here too.
    if (pass == Pass::End || stream_->tell() <= start) break;
  }

  strings_ = {};
  buffer_ = {};
  pending_.reset();
  if (OnProgress) OnProgress(*this, 100);
}

bool TXLSRead::answerError(const std::string& message) {
  switch (ErrorLevel) {
    case TXLSErrorLevel::xelException:
      if (OnErrorMessage) OnErrorMessage(message);
      return false;
    case TXLSErrorLevel::xelMessage:
      return OnErrorQuestion &&
             OnErrorQuestion(message + "\nRec# " + std::to_string(recordNumber_) + "\nContinue?");
    case TXLSErrorLevel::xelIgnore:
      break;
  }
  return true;
}

TXLSRead::Pass TXLSRead::readRecord() {
  std::array<std::uint8_t, 4> header{};
  if (stream_->read(header) != header.size()) return Pass::End;
  const std::uint16_t id = loadU16(header.data());
  const std::uint16_t length = loadU16(header.data() + 2);

  if (id == kSst) {
    pending_.reset();
    if (OnRecord) OnRecord(*this, id, length, {});
    readSharedStrings(*stream_, length, strings_);
    return Pass::Next;
  }
  if (length > recordLimit_) {
    // Not handled at all; a body cut off by the end of the stream ends the reading.
    pending_.reset();
    if (!stream_->seek(stream_->tell() + length)) stream_->seek(stream_->size());
    return Pass::Next;
  }
  const std::span<std::uint8_t> body(buffer_.data(), length);
  if (stream_->read(body) != length) throw WorkbookError("Record " + hex4(id) + "h runs past the end of the file");
  if (OnRecord) OnRecord(*this, id, length, body);
  return handle(id, body);
}

TXLSRead::Pass TXLSRead::handle(std::uint16_t id, std::span<const std::uint8_t> body) {
  Fields f(id, body);
  if (pending_) {
    // The result of a string formula follows in a STRING record, after the shared-formula or
    // array record that the first cell of such a block brings.
    const PendingString cell = *pending_;
    if (id == (version_ == 1 ? kString2 : kString)) {
      pending_.reset();
      stringResult(f, cell);
      return Pass::Next;
    }
    if (id != kSharedFormula && id != kSharedFormula5 && id != kArray && id != kArray2 && id != kTable)
      pending_.reset();
  }
  if ((id & 0xFF) == 0x09) return bof(f);

  switch (id) {
    // BIFF2 blank and Boolean or error cells: the same fields as in later versions, after the
    // BIFF2 cell header (row, column, three attribute bytes), without a format index.
    case kBlank2: {
      const int row = f.u16(0), col = f.u8(2);
      if (OnBlankCell) OnBlankCell(*this, col, row, -1);
      break;
    }
    case kBoolErr2: {
      const int row = f.u16(0), col = f.u8(2);
      const std::uint8_t value = f.u8(7), isError = f.u8(8);
      if (isError == 0) {
        if (OnBoolCell) OnBoolCell(*this, col, row, -1, value != 0, false);
      } else if (OnStringCell) {
        OnStringCell(*this, col, row, -1, errorText(value), false);
      }
      break;
    }
    case kInteger2: {
      const int row = f.u16(0), col = f.u8(2);
      if (OnNumberCell) OnNumberCell(*this, col, row, -1, f.u16(7), false);
      break;
    }
    case kNumber2: {
      const int row = f.u16(0), col = f.u8(2);
      if (OnNumberCell) OnNumberCell(*this, col, row, -1, f.f64(7), false);
      break;
    }
    case kLabel2: {
      const int row = f.u16(0), col = f.u8(2);
      const std::string text = f.text(8, f.u8(7), 1);
      if (OnStringCell) OnStringCell(*this, col, row, -1, text, false);
      break;
    }
    case kFormula: formula(f, version_ == 1 ? 2 : 5); break;
    case kFormula3: case kFormula4: formula(f, 3); break;
    case kEof:
      if (worksheet_ >= 0 && worksheet_ >= static_cast<int>(context_.sheets.size()) - 1) return Pass::Stop;
      break;
    case kExternSheet:
      // BIFF8: the sheets of each entry, for 3-D references. An entry of another workbook or of
      // a deleted sheet names no sheet of this one.
      if (version_ == 6) {
        const std::uint16_t count = f.u16(0);
        for (std::size_t i = 0; i < count; ++i) {
          const std::size_t at = 2 + 6 * i;
          const std::uint16_t book = f.u16(at), first = f.u16(at + 2), last = f.u16(at + 4);
          const bool internal = book < internalSupbooks_.size() && internalSupbooks_[book];
          context_.externSheets.push_back(internal ? FormulaContext::SheetRange{first, last}
                                                   : FormulaContext::SheetRange{0xFFFF, 0xFFFF});
        }
      }
      break;
    case kName: case kName3:
      context_.names.push_back(layout_ >= 4 ? f.text(14, f.u8(3), layout_) : f.text(6, f.u8(3), layout_));
      break;
    case kExternName: case kExternName3:
      context_.externNames.push_back(layout_ >= 4 ? f.text(7, f.u8(6), layout_) : f.text(3, f.u8(2), layout_));
      break;
    case kFilePass: throw WorkbookError("Can not read, file is encrypted");
    case kColInfo: {
      // Later spreadsheets write ranges up to column 256; the range is cut to the sheet.
      const int col1 = f.u16(0), col2 = std::min<int>(f.u16(2), kLastColumn);
      const int width = f.u16(4), formatIndex = f.u16(6);
      if (OnCol && col1 <= col2) OnCol(*this, col1, col2, formatIndex, width);
      break;
    }
    case kRk2: case kRk: {
      const int row = f.u16(0), col = f.u16(2), formatIndex = f.u16(4);
      const double value = DecodeRK(f.u32(6));
      if (col > kLastColumn) f.error("column " + std::to_string(col) + " lies outside the sheet");
      numberOrDate(col, row, formatIndex, value, false);
      break;
    }
    case kBoundSheet: {
      const std::uint32_t position = f.u32(0);
      const std::string name = version_ == 6 ? f.text(7, f.u8(6), 6) : f.text(7, f.u8(6), std::min(layout_, 5));
      context_.sheets.push_back(name);
      sheetPositions_.push_back(position);
      break;
    }
    case kSharedFormula5: case kSharedFormula: sharedFormula(f); break;
    case kMulRk: {
      if (!OnNumberCell && !OnDateTimeCell) break;
      const int row = f.u16(0), first = f.u16(2);
      const std::size_t n = f.size() >= 6 ? (f.size() - 6) / 6 : 0;
      for (std::size_t i = 0; i < n; ++i) {
        const int col = first + static_cast<int>(i);
        if (col > kLastColumn) f.error("column " + std::to_string(col) + " lies outside the sheet");
        numberOrDate(col, row, f.u16(4 + 6 * i), DecodeRK(f.u32(6 + 6 * i)), false);
      }
      break;
    }
    case kMulBlank: {
      if (!OnBlankCell) break;
      const int row = f.u16(0), first = f.u16(2);
      const std::size_t n = f.size() >= 6 ? (f.size() - 6) / 2 : 0;
      for (std::size_t i = 0; i < n; ++i) {
        const int col = first + static_cast<int>(i);
        if (col > kLastColumn) f.error("column " + std::to_string(col) + " lies outside the sheet");
        OnBlankCell(*this, col, row, f.u16(4 + 2 * i));
      }
      break;
    }
    case kRString: {
      const int row = f.u16(0), col = f.u16(2), formatIndex = f.u16(4);
      if (col > kLastColumn) f.error("column " + std::to_string(col) + " lies outside the sheet");
      std::size_t end = 0;
      const std::string text = f.text(8, f.u16(6), layout_, &end);
      // BIFF8 counts runs in 16 bits and gives each two words; earlier versions use bytes.
      const bool wide = layout_ >= 6;
      const std::size_t count = wide ? f.u16(end) : f.u8(end);
      const std::size_t first = end + (wide ? 2 : 1), width = wide ? 4 : 2;
      const auto block = f.bytes(first, count * width);  // within the body before it sizes the runs
      std::vector<FormatRun> runs(count);
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = block.data() + width * i;
        runs[i] = wide ? FormatRun{loadU16(p), loadU16(p + 2)} : FormatRun{p[0], p[1]};
      }
      if (OnRichCell) OnRichCell(*this, col, row, formatIndex, text, runs);
      else if (OnStringCell) OnStringCell(*this, col, row, formatIndex, text, false);
      break;
    }
    case kXf: formats_.addXF(f.u16(2)); break;
    // BIFF3 and BIFF4: the font byte, then the format byte, which counts FORMAT records.
    case kXf3: case kXf4: formats_.addXF(f.u8(1)); break;
    case kDateMode: date1904_ = f.u16(0) == 1; break;
    case kLabelSst: {
      const int row = f.u16(0), col = f.u16(2), formatIndex = f.u16(4);
      const std::uint32_t entry = f.u32(6);
      if (col > kLastColumn) f.error("column " + std::to_string(col) + " lies outside the sheet");
      if (entry >= strings_.size())
        f.error("string " + std::to_string(entry) + " is not in the string table of " +
                std::to_string(strings_.size()) + " strings");
      const SharedString& s = strings_[entry];
      if (s.rich && OnRichCell) OnRichCell(*this, col, row, formatIndex, s.text, s.runs);
      else if (OnStringCell) OnStringCell(*this, col, row, formatIndex, s.text, false);
      break;
    }
    case kSupBook:
      // This workbook's own entry: the sheet count, then 01h 04h.
      internalSupbooks_.push_back(f.size() == 4 && f.u16(2) == 0x0401);
      break;
    case kBlank: {
      const int row = f.u16(0), col = f.u16(2), formatIndex = f.u16(4);
      if (col > kLastColumn) f.error("column " + std::to_string(col) + " lies outside the sheet");
      if (OnBlankCell) OnBlankCell(*this, col, row, formatIndex);
      break;
    }
    case kNumber: {
      const int row = f.u16(0), col = f.u16(2), formatIndex = f.u16(4);
      const double value = f.f64(6);
      if (col > kLastColumn) f.error("column " + std::to_string(col) + " lies outside the sheet");
      numberOrDate(col, row, formatIndex, value, false);
      break;
    }
    case kLabel: {
      const int row = f.u16(0), col = f.u16(2), formatIndex = f.u16(4);
      const std::string text = f.text(8, f.u16(6), layout_);
      if (col > kLastColumn) f.error("column " + std::to_string(col) + " lies outside the sheet");
      if (OnStringCell) OnStringCell(*this, col, row, formatIndex, text, false);
      break;
    }
    case kBoolErr: {
      const int row = f.u16(0), col = f.u16(2), formatIndex = f.u16(4);
      const std::uint8_t value = f.u8(6), isError = f.u8(7);
      if (col > kLastColumn) f.error("column " + std::to_string(col) + " lies outside the sheet");
      if (isError == 0) {
        if (OnBoolCell) OnBoolCell(*this, col, row, formatIndex, value != 0, false);
      } else if (OnStringCell) {
        OnStringCell(*this, col, row, formatIndex, errorText(value), false);
      }
      break;
    }
    case kRow: {
      const int row = f.u16(0), col1 = f.u16(2), end = f.u16(4), rawHeight = f.u16(6);
      const std::uint16_t flags = f.u16(12);
      const int formatIndex = (flags & 0x80) ? (f.u16(14) & 0x0FFF) : -1;
      const int col2 = std::min(end - 1, kLastColumn);
      const int height = (rawHeight & 0x8000) ? -1 : rawHeight;
      if (OnRow && col1 <= kLastColumn) OnRow(*this, row, col1, col2, formatIndex, height);
      break;
    }
    case kFormat: {
      // The full 16-bit count: a longer text is refused by the mask, not cut to its low byte.
      // BIFF4 leaves the number word unused: formats are numbered by their order, as in BIFF2/3.
      const std::uint16_t number = layout_ <= 3 ? formatRecords_ : f.u16(0);
      ++formatRecords_;
      const std::string text = layout_ >= 6 ? f.text(4, f.u16(2), layout_) : f.text(3, f.u8(2), layout_);
      formats_.addFormat(number, text);
      break;
    }
    case kFormat2: {
      // BIFF2 and BIFF3: the text alone, numbered by the order of the records.
      const std::uint16_t number = formatRecords_++;
      formats_.addFormat(number, f.text(1, f.u8(0), layout_));
      break;
    }
    // Read and passed over: nothing uses fonts, colours or the used range.
    case kFont: case kFont3: case kPalette: case kDimensions: break;
    default:
      if (OnUnhandled) OnUnhandled(*this, id, static_cast<int>(body.size()), body);
      break;
  }
  return Pass::Next;
}

TXLSRead::Pass TXLSRead::bof(Fields& f) {
  const std::uint16_t version = f.u16(0);
  if (version == 0x0500) {
    version_ = 5;
    recordLimit_ = kBiffRecordLimit;
  } else if (version == 0x0600) {
    version_ = 6;
    recordLimit_ = std::min(kBiff8RecordLimit, buffer_.size());
  } else if (version < 0x0500) {
    throw WorkbookError("File is not a Excel 95/97 Workbook");
  }
  context_.versionCode = version_;
  const std::uint16_t type = f.u16(2);
  if (type == 0x0005) {
    layout_ = version_;
    return Pass::Next;
  }
  if (type == 0x0010) {
    ++worksheet_;
    bool readIt = worksheet_ == 0;
    const auto index = static_cast<std::size_t>(worksheet_);
    if (OnSheet) OnSheet(*this, index < context_.sheets.size() ? context_.sheets[index] : std::string(), worksheet_, readIt);
    if (readIt) return Pass::Next;
    // Go on at the next sheet's BOF; a target behind the current record or outside the stream
    // would read the workbook again or nothing at all.
    if (index + 1 < sheetPositions_.size()) {
      const std::uint64_t target = sheetPositions_[index + 1];
      if (target >= stream_->tell() && target < stream_->size() && stream_->seek(target)) return Pass::Next;
    }
    return Pass::Stop;
  }
  // A chart, macro sheet or module: passed over up to the next BOF, which the loop reads.
  for (;;) {
    const std::uint64_t at = stream_->tell();
    std::array<std::uint8_t, 4> header{};
    if (stream_->read(header) != header.size()) return Pass::Next;
    if (header[0] == 0x09) {
      stream_->seek(at);
      return Pass::Next;
    }
    if (!stream_->seek(stream_->tell() + loadU16(header.data() + 2))) {
      stream_->seek(stream_->size());
      return Pass::Next;
    }
  }
}

void TXLSRead::formula(Fields& f, int layout) {
  // layout 2: BIFF2; 3: BIFF3 and BIFF4; 5: BIFF5 and BIFF8.
  int row = 0, col = 0, formatIndex = -1;
  std::size_t resultAt = 0, tokensAt = 0, tokenCount = 0;
  row = f.u16(0);
  if (layout == 2) {
    col = f.u8(2);
    resultAt = 7;
    tokenCount = f.u8(16);
    tokensAt = 17;
  } else {
    col = f.u16(2);
    formatIndex = f.u16(4);
    resultAt = 6;
    tokenCount = f.u16(layout == 3 ? 16 : 20);
    tokensAt = layout == 3 ? 18 : 22;
  }
  if (col > kLastColumn) f.error("column " + std::to_string(col) + " lies outside the sheet");
  const auto result = f.bytes(resultAt, 8);
  const auto tokens = f.bytes(tokensAt, tokenCount);
  // A cell of a shared formula refers to its SHRFMLA record, which gives the text of all its cells.
  const bool shared = layout == 5 && !tokens.empty() && tokens[0] == 0x01;
  if (OnFormulaCell && !shared)
    OnFormulaCell(*this, col, row, DecodeFormula(tokens, f.rest(tokensAt + tokenCount), 0, 0, context_));

  if (result[6] != 0xFF || result[7] != 0xFF) {
    numberOrDate(col, row, formatIndex, f.f64(resultAt), true);
    return;
  }
  switch (result[0]) {
    case 0: pending_ = PendingString{col, row, formatIndex}; break;
    case 1:
      if (OnBoolCell) OnBoolCell(*this, col, row, formatIndex, result[2] != 0, true);
      break;
    case 2:
      if (OnStringCell) OnStringCell(*this, col, row, formatIndex, errorText(result[2]), true);
      break;
    default:
      if (OnStringCell) OnStringCell(*this, col, row, formatIndex, std::string(), true);
      break;
  }
}

void TXLSRead::stringResult(Fields& f, const PendingString& cell) {
  const std::string text = version_ == 1 ? f.text(1, f.u8(0), 1) : f.text(2, f.u16(0), layout_);
  if (OnStringCell) OnStringCell(*this, cell.col, cell.row, cell.formatIndex, text, true);
}

void TXLSRead::sharedFormula(Fields& f) {
  if (!OnFormulaCell) return;
  const int firstRow = f.u16(0), lastRow = f.u16(2), firstCol = f.u8(4), lastCol = f.u8(5);
  const std::size_t count = f.u16(8);
  const auto tokens = f.bytes(10, count);
  const auto extra = f.rest(10 + count);
  if (firstRow > lastRow || firstCol > lastCol) return;
  // Rows and columns are 16 and 8 bits wide, so the range lies inside a sheet. Its cells each
  // have a FORMULA record, which bounds a range that a damaged record makes large.
  const std::uint64_t cells =
      static_cast<std::uint64_t>(lastRow - firstRow + 1) * static_cast<std::uint64_t>(lastCol - firstCol + 1);
  if (cells > sharedCellBudget_)
    f.error("a shared formula over " + std::to_string(cells) + " cells, more than the file has formulas for");
  sharedCellBudget_ -= cells;
  static_assert(kLastRow == 0xFFFF && kLastColumn == 0xFF);
  for (int row = firstRow; row <= lastRow; ++row)
    for (int col = firstCol; col <= lastCol; ++col)
      OnFormulaCell(*this, col, row, DecodeFormula(tokens, extra, row, col, context_));
}

void TXLSRead::numberOrDate(int col, int row, int formatIndex, double value, bool isFormulaValue) {
  // A record without a format (BIFF2) shows a plain number.
  const bool date = OnDateTimeCell && formatIndex >= 0 && IsDateFormat(formatIndex);
  // A 1904 serial becomes a date of the 1900 system where its format shows a day, a month or
  // a year; a time of day or an elapsed time stays as it is.
  if (date1904_ && formatIndex >= 0 && formats_.showsCalendarDate(formatIndex)) value += kDays1904;
  if (date)
    OnDateTimeCell(*this, col, row, formatIndex, value, isFormulaValue);
  else if (OnNumberCell)
    OnNumberCell(*this, col, row, formatIndex, value, isFormulaValue);
}

}  // namespace kv
