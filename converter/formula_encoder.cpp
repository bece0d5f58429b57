// The formula encoder: tokenizer, recursive descent and the token layouts of BIFF4, 5 and 8.
#include "formula_encoder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "biff_text.h"
#include "excel_functions.h"
#include "workbook_error.h"

namespace kv {
namespace {

// Compiles formula text into the postfix token bytes of a workbook record. EncodeFormulaText makes
// a Compiler for one formula, and its compile() loads the first token and starts a recursive
// descent, in which comparison() leads down through the tighter operators to primary(). The parser
// looks one token ahead in tok_, and each level writes its operator after both operands, which
// gives the postfix order. The bytes go straight to the caller's buffer through emit(), and errors
// are thrown as WorkbookError, so after a failure the buffer may hold part of a formula.
std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Changes ASCII letters only; bytes of UTF-8 characters stay as they are.
std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return u;
}

// Row and column count from zero.
struct CellRef {
  int row = 0, column = 0;
  bool rowAbsolute = false, columnAbsolute = false;
};
// For a single cell `last` repeats `first`, and `area` alone tells the two cases apart.
struct Reference {
  bool area = false;
  CellRef first, last;
};

// "$A$1" style, upper-case columns A to GZ, rows from 1 up to the format's last row.
std::optional<CellRef> parseCell(std::string_view s, int maxRow) {
  CellRef c;
  std::size_t i = 0;
  if (i < s.size() && s[i] == '$') c.columnAbsolute = true, ++i;
  if (i >= s.size() || s[i] < 'A' || s[i] > 'Z') return std::nullopt;
  if (i + 1 < s.size() && s[i + 1] >= 'A' && s[i + 1] <= 'Z') {
    if (s[i] > 'G') return std::nullopt;
    // In "AB12" the column is (0 + 1) * 26 + 1 = 27 and the row becomes 11.
    c.column = (s[i] - 'A' + 1) * 26 + s[i + 1] - 'A';
    i += 2;
  } else {
    c.column = s[i] - 'A';
    ++i;
  }
  if (i < s.size() && s[i] == '$') c.rowAbsolute = true, ++i;
  // At least one digit and at most six, which also keeps `number` far from overflow.
  if (i >= s.size() || s.size() - i > 6) return std::nullopt;
  int number = 0;
  for (; i < s.size(); ++i) {
    // Anything but digits to the end means this is no cell, and the tokenizer goes on to try the
    // text as a name or function. Lower-case letters fail in the same way above.
    if (!isDigit(s[i])) return std::nullopt;
    number = number * 10 + (s[i] - '0');
  }
  if (number < 1 || number > maxRow) return std::nullopt;
  c.row = number - 1;
  return c;
}

std::optional<Reference> parseReference(std::string_view s, int maxRow) {
  // Splits at the first colon. A second one ends up in the right part, where parseCell refuses it.
  const auto colon = s.find(':');
  if (colon == std::string_view::npos) {
    auto c = parseCell(s, maxRow);
    if (!c) return std::nullopt;
    return Reference{false, *c, *c};
  }
  auto a = parseCell(s.substr(0, colon), maxRow);
  auto b = parseCell(s.substr(colon + 1), maxRow);
  if (!a || !b) return std::nullopt;
  return Reference{true, *a, *b};
}

enum class Kind { End, Operator, Open, Close, String, Number, Error, Reference, SheetReference, Function, Name };

// A sheet reference uses both fields: the sheet's name in `text`, the cells in `reference`. A
// default token is End, which is what the parser sees once the text is used up.
struct Token {
  Kind kind = Kind::End;
  std::string text;      // operator, string, number, error, name, function or sheet name
  Reference reference;
};

// Holds the state of one compilation. The tokenizer moves pos_ through text_ and fills tok_; the
// grammar methods expect their first token in tok_ and leave the token after their part there.
class Compiler {
 public:
  // Settings, formula and buffer are not copied and must outlive the compiler.
  Compiler(TEncodeFormula& settings, std::string_view formula, std::span<std::uint8_t> out)
      : s_(settings), formula_(formula), out_(out) {}

  std::size_t compile(std::string_view text) {
    text_ = text;
    pos_ = 0;
    next();
    comparison();
    return written_;
  }

 private:
  // Before BIFF8 two bits of the row word are flags, so 14 bits are left: 16384 rows.
  int maxRow() const { return s_.formatVersion >= 6 ? 65536 : 16384; }
  [[noreturn]] void error(const std::string& message) const { throw WorkbookError(message); }

  // The single place that writes, so the bounds test here covers all output.
  void emit(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) {
      if (written_ >= out_.size()) error("Formula buffer owerflow");
      out_[written_++] = b;
    }
  }
  // Low byte first: 00FFh is written as FF 00.
  void emit16(unsigned v) { emit({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}); }
  void emitZeros(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) emit({0});
  }

  // The tokenizer.
  void next() {
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
    tok_ = Token{};
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    if (c == '"') {
      // The string ends at the next quote, and functionCall counts quotes by the same rule when it
      // looks for parentheses.
      const auto close = text_.find('"', pos_ + 1);
      if (close == std::string_view::npos) error("Missing right quote");
      tok_ = {Kind::String, std::string(text_.substr(pos_ + 1, close - pos_ - 1)), {}};
      pos_ = close + 1;
      return;
    }
    if (std::strchr("&()*+-/^=<>", c) && c != '\0') {
      std::string op(1, c);
      ++pos_;
      // Joins <>, <= and >= into one operator; any other sign stands alone.
      if (c == '<' && pos_ < text_.size() && (text_[pos_] == '>' || text_[pos_] == '=')) op += text_[pos_++];
      else if (c == '>' && pos_ < text_.size() && text_[pos_] == '=') op += text_[pos_++];
      tok_.kind = c == '(' ? Kind::Open : c == ')' ? Kind::Close : Kind::Operator;
      tok_.text = op;
      return;
    }
    if (c == '$' || c == '_' || isLetter(c)) {
      const std::string id = identifier();
      // identifier() also takes "$" and ":", so "$A$1:B2" arrives whole. A reference is tried
      // before a name, so text that reads as a cell can't be used as a name.
      if (auto ref = parseReference(id, maxRow())) {
        tok_ = {Kind::Reference, id, *ref};
        return;
      }
      if (pos_ < text_.size()) {
        // Argument separators need no place in this list: functionCall cuts the arguments apart
        // before they are tokenized. strchr also finds the zero that ends its string, hence the
        // separate test for it.
        const char after = text_[pos_];
        if (!std::strchr("!&)*+-/<=>^(", after) || after == '\0')
          error("Invalid symbol " + quoted(id) + " in formula " + quoted(formula_));
        if (after == '!') {
          ++pos_;
          const std::string target = identifier();
          auto ref = parseReference(target, maxRow());
          if (!ref) error("Invalid reference " + quoted(formula_));
          tok_ = {Kind::SheetReference, id, *ref};
          return;
        }
        if (after == '(') {
          // The "(" is not consumed: functionCall starts its search for the closing parenthesis at
          // pos_.
          tok_ = {Kind::Function, id, {}};
          return;
        }
      }
      tok_ = {Kind::Name, id, {}};
      return;
    }
    if (isDigit(c)) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
      // A decimal fraction after a full stop.
      if (pos_ + 1 < text_.size() && text_[pos_] == '.' && isDigit(text_[pos_ + 1])) {
        ++pos_;
        while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
      }
      // An exponent without digits, as in "1E", passes here and is refused by number(), where the
      // conversion stops before the "E".
      if (pos_ < text_.size() && (text_[pos_] == 'E' || text_[pos_] == 'e')) {
        ++pos_;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
        while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
      }
      tok_ = {Kind::Number, std::string(text_.substr(start, pos_ - start)), {}};
      return;
    }
    if (c == '#') {
      const std::size_t start = pos_++;
      while (pos_ < text_.size() && (isLetter(text_[pos_]) || isDigit(text_[pos_]) || text_[pos_] == '!' ||
                                     text_[pos_] == '/' || text_[pos_] == '?'))
        ++pos_;
      // Takes whatever looks like an error value; errorConstant checks it against the list.
      tok_ = {Kind::Error, std::string(text_.substr(start, pos_ - start)), {}};
      return;
    }
    // The whole character, which may take several bytes of UTF-8.
    std::size_t n = 1;
    while (pos_ + n < text_.size() && (static_cast<unsigned char>(text_[pos_ + n]) & 0xC0) == 0x80) ++n;
    error("Invalid character " + quoted(text_.substr(pos_, n)) + " in formula " + quoted(formula_));
  }
  std::string identifier() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && (text_[pos_] == '$' || text_[pos_] == ':' || text_[pos_] == '_' ||
                                   isDigit(text_[pos_]) || isLetter(text_[pos_])))
      ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  bool isOperator(std::initializer_list<const char*> ops) const {
    // The kind is tested first because a string constant can have the text "+" as well.
    if (tok_.kind != Kind::Operator) return false;
    for (const char* op : ops)
      if (tok_.text == op) return true;
    return false;
  }

  // The grammar, lowest precedence first. Every parenthesis and function argument comes back
  // here, so the depth is counted once: deeper than a workbook allows would only exhaust the stack.
  static constexpr int kMaxNesting = 64;
  void comparison() {
    // The test comes before the count goes up, so 65 comparisons can be open at once: the
    // formula's own and 64 nested ones.
    if (depth_ > kMaxNesting) error("Formula nested more than " + std::to_string(kMaxNesting) + " levels " + quoted(formula_));
    ++depth_;
    additive();
    while (isOperator({"=", "<>", "<", "<=", ">", ">="})) {
      // Copied because next() overwrites tok_.
      const std::string op = tok_.text;
      next();
      additive();
      emit({static_cast<std::uint8_t>(op == "=" ? 0x0B : op == "<>" ? 0x0E : op == "<" ? 0x09 : op == "<=" ? 0x0A : op == ">" ? 0x0D : 0x0C)});
    }
    --depth_;
  }
  void additive() {
    term();
    // The loop makes operators of one level group from the left: A1-B1-C1 is written as A1, B1,
    // minus, C1, minus.
    while (isOperator({"+", "-", "&"})) {
      const char op = tok_.text[0];
      next();
      term();
      emit({static_cast<std::uint8_t>(op == '+' ? 0x03 : op == '-' ? 0x04 : 0x08)});
    }
  }
  void term() {
    power();
    while (isOperator({"*", "/"})) {
      const char op = tok_.text[0];
      next();
      power();
      emit({static_cast<std::uint8_t>(op == '*' ? 0x05 : 0x06)});
    }
  }
  // Powers group from the left too, so 2^3^2 means (2^3)^2.
  void power() {
    operand();
    while (isOperator({"^"})) {
      next();
      operand();
      emit({0x07});
    }
  }
  // The sign belongs to the operand and binds tighter than "^": -2^2 is written as 2, negate, 2,
  // power, which gives 4. It also allows 2^-1.
  void operand() {
    const bool negative = isOperator({"-"});
    if (negative) next();
    primary();
    if (negative) emit({0x13});
  }

  // Each kind of operand moves on to the token after it. functionCall does this itself, as it has
  // to step over its arguments.
  void primary() {
    switch (tok_.kind) {
      case Kind::Open:
        next();
        comparison();
        if (tok_.kind != Kind::Close) error("Right paranthese is missing " + quoted(formula_));
        next();
        // Does not change the value; it keeps the parentheses so that the formula's text can be
        // shown again.
        emit({0x15});
        return;
      case Kind::Function: functionCall(); return;
      case Kind::Name: name(); next(); return;
      case Kind::Number: number(); next(); return;
      case Kind::Error: errorConstant(); next(); return;
      case Kind::String: stringConstant(); next(); return;
      case Kind::Reference: reference(); next(); return;
      case Kind::SheetReference: sheetReference(); next(); return;
      default: return;  // nothing is written for a missing operand
    }
  }

  void name() {
    const std::string u = upper(tok_.text);
    // The words for true and false come from the settings and match in either case. They are tried
    // first, so a defined name can't replace them.
    if (u == upper(s_.strTrue)) return emit({0x1D, 0x01});
    if (u == upper(s_.strFalse)) return emit({0x1D, 0x00});
    std::optional<int> number;
    if (s_.formatVersion < 6 && s_.definedName) number = s_.definedName(tok_.text);
    if (!number) error("Unknown Name " + quoted(tok_.text) + " in function " + quoted(formula_));
    emit({0x43});
    emit16(static_cast<unsigned>(*number));
    emitZeros(s_.formatVersion >= 6 ? 2 : 12);
  }

  void number() {
    double v = 0;
    const char* first = tok_.text.data();
    const char* last = first + tok_.text.size();
    // from_chars ignores the locale and always reads a full stop. Left-over characters and values
    // too large for a double are refused.
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || !std::isfinite(v))
      error("Invalid number " + quoted(tok_.text) + " in function " + quoted(formula_));
    // Whole numbers up to 32767 take three bytes instead of nine: 5 becomes 1E 05 00, while 2.5 is
    // written as a double.
    if (v == std::floor(v) && v >= 0 && v <= 32767) {
      emit({0x1E});
      emit16(static_cast<unsigned>(v));
      return;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    emit({0x1F});
    // Shifting the bits out lowest byte first gives the same bytes on any processor.
    for (int i = 0; i < 8; ++i) emit({static_cast<std::uint8_t>(bits >> (8 * i))});
  }

  void errorConstant() {
    static const std::pair<const char*, std::uint8_t> kErrors[] = {{"#NULL!", 0},  {"#DIV/0!", 7}, {"#VALUE!", 15},
                                                                   {"#REF!", 23},  {"#NAME?", 29}, {"#NUM!", 36},
                                                                   {"#N/A", 42}};
    // The match is exact, so only the upper-case spelling is known: "#DIV/0!" gives 1C 07.
    for (const auto& [text, code] : kErrors)
      if (tok_.text == text) return emit({0x1C, code});
    error("Unknown error value " + quoted(tok_.text) + " in formula " + quoted(formula_));
  }

  void stringConstant() {
    const std::u32string chars = utf8ToCodePoints(tok_.text);
    // The length is one byte: a longer string would wrap it and corrupt the formula.
    if (chars.size() > 255) error("String constant more than 255 characters in formula " + quoted(formula_));
    if (s_.formatVersion >= 6) {
      // One character above FFh makes the whole string two bytes a character, which the flag byte
      // after the length records.
      const bool wide = std::any_of(chars.begin(), chars.end(), [](char32_t c) { return c > 0xFF; });
      std::u16string units;
      for (char32_t c : chars) {
        if (c >= 0x10000) {
          // A code point above FFFFh becomes a surrogate pair: 1F600h less 10000h is F600h, which
          // gives D83Dh and DE00h.
          units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
          units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
          units += static_cast<char16_t>(c);
        }
      }
      // Tested again because the length byte counts UTF-16 units, and a surrogate pair takes two
      // for one character.
      if (units.size() > 255) error("String constant more than 255 characters in formula " + quoted(formula_));
      emit({0x17, static_cast<std::uint8_t>(units.size()), static_cast<std::uint8_t>(wide ? 1 : 0)});
      for (char16_t u : units) wide ? emit16(u) : emit({static_cast<std::uint8_t>(u)});
      return;
    }
    std::vector<std::uint8_t> bytes;
    for (char32_t c : chars) {
      // Before BIFF8 a character is one byte of code page 1252, and one that has no place there is
      // an error rather than a substitute.
      const auto b = toCp1252(c);
      if (!b) {
        std::string one;
        appendUtf8(one, c);
        error("Invalid character " + quoted(one) + " in formula " + quoted(formula_));
      }
      bytes.push_back(*b);
    }
    emit({0x17, static_cast<std::uint8_t>(bytes.size())});
    for (std::uint8_t b : bytes) emit({b});
  }

  // Row word with the relative flags (before BIFF8); BIFF8 puts them in the column word.
  void cellWords(const CellRef& c) {
    // A set flag means relative, the reverse of the fields in CellRef. "$C5" has only 8000h: BIFF8
    // writes row 0004h and column 8002h, the older formats row 8004h and column byte 02h.
    const unsigned flags = (c.rowAbsolute ? 0 : 0x8000u) | (c.columnAbsolute ? 0 : 0x4000u);
    if (s_.formatVersion >= 6) {
      emit16(static_cast<unsigned>(c.row));
      emit16(static_cast<unsigned>(c.column) | flags);
    } else {
      emit16(static_cast<unsigned>(c.row) | flags);
      emit({static_cast<std::uint8_t>(c.column)});
    }
  }
  void areaWords(const Reference& r) {
    const auto flags = [](const CellRef& c) { return (c.rowAbsolute ? 0 : 0x8000u) | (c.columnAbsolute ? 0 : 0x4000u); };
    if (s_.formatVersion >= 6) {
      // Both rows come before both columns, the order in which the decoder's area() reads them.
      emit16(static_cast<unsigned>(r.first.row));
      emit16(static_cast<unsigned>(r.last.row));
      emit16(static_cast<unsigned>(r.first.column) | flags(r.first));
      emit16(static_cast<unsigned>(r.last.column) | flags(r.last));
    } else {
      emit16(static_cast<unsigned>(r.first.row) | flags(r.first));
      emit16(static_cast<unsigned>(r.last.row) | flags(r.last));
      emit({static_cast<std::uint8_t>(r.first.column), static_cast<std::uint8_t>(r.last.column)});
    }
  }
  void reference() {
    if (tok_.reference.area) {
      emit({0x25});
      areaWords(tok_.reference);
    } else {
      // The cell token 24h in its 40h class; the area above uses the 20h class.
      emit({0x44});
      cellWords(tok_.reference.first);
    }
  }
  void sheetReference() {
    // An unset callback is treated like an unknown sheet.
    const std::optional<int> position = s_.sheet ? s_.sheet(tok_.text) : std::nullopt;
    if (!position) error("Unknown Sheet " + quoted(tok_.text) + " in formula " + quoted(formula_));
    const auto p = static_cast<unsigned>(*position);
    if (s_.formatVersion >= 6) {
      // BIFF8: the index of the sheet's entry in the writer's EXTERNSHEET table.
      emit({static_cast<std::uint8_t>(tok_.reference.area ? 0x5B : 0x5A)});
      emit16(p);
    } else {
      // BIFF5: a negative index names an EXTERNSHEET record of this workbook by its 1-based
      // position (-1 the first) in the list of the formula's sheet, which the writer fills with
      // one record per sheet, in sheet order.
      emit({static_cast<std::uint8_t>(tok_.reference.area ? 0x5B : 0x5A)});
      // The first sheet, p = 0, gives FFFFh (-1) and the third gives FFFDh (-3). The high bit is
      // then set, which the decoder's sheet5() takes as a sheet of this workbook.
      emit16(static_cast<std::uint16_t>(0xFFFF - p));
      emitZeros(8);
      emit16(p);
      emit16(p);
    }
    if (tok_.reference.area) areaWords(tok_.reference);
    else cellWords(tok_.reference.first);
  }

  void functionCall() {
    // Copied because compiling the arguments overwrites tok_.
    const std::string name = tok_.text;
    const std::string formula = std::string(formula_);
    // The text between the parentheses, matched outside quoted strings.
    std::size_t depth = 0, close = std::string_view::npos;
    bool quote = false;
    // Starts on the opening parenthesis, so depth is 1 after the first step and returns to 0 at
    // its partner.
    for (std::size_t i = pos_; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '"') quote = !quote;
      else if (quote) continue;
      else if (c == '(') ++depth;
      else if (c == ')' && --depth == 0) {
        close = i;
        break;
      }
    }
    if (close == std::string_view::npos) error("Right paranthese is missing " + quoted(formula_));
    const std::string_view inside = text_.substr(pos_ + 1, close - pos_ - 1);

    const auto index = findExcelFunction(upper(name));
    std::optional<int> external;
    if (!index) {
      // Add-in functions exist in BIFF5 only: BIFF4 has no external names and BIFF8 readers
      // refuse the BIFF5 layout of their tokens.
      if (s_.formatVersion == 4 && s_.externalName) external = s_.externalName(name);
      if (!external) error("Unknown function " + quoted(name) + " in formula");
      // Written before the arguments because the add-in's name is the first operand of the call.
      emit({0x39});
      emit16(0x0001);
      emitZeros(8);
      // The index in the token counts from 1.
      emit16(static_cast<unsigned>(*external + 1));
      emitZeros(12);
    }

    // Arguments: split at separators outside quotes and inner parentheses.
    std::vector<std::string_view> pieces;
    // Blank text between the parentheses means no arguments, while a lone separator means two
    // empty ones.
    if (inside.find_first_not_of(" \t\r\n") != std::string_view::npos) {
      std::size_t start = 0, level = 0;
      bool q = false;
      // Runs one step past the end to add the last piece, so a separator at the end leaves an
      // empty last argument.
      for (std::size_t i = 0; i <= inside.size(); ++i) {
        if (i == inside.size()) {
          pieces.push_back(inside.substr(start));
          break;
        }
        const char c = inside[i];
        if (c == '"') q = !q;
        else if (q) continue;
        else if (c == '(') ++level;
        else if (c == ')') --level;
        else if (level == 0 && inside.compare(i, s_.argSeparator.size(), s_.argSeparator) == 0 && !s_.argSeparator.empty()) {
          pieces.push_back(inside.substr(start, i - start));
          start = i + s_.argSeparator.size();
          // The loop adds one again, so the scan goes on right after the separator.
          i = start - 1;
        }
      }
    }
    // Each argument is tokenized as a text of its own by pointing text_ at it. A nested call saves
    // and restores in the same way, so the outer text must be put back before parsing goes on.
    const std::string_view savedText = text_;
    for (std::string_view piece : pieces) {
      // An empty argument is the missing-argument token: without it the count would promise an
      // operand that readers do not find.
      if (piece.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        emit({0x16});
        continue;
      }
      text_ = piece;
      pos_ = 0;
      next();
      comparison();
    }
    text_ = savedText;
    pos_ = close + 1;
    const std::size_t count = pieces.size();

    if (index) {
      const ExcelFunction& f = TExcelFunctions()[*index];
      if (count < f.minArgs) error("To few arguments to function " + quoted(f.name));
      if (count > f.maxArgs) error("To many arguments to function " + quoted(f.name));
      // Functions with a fixed number of arguments use the token without a count; the decoder
      // takes the number from the same table. The others store how many arguments were given.
      if (f.minArgs == f.maxArgs) {
        emit({0x41});
      } else {
        emit({0x42, static_cast<std::uint8_t>(count)});
      }
      emit16(*index);
    } else {
      // The decoder keeps seven bits of the count, and the name's operand is included in it, so at
      // most 126 arguments fit.
      if (count + 1 > 0x7F) error("To many arguments to function " + quoted(name));
      emit({0x42, static_cast<std::uint8_t>(count + 1)});
      emit16(0x00FF);
    }
    // Loads the token after the closing parenthesis, which the caller expects in tok_.
    next();
  }

  TEncodeFormula& s_;
  // The whole formula, for messages; text_ may be only one argument of it.
  std::string_view formula_;
  std::span<std::uint8_t> out_;
  std::size_t written_ = 0;
  int depth_ = 0;  // comparisons open: the formula itself, then one a parenthesis or argument
  std::string_view text_;
  std::size_t pos_ = 0;
  Token tok_;
};

}  // namespace

std::size_t TEncodeFormula::EncodeFormulaText(std::string_view formula, std::span<std::uint8_t> out) {
  // A new compiler for each call, so no position or depth is carried over from an earlier formula,
  // even one that failed.
  Compiler compiler(*this, formula, out);
  return compiler.compile(formula);
}

}  // namespace kv
