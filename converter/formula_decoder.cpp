// The formula decoder: a stack machine over the tokens, every read within the token stream.
#include "formula_decoder.h"

#include <cstdio>

#include "biff_text.h"
#include "byte_reader.h"
#include "cell_values.h"
#include "excel_functions.h"
#include "workbook_error.h"

namespace kv {
namespace {

// Turns the postfix token bytes of a stored formula back into infix text. DecodeFormula builds a
// Decoder for one formula, whose run() calls step() token by token: operands push their text on a
// stack, operators and functions replace their operands by one combined text, and the top of the
// stack at the end is the result. Array values come from a second reader, extra_, which moves
// forward as tokens use it, so tokens must be handled in stream order. The format version fixes
// the field widths; Layout runs from oldest to newest because step() compares it with >=.
enum class Layout { Biff2, Biff3, Biff4, Biff5, Biff8 };

// Codes 4 and 5 share one layout, and a code outside 1 to 5 is read as BIFF8.
Layout layoutOf(int versionCode) {
  switch (versionCode) {
    case 1: return Layout::Biff2;
    case 2: return Layout::Biff3;
    case 3: return Layout::Biff4;
    case 4: case 5: return Layout::Biff5;
    default: return Layout::Biff8;
  }
}

std::string hex2(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%.2X", v & 0xFFu);
  return text;
}

// A sheet name as a formula names it: quoted ('' for a quote inside) unless it is a plain
// identifier, letters, digits and "_" after a leading letter or "_", which a formula's text reads
// whole before its "!".
std::string quotedSheet(const std::string& name) {
  // Only ASCII letters count, so a name with UTF-8 bytes above 7Fh is quoted. An empty name is
  // quoted too, as ''.
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  bool plain = !name.empty() && letter(name[0]);
  for (char c : name) plain = plain && (letter(c) || (c >= '0' && c <= '9'));
  if (plain) return name;
  std::string out = "'";
  for (char c : name) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// A range of sheets is quoted as a whole when one of its names needs it.
std::string sheetRangeText(const std::string& first, const std::string& last) {
  if (first == last) return quotedSheet(first);
  const std::string joined = first + ":" + last;
  // quotedSheet returns its argument unchanged only for a plain name, so comparing tests both
  // names: Jan and Mar give Jan:Mar, "Q 1" and "Q 2" give 'Q 1:Q 2'.
  if (quotedSheet(first) == first && quotedSheet(last) == last) return joined;
  std::string out = "'";
  for (char c : joined) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string columnLetters(int column) {
  std::string letters;
  // Base 26 without a zero digit, hence the c - 1 in both places. Column 27: c = 28 gives 'B',
  // then c = 27 / 26 = 1 gives 'A' in front, so "AB".
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters;
}

class Decoder {
 public:
  // The context is kept by reference and must outlive the decoder.
  Decoder(std::span<const std::uint8_t> tokens, std::span<const std::uint8_t> extra, int baseRow, int baseColumn,
          const FormulaContext& context)
      : r_(tokens), extra_(extra), baseRow_(baseRow), baseColumn_(baseColumn), c_(context),
        layout_(layoutOf(context.versionCode)) {}

  std::string run() {
    while (!r_.atEnd() && step()) {
    }
    // Only the top entry is returned; entries left below it are dropped.
    return stack_.empty() ? "[ERROR]" : stack_.back();
  }

 private:
  bool biff8() const { return layout_ == Layout::Biff8; }

  [[noreturn]] void fail(const std::string& what) const { throw WorkbookError("Formula: " + what); }

  // Unwraps a read or throws. The message names token_, so step() must set it before it reads a
  // token's fields.
  template <typename T>
  T need(std::optional<T> v, std::size_t at) const {
    if (!v) fail("token " + hex2(token_) + " at offset " + std::to_string(at) + " runs past the end of the formula");
    return *v;
  }
  std::uint8_t u8() { return need(r_.u8(), r_.position()); }
  std::uint16_t u16() { return need(r_.u16(), r_.position()); }
  double f64() { return need(r_.f64(), r_.position()); }
  void skip(std::size_t n) {
    const std::size_t at = r_.position();
    // Borrows the error path of need; T is spelled out because nullopt gives nothing to deduce it
    // from.
    if (!r_.skip(n)) need<int>(std::nullopt, at);
  }

  // The stack must not be empty; callers test its size first.
  std::string pop() {
    std::string s = std::move(stack_.back());
    stack_.pop_back();
    return s;
  }
  // The operands come back in the order they were pushed, the first argument deepest. With "A1",
  // "B1", "2" on the stack and n = 2 the result is "B1", "2" and "A1" stays. The size test comes
  // first because the iterator arithmetic below relies on it.
  std::vector<std::string> popArguments(std::size_t n, std::string_view function) {
    if (n > stack_.size())
      fail("function " + std::string(function) + " wants " + std::to_string(n) + " operands, the formula has " +
           std::to_string(stack_.size()));
    std::vector<std::string> args(stack_.end() - static_cast<std::ptrdiff_t>(n), stack_.end());
    stack_.resize(stack_.size() - n);
    return args;
  }
  // `from` leaves out leading operands: an add-in call passes 1, as args[0] is the function's name
  // and not an argument.
  std::string call(std::string_view name, const std::vector<std::string>& args, std::size_t from = 0) const {
    std::string out = std::string(name) + "(";
    for (std::size_t i = from; i < args.size(); ++i) out += (i > from ? c_.funcArgSeparator : "") + args[i];
    return out + ")";
  }

  // A reference's row and column words: BIFF8 row word and column word (flags in the column
  // word); before BIFF8 a row word with the flags and a column byte.
  struct Ref {
    int row, column;
    bool rowRelative, columnRelative;
  };
  Ref readRef(bool offsets) {
    std::uint16_t rowWord = 0, columnWord = 0;
    if (biff8()) {
      rowWord = u16();
      columnWord = u16();
    } else {
      rowWord = u16();
      // Moves the two flag bits of the row word above the column byte, so that makeRef finds them
      // in one place for all formats. Row word C004h with column byte 2 becomes C002h, which reads
      // as C5 with both parts relative.
      columnWord = static_cast<std::uint16_t>(u8() | (rowWord & 0xC000));
    }
    return makeRef(rowWord, columnWord, offsets);
  }
  Ref makeRef(std::uint16_t rowWord, std::uint16_t flagsAndColumn, bool offsets) const {
    Ref ref{};
    ref.rowRelative = flagsAndColumn & 0x8000;
    ref.columnRelative = flagsAndColumn & 0x4000;
    // Before BIFF8 the top two bits of the row word are flags, which leaves 14 bits for the row.
    ref.row = biff8() ? rowWord : rowWord & 0x3FFF;
    ref.column = flagsAndColumn & (biff8() ? 0x3FFF : 0x00FF);
    if (offsets) {
      // Relative parts of shared formulas are offsets from the base cell, wrapping within the
      // width of their field: a signed column byte, a row of 16 bits (BIFF8) or 14 bits.
      if (ref.columnRelative) ref.column = (baseColumn_ + static_cast<std::int8_t>(ref.column & 0xFF)) & 0xFF;
      // The exclusive-or and subtraction extend the sign of a 14-bit value: 3FFFh becomes 1FFFh,
      // less 2000h is -1, so base row 4 gives row 3. The final mask wraps a row that leaves the
      // sheet, as -1 to the last row.
      if (ref.rowRelative) ref.row = biff8() ? (baseRow_ + static_cast<std::int16_t>(ref.row)) & 0xFFFF
                                             : (baseRow_ + ((ref.row ^ 0x2000) - 0x2000)) & 0x3FFF;
    }
    return ref;
  }
  static std::string text(const Ref& r) { return cellReferenceText(r.row, r.column, r.rowRelative, r.columnRelative); }

  // Both rows are stored before both columns, so all four fields are read before a corner can be
  // built. The comma operator keeps the reads in that order.
  std::string area(bool offsets) {
    std::uint16_t r1, r2, c1, c2;
    if (biff8()) {
      r1 = u16(), r2 = u16(), c1 = u16(), c2 = u16();
    } else {
      r1 = u16(), r2 = u16();
      c1 = static_cast<std::uint16_t>(u8() | (r1 & 0xC000));
      c2 = static_cast<std::uint16_t>(u8() | (r2 & 0xC000));
    }
    return text(makeRef(r1, c1, offsets)) + ":" + text(makeRef(r2, c2, offsets));
  }

  std::string sheetName(std::size_t index) const {
    if (index >= c_.sheets.size()) fail("sheet " + std::to_string(index) + " is not in the sheet list");
    return c_.sheets[index];
  }
  // BIFF8: the sheet of a 3-D token through the EXTERNSHEET table when there is one.
  std::string sheet8(std::uint16_t index) const {
    // Without an EXTERNSHEET table the index is itself the sheet's position. A bad index gives a
    // placeholder here, where sheetName throws, so the rest of the formula is still decoded.
    std::size_t first = index, last = index;
    if (!c_.externSheets.empty()) {
      if (index >= c_.externSheets.size()) return "<??? Ref3d>";
      first = c_.externSheets[index].first;
      last = c_.externSheets[index].last;
    }
    if (first >= c_.sheets.size() || last >= c_.sheets.size()) return "<??? Ref3d>";
    return sheetRangeText(c_.sheets[first], c_.sheets[last]);
  }
  // Before BIFF8: the 17 or 20 bytes after the token up to the reference.
  std::string sheet5() {
    const std::uint16_t refIndex = u16();
    skip(8);
    const std::uint16_t first = u16(), last = u16();
    // The high bit set means a sheet of this workbook; otherwise the text gets the external mark
    // in front.
    std::string out = (refIndex & 0x8000) ? "" : "[EXTERN ???]:";
    // FFFFh marks a deleted sheet and is tested first, because sheetName would throw for an index
    // outside the list.
    if (first == 0xFFFF || last == 0xFFFF) out += "[DELETED]";
    else out += sheetRangeText(sheetName(first), sheetName(last));
    return out;
  }

  // Reads one constant from extra_ and leaves it at the next one, so several constants are used up
  // in the order of their tokens. Elements are stored row by row.
  std::string arrayConstant() {
    ByteReader& x = extra_;
    auto need8 = [&](auto v) {
      if (!v) fail("an array constant runs past the end of the formula's data");
      return *v;
    };
    // Both sizes are stored less one: column byte 1 and row word 0 mean two columns and one row,
    // as in {1,2}.
    const int columns = need8(x.u8()) + 1;
    const int rows = need8(x.u16()) + 1;
    std::string out = "{";
    for (int r = 0; r < rows; ++r) {
      if (r > 0) out += ";";
      for (int col = 0; col < columns; ++col) {
        if (col > 0) out += ",";
        const std::uint8_t type = need8(x.u8());
        switch (type) {
          // An empty element writes no text, but its eight bytes must still be passed or the next
          // type byte would be read from the wrong place.
          case 0x00: need8(x.bytes(8)); break;  // empty
          case 0x01: out += generalText(need8(x.f64()), c_.locale); break;
          case 0x02: {
            // The length is a word in BIFF8 and a byte before it.
            const std::size_t count = biff8() ? need8(x.u16()) : need8(x.u8());
            out += "\"" + need8(readBiffString(x, count, biff8() ? 6 : 5)) + "\"";
            break;
          }
          case 0x04: {
            const auto b = need8(x.bytes(8));
            // The value is the first of eight bytes; the others are only read past.
            out += b[0] ? c_.strTrue : c_.strFalse;
            break;
          }
          case 0x10: out += errorText(need8(x.bytes(8))[0]); break;
          default: fail("array element of type " + hex2(type));
        }
      }
    }
    return out + "}";
  }

  void skipMemAreaData() {
    auto count = extra_.u16();
    // A rectangle is four words in BIFF8, and two row words with two column bytes before it. These
    // bytes must be passed because a later array constant starts after them.
    if (!count || !extra_.skip(static_cast<std::size_t>(*count) * (biff8() ? 8 : 6)))
      fail("the areas of a memory token run past the end of the formula's data");
  }

  // One token; false ends the decoding.
  bool step() {
    const std::size_t at = r_.position();
    token_ = u8();
    // Reference tokens come in three classes (20h, 40h, 60h); the class does not change how
    // they read. Operators and constants (below 20h) have none.
    const std::uint8_t base = token_ >= 0x20 ? static_cast<std::uint8_t>((token_ & 0x1F) | 0x20) : token_;
    // Indexed by token - 3, so the order must follow tokens 03h to 0Eh.
    static const char* const kOperators[] = {"+", "-", "*", "/", "^", "&", "<", "<=", "=", ">=", ">", "<>"};
    // Fields before BIFF5 that are a byte wide, a word from BIFF5 on.
    const std::size_t sizeField = layout_ >= Layout::Biff5 ? 2 : 1;
    // The class bits are gone here: 24h, 44h and 64h all arrive as 24h.
    switch (base) {
      case 0x00: return false;
      // The placeholder stands for the whole formula, and nothing after this token is read.
      case 0x01: stack_.push_back("<Shared>"); return false;
      case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x08: case 0x09: case 0x0A: case 0x0B:
      case 0x0C: case 0x0D: case 0x0E:
        if (stack_.size() < 2) {
          stack_.push_back("<Val missing>");
        } else {
          const std::string b = pop();
          // The operand pushed last is the right one: A1, B1 and token 04h give A1-B1. No
          // parentheses are added for precedence, since the formula carries its own as token 15h.
          stack_.back() += kOperators[base - 3] + b;
        }
        return true;
      // Intersection (a blank), union (the list separator, as spreadsheets write it where ";"
      // separates arguments) and range of two references.
      case 0x0F: case 0x10: case 0x11:
        if (stack_.size() < 2) {
          stack_.push_back("<Val missing>");
        } else {
          const std::string b = pop();
          stack_.back() += (base == 0x0F ? std::string(" ") : base == 0x10 ? c_.funcArgSeparator : std::string(":")) + b;
        }
        return true;
      // Unary plus leaves the operand's text as it is.
      case 0x12: return true;
      case 0x13:
        if (stack_.empty()) stack_.push_back("<Val missing>");
        else stack_.back().insert(0, "-");
        return true;
      case 0x14:
        if (stack_.empty()) stack_.push_back("<Val missing>");
        else stack_.back() += "%";
        return true;
      case 0x15:
        if (stack_.empty()) stack_.push_back("<Val missing>");
        else stack_.back() = "(" + stack_.back() + ")";
        return true;
      // A missing argument still takes a stack entry, so that the argument count of the function
      // holds, as in IF(A1;;2).
      case 0x16: stack_.push_back(""); return true;
      case 0x17: {
        const std::uint8_t count = u8();
        const auto s = readBiffString(r_, count, biff8() ? 6 : 5);
        stack_.push_back("\"" + need(s, at) + "\"");
        return true;
      }
      case 0x19: {
        const std::uint8_t flags = u8();
        const std::uint16_t data = layout_ == Layout::Biff2 ? u8() : u16();
        // The table has one word more than `data` says: data = 3 skips 8 bytes.
        if (flags & 0x04) skip(2 * (static_cast<std::size_t>(data) + 1));  // the jump table of CHOOSE
        // SUM with a single operand is stored as this flag and not as a function token.
        if (flags & 0x10) {
          if (stack_.empty()) fail("SUM without an operand");
          stack_.back() = "SUM(" + stack_.back() + ")";
        }
        return true;
      }
      // From here to token 1Bh the name token of the formats before BIFF5 looks in externNames.
      case 0x1A: sheetMode_ = true; skip(10); return true;
      case 0x1B: sheetMode_ = false; skip(4); return true;
      case 0x1C: stack_.push_back(errorText(u8())); return true;
      case 0x1D: stack_.push_back(u8() ? c_.strTrue : c_.strFalse); return true;
      case 0x1E: stack_.push_back(std::to_string(u16())); return true;
      case 0x1F: stack_.push_back(generalText(f64(), c_.locale)); return true;
      // The token itself holds only seven bytes that are not used; the values are in extra_.
      case 0x20: skip(7); stack_.push_back(arrayConstant()); return true;
      case 0x21: {
        const unsigned index = layout_ >= Layout::Biff4 ? u16() : u8();
        if (index < kExcelFunctionCount) {
          const ExcelFunction& f = TExcelFunctions()[index];
          // This token carries no argument count. The function takes a fixed number, which the
          // table gives as minArgs.
          stack_.push_back(call(f.name, popArguments(f.minArgs, f.name)));
        } else {
          // The count is unknown as well, so one operand is assumed. With an empty stack
          // popArguments throws, so front() has an element.
          stack_.push_back("?<" + std::to_string(index) + ">?(" + popArguments(1, "?").front() + ")");
        }
        return true;
      }
      case 0x22: {
        // The top bit of the count and of the index word is not part of the number.
        const std::size_t count = u8() & 0x7F;
        const unsigned index = layout_ >= Layout::Biff4 ? (u16() & 0x7FFF) : u8();
        // The "1" is not a real name: its leading digit sends an unknown index to the add-in
        // branch below.
        std::string name = index < kExcelFunctionCount ? std::string(TExcelFunctions()[index].name) : "1";
        const auto args = popArguments(count, name);
        // Add-in calls (and numbers without a function) carry the function's name as their
        // first operand.
        if (name[0] >= '0' && name[0] <= '9' && !args.empty()) stack_.push_back(call(args[0], args, 1));
        else stack_.push_back(call(name, args));
        return true;
      }
      case 0x23: {
        const std::uint16_t index = u16();
        skip(biff8() ? 2 : layout_ == Layout::Biff5 ? 12 : 8);
        const auto& list = !biff8() && layout_ != Layout::Biff5 && sheetMode_ ? c_.externNames : c_.names;
        // Indexes are used as stored, without subtracting one; by default slot 0 of each list
        // holds a filler.
        if (index >= list.size()) fail("name " + std::to_string(index) + " is not in the name list");
        stack_.push_back(list[index]);
        return true;
      }
      case 0x24: stack_.push_back(text(readRef(false))); return true;
      case 0x25: stack_.push_back(area(false)); return true;
      // The memory tokens only give the size of the subexpression that follows them, whose own
      // tokens give its text. An area's rectangles lie in the data after the tokens, in order
      // with the array constants.
      case 0x26:
        skip(4 + sizeField);
        // Must happen at this token: otherwise a following array constant would be read from the
        // rectangles.
        if (layout_ >= Layout::Biff5) skipMemAreaData();
        return true;
      case 0x27: case 0x28: skip(4 + sizeField); return true;
      case 0x29: case 0x2E: case 0x2F: skip(sizeField); return true;
      // The bytes of the lost reference are still there and are passed to reach the next token.
      case 0x2A: skip(biff8() ? 4 : 3); stack_.push_back("#REF!"); return true;
      case 0x2B: skip(biff8() ? 8 : 6); stack_.push_back("#REF!"); return true;
      case 0x2C: stack_.push_back(text(readRef(true))); return true;
      case 0x2D: stack_.push_back(area(true)); return true;
      // In all formats only the index is used, and it looks in externNames whatever sheetMode_
      // says.
      case 0x39: {
        std::uint16_t index = 0;
        if (biff8()) {
          skip(2);
          index = u16();
          skip(2);
        } else {
          skip(10);
          index = u16();
          skip(12);
        }
        if (index >= c_.externNames.size()) fail("external name " + std::to_string(index) + " is not in its list");
        stack_.push_back(c_.externNames[index]);
        return true;
      }
      case 0x3A: case 0x3C: {
        const bool deleted = base == 0x3C;
        if (biff8()) {
          // Sheet and reference are read in separate statements because both move the reader;
          // within one expression their order would not be fixed. The reference is read even when
          // it is deleted, to get past its bytes.
          const std::string sheet = sheet8(u16());
          const Ref ref = readRef(false);
          stack_.push_back(sheet + "!" + (deleted ? "#REF!" : text(ref)));
        } else {
          const std::string sheet = sheet5();
          const Ref ref = readRef(false);
          stack_.push_back(sheet + "!" + (deleted ? "#REF!" : text(ref)));
        }
        return true;
      }
      case 0x3B: case 0x3D: {
        const bool deleted = base == 0x3D;
        const std::string sheet = biff8() ? sheet8(u16()) : sheet5();
        const std::string range = area(false);
        stack_.push_back(sheet + "!" + (deleted ? "#REF!" : range));
        return true;
      }
      default:
        // The length of an unknown token is unknown too, so the next one cannot be found and
        // decoding stops. The message shows the token with its class bits.
        stack_.push_back("Unknown ptg[" + hex2(token_) + "]");
        return false;
    }
  }

  ByteReader r_;
  // Shared by array constants and memory areas, and never moved back.
  ByteReader extra_;
  int baseRow_, baseColumn_;
  const FormulaContext& c_;
  Layout layout_;
  std::vector<std::string> stack_;
  // Kept with its class bits, for messages.
  std::uint8_t token_ = 0;
  bool sheetMode_ = false;
};

}  // namespace

// Row and column count from zero: row 4, column 2 with only the row relative gives "$C5".
std::string cellReferenceText(int row, int column, bool rowRelative, bool columnRelative) {
  return (columnRelative ? "" : "$") + columnLetters(column) + (rowRelative ? "" : "$") + std::to_string(row + 1);
}

std::string DecodeFormula(std::span<const std::uint8_t> tokens, std::span<const std::uint8_t> extra, int baseRow,
                          int baseColumn, const FormulaContext& context) {
  return Decoder(tokens, extra, baseRow, baseColumn, context).run();
}

}  // namespace kv
