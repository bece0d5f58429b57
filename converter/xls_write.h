// The workbook writer: BIFF4 plain files, BIFF5 "Book" and BIFF8 "Workbook" compound files.
//
// `TXLSWrite`: `OpenFile`, cell writes, `NextSheet`, `CloseFile`. Records are built in memory
// (`StreamBuffer`); the shared strings go in at the close and the file is saved atomically, so a
// failed or abandoned save (`AbandonFile`) leaves the target as it was. Text is UTF-8: xls97 keeps
// every character, xls40 and xls50 hold Windows-1252 and refuse, naming the cell, what they cannot
// hold. xls50 repeats the globals' EXTERNSHEET list of the sheets in every sheet, and a 3-D reference
// names its sheet's entry there (-1 the first sheet, -2 the second, ...).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "formula_encoder.h"
#include "sst_writer.h"
#include "stream_buffer.h"
#include "workbook_locale.h"

namespace kv {

// A small set over an enumeration of at most 32 values (the Pascal-style option sets).
template <typename E>
class EnumSet {
 public:
  EnumSet() = default;
  EnumSet(std::initializer_list<E> items) {
    for (E e : items) insert(e);
  }
  bool contains(E e) const { return (bits_ >> static_cast<unsigned>(e)) & 1u; }
  bool empty() const { return bits_ == 0; }
  void insert(E e) { bits_ |= 1u << static_cast<unsigned>(e); }
  void erase(E e) { bits_ &= ~(1u << static_cast<unsigned>(e)); }
  bool operator==(const EnumSet&) const = default;

 private:
  std::uint32_t bits_ = 0;
};

enum class TXLSVersion { xls40, xls50, xls97 };

// Colours in the writer's own order; a colour is written as its palette index (xcBlack 8,
// xcWhite 9, xcNoColor 64: the automatic colour).
enum class TExcelColor : std::uint8_t {
  xcBlack, xc1, xc2, xc3, xc4, xc5, xc6, xc7, xc8, xc9, xc10, xc11, xc12, xc13, xc14, xc15, xc16,
  xc17, xc18, xc19, xc20, xc21, xc22, xc23, xc24, xc25, xc26, xc27, xc28, xc29, xc30, xc31, xc32,
  xc33, xc34, xc35, xc36, xc37, xc38, xcWhite, xc40, xc41, xc42, xc43, xc44, xc45, xc46, xc47, xc48,
  xc49, xc50, xc51, xc52, xc53, xc54, xc55, xc56, xc57, xc58, xc59, xc60, xc61, xc62, xc63, xcNoColor
};
// The palette index of a colour (0 to 64).
std::uint8_t paletteIndex(TExcelColor color);

enum class TFontStyle { xfsBold, xfsItalic, xfsStrikeOut };
enum class TSubSuperScript { xssNone, xssSuperscript, xssSubscript };
enum class TUnderline { xulNone, xulSingle, xulDouble, xulSingleAccount, xulDoubleAccount };

struct TExcelFont {
  std::string Name = "Arial";
  double Size = 10;  // points
  EnumSet<TFontStyle> Style;
  TSubSuperScript SubSuperScript = TSubSuperScript::xssNone;  // kept, never written
  TUnderline Underline = TUnderline::xulNone;
  TExcelColor Color = TExcelColor::xcBlack;
  std::uint8_t Charset = 0;
  bool operator==(const TExcelFont&) const = default;
};

enum class TTextFormat {
  tfGeneral, tf2Dec, tf0Dec1000, tf2Dec1000, tfPercent, tfCurrency0Dec, tfCurrency2Dec, tfDate, tfTime,
  tfText, tfUser
};
enum class TCellProtection { cpLocked, cpHidden };
enum class THorizAlignment { chaGeneral, chaLeft, chaCenter, chaRight, chaFill, chaJustify, chaCenterAcross };
enum class TVertAlignment { cvaTop, cvaCenter, cvaBottom, cvaJustify };
enum class TCellBorder { cbLeft, cbTop, cbRight, cbBottom, cbDiag };

struct TCellFormat {
  std::string Name;
  TExcelFont Font;
  TTextFormat TextFormat = TTextFormat::tfGeneral;
  std::string TextFormatUser;  // the number-format text of tfUser
  bool WrapText = false;
  TExcelColor CellColor = TExcelColor::xcNoColor;
  EnumSet<TCellProtection> Protection;
  THorizAlignment HorizAlignment = THorizAlignment::chaGeneral;
  TVertAlignment VertAlignment = TVertAlignment::cvaBottom;
  EnumSet<TCellBorder> Border;
};

// The cell formats; a cell written with format index i gets item i. Items stay where they are
// while others are added.
class TCellFormats {
 public:
  // A new item named "Format " and its position.
  TCellFormat& Add();
  void Clear() { items_.clear(); }
  std::size_t size() const { return items_.size(); }
  TCellFormat& operator[](std::size_t i) { return items_.at(i); }
  const TCellFormat& operator[](std::size_t i) const { return items_.at(i); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::deque<TCellFormat> items_;
};

enum class TSheetOption { soGridlines, soRowColHeadings, soProtected };
enum class TPageSetupOption { psoLeftToRight, psoPortrait, psoNoColor, psoDraftQuality, psoPrintNotes };

struct TPageSetup {
  std::uint16_t ScalingFactor = 46;
  std::uint16_t StartingPage = 1;
  EnumSet<TPageSetupOption> Options{TPageSetupOption::psoPortrait};
  double HeaderMargin = 0;
  double FooterMargin = 0;
  std::uint16_t Copies = 0;
};

struct TBIFFHeader {
  std::uint16_t ID = 0;
  std::uint16_t Length = 0;
};

// Writes a workbook cell by cell without holding a sheet: OpenFile, cells of the current sheet,
// NextSheet, CloseFile. The records are built in memory; CloseFile saves them as a plain file
// (xls40) or as the only stream of a compound file (xls50 "Book", xls97 "Workbook"), replacing the
// target only when the whole file is written. Text is UTF-8. Errors are WorkbookError with
// complete messages; after an error in a cell write the file stays open.
class TXLSWrite {
 public:
  // Sees every record but the built-in XFs and may change its header and its body; the body
  // must hold at least Header.Length bytes.
  using TRecordEvent = std::function<void(TXLSWrite& sender, TBIFFHeader& header, std::span<const std::uint8_t>& data)>;
  // The stored result of a formula.
  using TFormulaValue = std::variant<double, bool, std::string>;

  explicit TXLSWrite(WorkbookLocale locale = {});
  ~TXLSWrite();
  TXLSWrite(const TXLSWrite&) = delete;
  TXLSWrite& operator=(const TXLSWrite&) = delete;

  TXLSVersion XLSVersion() const { return version_; }
  // "Version can not be changed while file is open".
  void SetXLSVersion(TXLSVersion version);
  std::string FileName;
  std::vector<std::string> Sheets{"Sheet1"};
  TExcelFont Font;
  TCellFormats Formats;
  EnumSet<TSheetOption> Options{TSheetOption::soGridlines, TSheetOption::soRowColHeadings};
  bool RecalcFormulas = true;
  bool WriteGlobalData = false;  // when true, OpenFile leaves the first sheet to NextSheet
  std::string StrTRUE = "TRUE";
  std::string StrFALSE = "FALSE";
  char FuncArgSeparator = ';';
  int ReservedExtnamesSize() const { return reservedExtnames_; }
  // Values below 256 are refused (the size stays), values above MaxBuffsize are capped.
  void SetReservedExtnamesSize(int size);
  TPageSetup PageSetup;
  TRecordEvent OnWriteData;

  int CurrSheetIndex() const { return sheetCounter_ - 1; }
  bool FileIsOpen() const { return !buffer_.empty(); }
  int MaxBuffsize() const { return version_ == TXLSVersion::xls97 ? 8224 : 2080; }

  void OpenFile();
  void NextSheet();
  // Ends the workbook and saves it. When ending fails, nothing is saved, the target stays as it
  // was and the writer is closed all the same. Does nothing when no file is open.
  void CloseFile();
  // Leaves the target as it was and closes: for a caller that gives up after an error.
  void AbandonFile();

  // Col and Row are 0-based; FormatIndex is an index into Formats, or below 0 for the default.
  void WriteNumber(int col, int row, int formatIndex, double value);
  void WriteString(int col, int row, int formatIndex, const std::string& text);
  void WriteBool(int col, int row, int formatIndex, bool value);
  // Formula without "="; Value is the stored result.
  void WriteFormula(int col, int row, int formatIndex, const TFormulaValue& value, const std::string& formula);

 private:
  struct Dimensions {
    bool any = false;
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
  };

  bool biff8() const { return version_ == TXLSVersion::xls97; }
  void requireCellsWritable(int col, int row);
  std::uint16_t xfOf(int formatIndex) const;
  void noteCell(int col, int row);

  // Record writing: the body is built in body_.
  void WriteRecord(std::uint16_t id, std::span<const std::uint8_t> body);
  void writeRaw(std::uint16_t id, std::span<const std::uint8_t> body);
  void writeWordRecord(std::uint16_t id, std::uint16_t value);

  void openPlainFile();
  void writeGlobals();
  void writeSheetList();
  void writeFormats();
  void writeXfs();
  void writeFonts();
  void writeFont(const TExcelFont& font);
  void writeStyles();
  void writePalette();
  void endSheet();
  void writeExternalNames();
  void patchDimensions();
  void finishWorkbook();
  void release();

  std::string currencyFormat(const std::string& pattern) const;
  std::vector<std::string> formatTexts() const;
  std::uint16_t formatNumber(const TCellFormat& format, int userIndex) const;
  int fontIndex(const TExcelFont& font);
  // The record's encoding of a short text (sheet, format and font names): a count byte, then in
  // BIFF8 an option byte and Latin-1 or UTF-16 characters, before BIFF8 Windows-1252 characters.
  void appendShortText(std::vector<std::uint8_t>& out, const std::string& text, const std::string& what);

  WorkbookLocale locale_;
  TXLSVersion version_ = TXLSVersion::xls50;
  int reservedExtnames_ = 256;
  TEncodeFormula encoder_;

  std::vector<std::uint8_t> buffer_;  // the record buffer; the file is open while it exists
  StreamBuffer stream_;
  int sheetCounter_ = 0;
  bool sheetOpen_ = false;
  std::vector<TExcelFont> fontList_;
  std::vector<std::string> externalNames_;
  std::uint64_t sstInsertion_ = 0;
  std::vector<std::uint64_t> boundSheetFields_;  // where each BOUNDSHEET's position field is
  std::vector<std::uint64_t> sheetStarts_;       // each started sheet's BOF position
  std::uint64_t externBlock_ = 0;
  std::uint64_t dimensionsAt_ = 0;
  Dimensions dims_;
  std::size_t formatsWritten_ = 0;  // cell formats with an XF in this file
  SharedStringWriter sst_;
};

}  // namespace kv
