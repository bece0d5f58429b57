// The workbook reader: walks the BIFF records of a workbook and reports its cells through events.
//
// `TXLSRead` reads a "Workbook" or "Book" stream or a plain BIFF2-5 file, one record in one buffer
// at a time (the stream read ahead in 64 KB chunks, `BufferedStream`), and reports cells, formulas (decoded, shared ones per cell), rows, columns and sheets
// through callbacks; a failing record is handled by `ErrorLevel` through the window's
// `OnErrorMessage` / `OnErrorQuestion`. BIFF3 and BIFF4 XF records (0243h, 0443h) give their format
// byte, and FORMAT records before BIFF5 are numbered by their order. In a workbook of the 1904 date
// system (DATEMODE 1) a value under a format that shows a day, month or year reaches the events and
// `FormatValue` counted from 30 December 1899 (1,462 days added); times and elapsed times are left
// as stored.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "byte_source.h"
#include "formula_decoder.h"
#include "number_formats.h"
#include "shared_strings.h"
#include "workbook_locale.h"

namespace kv {

// What a record that fails does: end the reading after an error box, ask whether to go on, or
// go on silently.
enum class TXLSErrorLevel { xelException, xelMessage, xelIgnore };

// Reads a workbook (a "Workbook" or "Book" stream of a compound file, or a plain BIFF2 to BIFF5
// file) record by record, keeps the workbook-wide tables that later records refer to, and raises
// one event per cell. It builds no sheet of its own. Columns and rows are 0-based; a FormatIndex
// is an index into the XF table, or -1 for a record that carries none. Every event is optional.
// Only the first worksheet is read unless OnSheet asks for more.
class TXLSRead {
 public:
  using TIntegerEvent = std::function<void(TXLSRead& sender, int value)>;
  // Data holds the record body; it is empty for an SST record, whose body the string-table
  // reader takes from the stream itself, and Length still gives its size.
  using TRecordEvent =
      std::function<void(TXLSRead& sender, std::uint16_t id, int length, std::span<const std::uint8_t> data)>;
  using TBlankCellEvent = std::function<void(TXLSRead& sender, int col, int row, int formatIndex)>;
  using TNumberCellEvent =
      std::function<void(TXLSRead& sender, int col, int row, int formatIndex, double value, bool isFormulaValue)>;
  // Value: days since 30 December 1899, in a workbook of the 1904 date system too.
  using TDateTimeCellEvent = TNumberCellEvent;
  using TStringCellEvent = std::function<void(TXLSRead& sender, int col, int row, int formatIndex,
                                              const std::string& value, bool isFormulaValue)>;
  using TBoolCellEvent =
      std::function<void(TXLSRead& sender, int col, int row, int formatIndex, bool value, bool isFormulaValue)>;
  // The runs (character position, font index) are valid only during the call.
  using TRichCellEvent = std::function<void(TXLSRead& sender, int col, int row, int formatIndex,
                                            const std::string& value, std::span<const FormatRun> formatting)>;
  using TFormulaCellEvent = std::function<void(TXLSRead& sender, int col, int row, const std::string& formula)>;
  // Width in 1/256 of a character.
  using TColEvent = std::function<void(TXLSRead& sender, int col1, int col2, int formatIndex, int width)>;
  // Col2 is the last used column; Height in 1/20 point, -1 for the default height.
  using TRowEvent =
      std::function<void(TXLSRead& sender, int row, int col1, int col2, int formatIndex, int height)>;
  using TSheetEvent = std::function<void(TXLSRead& sender, const std::string& name, int index, bool& readIt)>;

  explicit TXLSRead(WorkbookLocale locale = {});

  std::string FileName;
  std::string StrTRUE = "TRUE";
  std::string StrFALSE = "FALSE";
  TXLSErrorLevel ErrorLevel = TXLSErrorLevel::xelMessage;
  char FuncArgSeparator = ';';

  TIntegerEvent OnProgress;  // a percentage, or the stream position when the stream is short
  TRecordEvent OnRecord;
  TRecordEvent OnUnhandled;
  TBlankCellEvent OnBlankCell;
  TBoolCellEvent OnBoolCell;
  TNumberCellEvent OnNumberCell;
  TDateTimeCellEvent OnDateTimeCell;
  TStringCellEvent OnStringCell;
  TRichCellEvent OnRichCell;
  TFormulaCellEvent OnFormulaCell;
  TColEvent OnCol;
  TRowEvent OnRow;
  TSheetEvent OnSheet;

  // The dialogs of ErrorLevel, answered by the window: xelException shows the message with an OK
  // button; xelMessage asks the question (the message, "Rec# " and the record number, and
  // "Continue?", on three lines) and goes on when the answer is true. An unanswered question
  // ends the reading.
  std::function<void(const std::string& message)> OnErrorMessage;
  std::function<bool(const std::string& question)> OnErrorQuestion;

  // Reads FileName, or the given source. Errors of opening ("Filename is missing", "File is not a
  // Excel Workbook", "File is not a Excel file", or a message naming the file) leave as
  // WorkbookError; errors of records are handled by ErrorLevel. Does nothing while a reading is
  // under way (a call from an event handler).
  void ReadWorkbook();
  void ReadWorkbook(std::shared_ptr<ByteSource> source);

  // The display text of a value under XF entry formatIndex, and whether it shows a date or a
  // time; both throw WorkbookError "Format index out of range" for an index outside the table.
  // A value is taken as the events give it: in a workbook of the 1904 date system (DATEMODE 1),
  // a value under a format that shows a day, a month or a year reaches OnDateTimeCell and
  // OnNumberCell already counted from 30 December 1899 (the stored serial plus 1462 days).
  std::string FormatValue(int formatIndex, double value) const { return formats_.FormatValue(formatIndex, value); }
  bool IsDateFormat(int formatIndex) const { return formats_.IsDateFormat(formatIndex); }

  // Of the last reading: 1 to 4 for a plain file (BIFF2 to BIFF5), 5 "Book", 6 "Workbook", as
  // changed by BOF records; the sheet names of the BOUNDSHEET records.
  int versionCode() const { return version_; }
  const std::vector<std::string>& sheetNames() const { return context_.sheets; }
  // Whether the last reading's DATEMODE record chose the 1904 date system.
  bool date1904() const { return date1904_; }

 private:
  // Next: go on; Stop: the record ends the reading; End: no record was left to read.
  enum class Pass { Next, Stop, End };
  class Fields;
  struct PendingString {
    int col, row, formatIndex;
  };

  void OpenSource(std::shared_ptr<ByteSource> source);
  void CloseSource();
  void ReadRecords();
  Pass readRecord();
  Pass handle(std::uint16_t id, std::span<const std::uint8_t> body);
  Pass bof(Fields& f);
  void formula(Fields& f, int layout);
  void sharedFormula(Fields& f);
  void stringResult(Fields& f, const PendingString& cell);
  void numberOrDate(int col, int row, int formatIndex, double value, bool isFormulaValue);
  bool answerError(const std::string& message);

  NumberFormats formats_;
  FormulaContext context_;
  SharedStringTable strings_;
  std::vector<std::uint32_t> sheetPositions_;  // the BOF position of each BOUNDSHEET's sheet
  std::vector<bool> internalSupbooks_;         // per SUPBOOK: whether it is this workbook
  std::unique_ptr<ByteStream> stream_;
  std::vector<std::uint8_t> buffer_;
  std::optional<PendingString> pending_;  // a formula whose string result a STRING record holds
  std::uint64_t sharedCellBudget_ = 0;
  std::size_t recordLimit_ = 0;
  int version_ = 0;
  int layout_ = 0;
  int worksheet_ = -1;
  std::uint16_t formatRecords_ = 0;  // FORMAT records so far: the format numbers of BIFF2 to BIFF4
  bool date1904_ = false;
  long recordNumber_ = 0;
  bool compound_ = false;
  bool reading_ = false;
};

}  // namespace kv
