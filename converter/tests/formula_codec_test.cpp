// Tests of the formula encoder and decoder: token bytes, formula texts, round trips, errors.
#include "formula_decoder.h"
#include "formula_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "excel_functions.h"
#include "workbook_error.h"

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The writer's lookups: sheets Sheet1 and Sheet2, an external-name list that grows, no names.
struct Writer {
  std::vector<std::string> sheets{"Sheet1", "Sheet2"};
  std::vector<std::string> externNames;
  TEncodeFormula encoder;
  // The lookups capture this, so a Writer must stay where it was built: a copy's encoder would
  // still search the first object's lists.
  explicit Writer(int version) {
    encoder.formatVersion = version;
    encoder.argSeparator = ";";
    // Compares both names in upper case and returns a zero-based index, so sheet1! finds Sheet1 as
    // 0; an empty result becomes the unknown-sheet error.
    encoder.sheet = [this](const std::string& name) -> std::optional<int> {
      for (std::size_t i = 0; i < sheets.size(); ++i) {
        std::string a = sheets[i], b = name;
        std::transform(a.begin(), a.end(), a.begin(), ::toupper);
        std::transform(b.begin(), b.end(), b.begin(), ::toupper);
        if (a == b) return static_cast<int>(i);
      }
      return std::nullopt;
    };
    // Looks the name up by exact spelling and appends it when absent, so encoding changes
    // externNames. The index returned counts from 0 while the token counts from 1: MYFUNC gets
    // index 0 and is written as name 1.
    encoder.externalName = [this](const std::string& name) -> std::optional<int> {
      const auto it = std::find(externNames.begin(), externNames.end(), name);
      if (it != externNames.end()) return static_cast<int>(it - externNames.begin());
      externNames.push_back(name);
      return static_cast<int>(externNames.size() - 1);
    };
    encoder.definedName = [](const std::string&) { return std::nullopt; };
  }
  Bytes encode(const std::string& formula, std::size_t capacity = 1000) {
    Bytes out(capacity);
    out.resize(encoder.EncodeFormulaText(formula, out));
    return out;
  }
  FormulaContext context() const {
    FormulaContext c;
    // Encoder and decoder number the formats differently: BIFF5 is formatVersion 4 but versionCode
    // 5, while BIFF8 is 6 in both. The external names passed on are those collected so far, so
    // call context() after encoding, or add-in names will be absent from it.
    c.versionCode = encoder.formatVersion == 6 ? 6 : encoder.formatVersion == 4 ? 5 : 3;
    c.sheets = sheets;
    for (const auto& n : externNames) c.externNames.push_back(n);
    return c;
  }
};

std::string encodeError(Writer& w, const std::string& formula) {
  try {
    w.encode(formula);
  } catch (const WorkbookError& e) {
    return e.what();
  }
  return "";
}

struct BytesCase {
  const char* name;
  int version;
  const char* formula;
  Bytes bytes;
};

// Tokens stand in postfix order. 10-4-3 is written 10, 4, minus, 3, minus, so it groups from the
// left; -A1^2 has the minus (13h) before the 2 and the power (07h), so it means (-A1)^2. The 10
// uses 1Eh with a 16-bit value, while 70000 exceeds 65,535 and becomes 1Fh with an 8-byte double.
// A function token ends with its number in the function table, 1Bh = 27 for ROUND; 42h puts an
// operand count before it, 41h does not.
const BytesCase kBytes[] = {
    // A1 and B1 as relative references (BIFF8: row word, column word with 4000h and 8000h).
    {"ProductBeforeSum", 6, "A1+B1*2", {0x44, 0, 0, 0, 0xC0, 0x44, 0, 0, 1, 0xC0, 0x1E, 2, 0, 0x05, 0x03}},
    {"ProductBeforeSumBiff5", 4, "A1+B1*2", {0x44, 0, 0xC0, 0, 0x44, 0, 0xC0, 1, 0x1E, 2, 0, 0x05, 0x03}},
    {"LeftToRight", 6, "10-4-3", {0x1E, 10, 0, 0x1E, 4, 0, 0x04, 0x1E, 3, 0, 0x04}},
    {"VariableSum", 6, "SUM(A1:B2;C3)",
     {0x25, 0, 0, 1, 0, 0, 0xC0, 1, 0xC0, 0x44, 2, 0, 2, 0xC0, 0x42, 2, 4, 0}},
    {"FixedRound", 6, "ROUND(A1;2)", {0x44, 0, 0, 0, 0xC0, 0x1E, 2, 0, 0x41, 0x1B, 0}},
    {"MinusBeforePower", 6, "-A1^2", {0x44, 0, 0, 0, 0xC0, 0x13, 0x1E, 2, 0, 0x07}},
    {"DivisionByZero", 6, "#DIV/0!", {0x1C, 0x07}},
    {"NotAvailable", 6, "#N/A", {0x1C, 0x2A}},
    {"LargeNumber", 6, "70000", {0x1F, 0, 0, 0, 0, 0, 0x17, 0xF1, 0x40}},
    {"DecimalFraction", 6, "0.5", {0x1F, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
    {"Parentheses", 6, "(1)", {0x1E, 1, 0, 0x15}},
    {"Booleans", 6, "true=FALSE", {0x1D, 1, 0x1D, 0, 0x0B}},
    {"Absolute", 6, "$B$3", {0x44, 2, 0, 1, 0}},
    {"AbsoluteBiff5", 4, "$AB2", {0x44, 1, 0x80, 27}},
    {"StringBiff8", 6, "\"ab\"", {0x17, 2, 0, 'a', 'b'}},
    {"StringUtf16", 6, "\"\xCE\xA9\"", {0x17, 1, 1, 0xA9, 0x03}},
    {"StringBiff5Cp1252", 4, "\"\xE2\x82\xAC\"", {0x17, 1, 0x80}},
    {"NoArguments", 6, "PI()", {0x41, 0x13, 0}},
    {"NotAvailableFunction", 6, "NA()", {0x41, 0x0A, 0}},
    {"AddInBiff5", 4, "MYFUNC(1)",
     {0x39, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1E, 1, 0, 0x42, 2, 0xFF, 0}},
    // BIFF5 names the sheet's EXTERNSHEET record too: -1 the first (Sheet1), -2 the second.
    {"SheetReferenceBiff5", 4, "Sheet2!B3", {0x5A, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0xC0, 1}},
    {"FirstSheetBiff5", 4, "Sheet1!A1", {0x5A, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0}},
    {"SheetReferenceBiff8", 6, "Sheet2!B3", {0x5A, 1, 0, 2, 0, 1, 0xC0}},
    {"SheetAreaBiff8", 6, "sheet1!$A$1:B2", {0x5B, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0xC0}},
    {"Comparisons", 6, "1<>2", {0x1E, 1, 0, 0x1E, 2, 0, 0x0E}},
    {"Concatenation", 6, "\"a\"&1", {0x17, 1, 0, 'a', 0x1E, 1, 0, 0x08}},
    {"EmptyArgumentIsMissing", 6, "IF(1;;2)", {0x1E, 1, 0, 0x16, 0x1E, 2, 0, 0x42, 3, 1, 0}},
};

class EncoderBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(EncoderBytes, WritesTheTokens) {
  const BytesCase& c = GetParam();
  Writer w(c.version);
  EXPECT_EQ(w.encode(c.formula), c.bytes) << c.formula;
}

INSTANTIATE_TEST_SUITE_P(Table, EncoderBytes, testing::ValuesIn(kBytes), [](const auto& info) { return std::string(info.param.name); });

TEST(Encoder, AddInAppendsItsNameOnce) {
  Writer w(4);
  // The second MYFUNC must reuse the entry the first one added; names are listed in order of first
  // use.
  w.encode("MYFUNC(1)+MYFUNC(2)+OTHER()");
  EXPECT_EQ(w.externNames, (std::vector<std::string>{"MYFUNC", "OTHER"}));
}

struct ErrorCase {
  const char* name;
  int version;
  const char* formula;
  // Compared in full, spelling included, so any rewording of an encoder message has to be made
  // here too.
  const char* message;
};

// Some cases hinge on the version: MYFUNC(1) encodes as an add-in under formatVersion 4 in kBytes
// but is refused here under 6 and 3, and the Greek omega that BIFF8 stores as UTF-16 cannot be
// written in BIFF5's one-byte characters.
const ErrorCase kErrors[] = {
    {"TooFewArguments", 6, "IF(A1)", "To few arguments to function \"IF\""},
    {"TooManyArguments", 6, "ROUND(1;2;3)", "To many arguments to function \"ROUND\""},
    {"LowerCaseIsAName", 6, "a1", "Unknown Name \"a1\" in function \"a1\""},
    {"UnknownNameBiff5", 4, "X+1", "Unknown Name \"X\" in function \"X+1\""},
    {"AddInRefusedInBiff8", 6, "MYFUNC(1)", "Unknown function \"MYFUNC\" in formula"},
    {"AddInRefusedInBiff4", 3, "MYFUNC(1)", "Unknown function \"MYFUNC\" in formula"},
    {"MissingQuote", 6, "\"abc", "Missing right quote"},
    {"InvalidSymbol", 6, "A1+X.Y", "Invalid symbol \"X\" in formula \"A1+X.Y\""},
    {"InvalidReferenceAfterMark", 6, "Sheet2!x", "Invalid reference \"Sheet2!x\""},
    {"InvalidCharacter", 6, "1+%", "Invalid character \"%\" in formula \"1+%\""},
    {"MissingParenthesis", 6, "(1+2", "Right paranthese is missing \"(1+2\""},
    {"MissingFunctionParenthesis", 6, "SUM(1", "Right paranthese is missing \"SUM(1\""},
    {"InvalidNumber", 6, "1E+", "Invalid number \"1E+\" in function \"1E+\""},
    {"UnknownErrorValue", 6, "#FOO", "Unknown error value \"#FOO\" in formula \"#FOO\""},
    {"UnknownSheet", 6, "Sheet9!A1", "Unknown Sheet \"Sheet9\" in formula \"Sheet9!A1\""},
    {"UnencodableCharacterBiff5", 4, "\"\xCE\xA9\"", "Invalid character \"\xCE\xA9\" in formula \"\"\xCE\xA9\"\""},
};

class EncoderErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(EncoderErrors, Message) {
  const ErrorCase& c = GetParam();
  Writer w(c.version);
  EXPECT_EQ(encodeError(w, c.formula), c.message);
}

INSTANTIATE_TEST_SUITE_P(Table, EncoderErrors, testing::ValuesIn(kErrors), [](const auto& info) { return std::string(info.param.name); });

// A length byte cannot hold 256: such a string was written with its length wrapped.
TEST(Encoder, StringOf256CharactersIsAnErrorNotAWrappedLength) {
  for (int version : {3, 4, 6}) {
    Writer w(version);
    EXPECT_EQ(encodeError(w, "\"" + std::string(256, 'x') + "\""),
              "String constant more than 255 characters in formula \"\"" + std::string(256, 'x') + "\"\"");
    // The longest string allowed: 255 characters follow the token byte and the length byte, and
    // BIFF8 adds a flag byte for the character width, so the sizes are 257 and 258.
    EXPECT_EQ(w.encode("\"" + std::string(255, 'x') + "\"").size(), 255u + (version == 6 ? 3 : 2));
  }
}

// Each nesting level is a recursion of the compiler: a formula of thousands of parentheses
// exhausted the stack. A workbook allows 64 levels.
TEST(Encoder, NestingBeyondSixtyFourLevelsIsAnError) {
  Writer w(6);
  const auto nested = [](int levels) { return std::string(levels, '(') + "1" + std::string(levels, ')'); };
  // One 3-byte integer token and a 1-byte parenthesis token (15h) per level give 67 bytes.
  EXPECT_EQ(w.encode(nested(64)).size(), 3u + 64u);
  EXPECT_EQ(encodeError(w, nested(65)), "Formula nested more than 64 levels \"" + nested(65) + "\"");
  std::string functions = "1";
  // Wraps from the inside out. ABS costs 3 bytes a level (41h and a 16-bit function number), so 64
  // levels give 195 bytes.
  for (int i = 0; i < 64; ++i) functions = "ABS(" + functions + ")";
  EXPECT_EQ(w.encode(functions).size(), 3u + 64u * 3u);
  EXPECT_EQ(encodeError(w, "ABS(" + functions + ")"), "Formula nested more than 64 levels \"ABS(" + functions + ")\"");
  // No parenthesis is closed here, yet the nesting error is expected rather than the
  // missing-parenthesis one, so the depth has to be checked on the way down, before the text ends.
  const std::string deep(100000, '(');
  EXPECT_EQ(encodeError(w, deep), "Formula nested more than 64 levels \"" + deep + "\"");
}

TEST(Encoder, NothingIsWrittenPastTheCapacity) {
  Writer w(6);
  const std::string formula = "SUM(A1:B2;C3)+\"text\"";
  // The formula takes 26 bytes: 9 for the area, 5 for C3, 4 for SUM, 7 for the string and 1 for
  // the plus. The loop thus tries capacities 0 to 25, which are all too small.
  const std::size_t full = w.encode(formula).size();
  for (std::size_t capacity = 0; capacity < full; ++capacity) {
    // Eight marker bytes lie behind the span handed to the encoder, so a write just past the
    // capacity changes an AAh that the last check sees.
    Bytes out(capacity + 8, 0xAA);
    try {
      w.encoder.EncodeFormulaText(formula, std::span<std::uint8_t>(out.data(), capacity));
      ADD_FAILURE() << capacity;
    } catch (const WorkbookError& e) {
      EXPECT_STREQ(e.what(), "Formula buffer owerflow");
    }
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(capacity), out.end(), [](auto b) { return b == 0xAA; }));
  }
}

struct TextCase {
  const char* name;
  int versionCode;
  Bytes tokens;
  const char* text;
  // Shared-formula tokens (2Ch, 2Dh) hold relative parts as signed offsets from this zero-based
  // cell. In SharedOneRowUp row FFFFh is -1, so base row 10 gives row index 9 and the text C10. In
  // SharedColumnWraps column FFh from column 0 wraps to 255, which is IV. An absolute part is
  // taken as it is, like $D in SharedAreaBiff5.
  int baseRow = 0, baseColumn = 0;
  // Array constants keep their values here, outside the token. ArrayRowByRow starts with the
  // column and row counts less one, 1 and 1, so two rows of two values follow; the text puts
  // commas between columns and semicolons between rows.
  Bytes extra = {};
};

// An operator short of an operand, an unknown token or an empty formula gives a marker as the
// whole text, whereas a function short of operands throws (see the next test). In ChooseJumpTable
// the count of 1 is followed by 1 + 1 = 2 offsets, which the decoder must step over to reach the
// operand 5.
const TextCase kTexts[] = {
    {"ProductBeforeSum", 6, {0x24, 0, 0, 0, 0xC0, 0x24, 0, 0, 1, 0xC0, 0x1E, 2, 0, 0x05, 0x03}, "A1+B1*2"},
    {"ParenthesesToken", 6, {0x24, 0, 0, 0, 0xC0, 0x24, 0, 0, 1, 0xC0, 0x1E, 2, 0, 0x05, 0x15, 0x03}, "A1+(B1*2)"},
    {"VariableSum", 6, {0x25, 0, 0, 1, 0, 0, 0xC0, 1, 0xC0, 0x44, 2, 0, 2, 0xC0, 0x42, 2, 4, 0}, "SUM(A1:B2;C3)"},
    {"AttributeSum", 6, {0x25, 0, 0, 2, 0, 0, 0xC0, 0, 0xC0, 0x19, 0x10, 0, 0}, "SUM(A1:A3)"},
    {"SharedOneRowUp", 6, {0x2C, 0xFF, 0xFF, 0, 0xC0}, "C10", 10, 2},
    {"SharedColumnWraps", 6, {0x2C, 0, 0, 0xFF, 0xC0}, "IV1", 0, 0},
    {"SharedAreaBiff5", 5, {0x2D, 0xFF, 0xFF, 0x01, 0x80, 0xFF, 3}, "B10:$D12", 10, 2},
    {"AbsoluteTwoLetters", 6, {0x24, 0, 0, 27, 0}, "$AB$1"},
    {"Sheet2ReferenceBiff8", 6, {0x3A, 1, 0, 0, 0, 0, 0xC0}, "Sheet2!A1"},
    {"DeletedAreaBiff8", 6, {0x3D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Sheet1!#REF!"},
    {"SheetOutsideBiff8", 6, {0x3A, 5, 0, 0, 0, 0, 0xC0}, "<??? Ref3d>!A1"},
    {"Biff5ExternalSheetPrefix", 5, {0x3A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0}, "[EXTERN ???]:Sheet1!A1"},
    {"Biff5DeletedSheet", 5, {0x3A, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0xC0, 0}, "[DELETED]!A1"},
    {"Biff5SheetRange", 5, {0x3B, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0xC0, 1, 0xC0, 0, 1}, "Sheet1:Sheet2!A1:B2"},
    {"UnknownToken", 6, {0x1E, 1, 0, 0x18, 0x1E, 2, 0}, "Unknown ptg[18]"},
    {"Percent", 6, {0x1E, 50, 0, 0x14}, "50%"},
    {"MissingOperand", 6, {0x1E, 1, 0, 0x03}, "<Val missing>"},
    {"Empty", 6, {}, "[ERROR]"},
    {"SharedFormulaMark", 6, {0x01, 0, 0, 0, 0}, "<Shared>"},
    {"StringAndError", 6, {0x17, 2, 0, 'h', 'i', 0x1C, 0x07, 0x08}, "\"hi\"&#DIV/0!"},
    {"Boolean", 6, {0x1D, 0, 0x12, 0x13}, "-FALSE"},
    {"Number", 6, {0x1F, 0, 0, 0, 0, 0, 0, 0x0C, 0x40}, "3.5"},
    {"MissingArgument", 6, {0x1E, 1, 0, 0x16, 0x1E, 2, 0, 0x42, 3, 1, 0}, "IF(1;;2)"},
    {"ChooseJumpTable", 6, {0x1E, 1, 0, 0x19, 0x04, 1, 0, 4, 0, 8, 0, 0x1E, 5, 0, 0x42, 2, 100, 0}, "CHOOSE(1;5)"},
    {"AddInName", 5, {0x39, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1E, 1, 0, 0x42, 2, 0xFF, 0}, "MYFUNC(1)"},
    {"FunctionPastTheTable", 6, {0x1E, 1, 0, 0x41, 0x6A, 0x01}, "?<362>?(1)"},
    // Union and intersection: a memory token gives the size of what follows; the operators
    // join their operands with the list separator and a blank. Names 1 and 2 are Alpha, Beta.
    {"UnionOfNames", 6, {0x29, 12, 0, 0x43, 1, 0, 0, 0, 0x43, 2, 0, 0, 0, 0x10, 0x15, 0x42, 1, 4, 0}, "SUM((Alpha;Beta))"},
    {"IntersectionOfNames", 6, {0x49, 11, 0, 0x43, 1, 0, 0, 0, 0x43, 2, 0, 0, 0, 0x0F}, "Alpha Beta"},
    {"UnionBiff5", 5, {0x29, 7, 0, 0x44, 0, 0xC0, 0, 0x44, 1, 0xC0, 1, 0x10}, "A1;B2"},
    {"RangeOperator", 6, {0x24, 0, 0, 0, 0xC0, 0x24, 1, 0, 1, 0xC0, 0x11}, "A1:B2"},
    {"MissingUnionOperand", 6, {0x1E, 1, 0, 0x10}, "<Val missing>"},
    // The memory area's rectangles come before the array constant's values in the extra data.
    {"MemoryAreaThenArray", 6,
     {0x26, 0, 0, 0, 0, 20, 0, 0x25, 0, 0, 1, 0, 0, 0xC0, 1, 0xC0, 0x25, 2, 0, 3, 0, 2, 0xC0, 3, 0xC0, 0x10, 0x15,
      0x60, 0, 0, 0, 0, 0, 0, 0, 0x42, 2, 4, 0},
     "SUM((A1:B2;C3:D4);{1})", 0, 0,
     {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 3, 0, 2, 0, 3, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
    // Sheet names that are not plain identifiers are quoted, a quote inside doubled.
    {"SheetWithBlanks", 6, {0x3A, 2, 0, 2, 0, 5, 0xC0}, "'Amortization Table'!F3"},
    {"SheetWithQuote", 6, {0x3A, 3, 0, 0, 0, 0, 0xC0}, "'O''Neil'!A1"},
    {"SheetRangeWithBlanks", 5, {0x3B, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0xC0, 1, 0xC0, 0, 1},
     "'Sheet2:Amortization Table'!A1:B2"},
    {"ArrayRowByRow", 6, {0x60, 0, 0, 0, 0, 0, 0, 0}, "{1,\"a\";TRUE,#N/A}", 0, 0,
     {1, 1, 0, 0x01, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x02, 1, 0, 0, 'a', 0x04, 1, 0, 0, 0, 0, 0, 0, 0, 0x10, 42, 0, 0, 0, 0, 0, 0, 0}},
};

class DecoderText : public testing::TestWithParam<TextCase> {};

TEST_P(DecoderText, GivesTheFormula) {
  const TextCase& c = GetParam();
  FormulaContext context;
  context.versionCode = c.versionCode;
  context.sheets = {"Sheet1", "Sheet2", "Amortization Table", "O'Neil"};
  // Name numbers in tokens count from 1 and index this list directly, so slot 0 is a filler and
  // Alpha is name 1. The external names have no such filler: name 1 is their first entry.
  context.names = {"<Np0>", "Alpha", "Beta"};
  context.externNames.push_back("MYFUNC");
  EXPECT_EQ(DecodeFormula(c.tokens, c.extra, c.baseRow, c.baseColumn, context), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, DecoderText, testing::ValuesIn(kTexts), [](const auto& info) { return std::string(info.param.name); });

// Every token body, jump table and array value is read within the formula: cut anywhere, a
// formula is an error of the record (or stops at the end token), never a read past its end.
TEST(Decoder, CutTokensAreErrorsOfTheRecord) {
  FormulaContext context;
  context.sheets = {"Sheet1", "Sheet2"};
  for (const TextCase& c : kTexts) {
    for (std::size_t n = 0; n < c.tokens.size(); ++n) {
      const Bytes cut(c.tokens.begin(), c.tokens.begin() + static_cast<std::ptrdiff_t>(n));
      context.versionCode = c.versionCode;
      try {
        // The result is not checked, because a cut between tokens may still decode: the first five
        // bytes of ProductBeforeSum are A1 alone. Extra data is left empty, so array constants
        // lack their values too. An exception of another type escapes the catch and fails the
        // test.
        DecodeFormula(cut, {}, c.baseRow, c.baseColumn, context);
      } catch (const WorkbookError&) {
      }
    }
  }
  // Token 42h claims three operands for SUM where one is present.
  const Bytes sum3 = {0x1E, 1, 0, 0x42, 3, 4, 0};
  EXPECT_THROW(DecodeFormula(sum3, {}, 0, 0, context), WorkbookError);
  const Bytes round = {0x1E, 1, 0, 0x41, 0x1B, 0};  // ROUND wants two operands
  EXPECT_THROW(DecodeFormula(round, {}, 0, 0, context), WorkbookError);
  const Bytes name = {0x23, 5, 0, 0, 0};
  EXPECT_THROW(DecodeFormula(name, {}, 0, 0, context), WorkbookError);
  const Bytes array = {0x20, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_THROW(DecodeFormula(array, Bytes{3, 0, 0, 1}, 0, 0, context), WorkbookError);
  // A count of 200 promises 201 offsets, or 402 bytes, but only two bytes follow.
  const Bytes cutChoose = {0x19, 0x04, 200, 0, 1, 0};
  EXPECT_THROW(DecodeFormula(cutChoose, {}, 0, 0, context), WorkbookError);
}

TEST(FunctionTable, NamesCountsAndGaps) {
  const auto& t = TExcelFunctions();
  EXPECT_EQ(t[0].name, "COUNT");
  EXPECT_EQ(t[1].name, "IF");
  EXPECT_EQ(t[4].name, "SUM");
  EXPECT_EQ(t[356].name, "SAVE.DIALOG");
  // Gap entries carry their own number as a name, "202" at 202, so later entries keep an index
  // equal to the function number in the tokens, and the uniqueness check below still holds.
  for (int gap : {202, 203, 217, 218, 249, 250, 255, 333}) EXPECT_EQ(t[static_cast<std::size_t>(gap)].name, std::to_string(gap));
  EXPECT_EQ(findExcelFunction("ROUND"), 27);
  EXPECT_EQ(findExcelFunction("round"), std::nullopt);
  EXPECT_EQ((std::pair{t[1].minArgs, t[1].maxArgs}), (std::pair<std::uint8_t, std::uint8_t>{2, 3}));
  EXPECT_EQ((std::pair{t[222].minArgs, t[222].maxArgs}), (std::pair<std::uint8_t, std::uint8_t>{5, 7}));
  EXPECT_EQ((std::pair{t[31].minArgs, t[31].maxArgs}), (std::pair<std::uint8_t, std::uint8_t>{3, 3}));  // MID
  std::vector<std::string_view> names;
  for (const auto& f : t) names.push_back(f.name);
  // Sorting brings equal names together, so adjacent_find reaches the end only if all are
  // distinct; with a duplicate, a name would no longer lead to one function number.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

// Encoding then decoding gives the text back.
TEST(FormulaRoundTrip, Biff5AndBiff8) {
  // The texts must already be in the decoder's own spelling. For example, true encodes to the same
  // token as TRUE but comes back as TRUE, so it would fail the comparison.
  const char* formulas[] = {
      "A1+B1*2", "(A1+B1)*2", "10-4-3", "SUM(A1:B2;C3)", "ROUND(A1;2)", "-A1^2", "$A$1+B$2*$C3",
      "IF(A1>0;\"yes\";\"no\")", "A1<>B1", "A1<=B1", "A1>=B1", "A1&\"x\"", "#DIV/0!", "#N/A", "TRUE",
      "FALSE", "70000", "3.5", "1E+20", "0.001", "NA()", "PI()", "Sheet2!B3", "Sheet1!$A$1:B2",
      "AVERAGE(A1:A10;B1;3)", "MID(\"text\";2;2)", "ROUNDUP(A1;1)", "VLOOKUP(A1;Sheet2!A1:B9;2;FALSE)",
      "IF(1;;2)", "GZ65536", "SUM(Sheet2!A1:A3)/COUNT(A1:A3)",
  };
  for (int version : {4, 6}) {
    for (const char* formula : formulas) {
      if (version == 4 && std::string(formula) == "GZ65536") continue;  // BIFF5 rows end at 16384
      Writer w(version);
      const Bytes tokens = w.encode(formula);
      EXPECT_EQ(DecodeFormula(tokens, {}, 0, 0, w.context()), formula) << "version " << version;
    }
  }
  Writer w(4);
  // Encoding adds MYFUNC and OTHER to the writer's list, and context() then passes that list to
  // the decoder, which finds the names by the numbers in the tokens.
  const Bytes tokens = w.encode("MYFUNC(1;A1)+OTHER()");
  EXPECT_EQ(DecodeFormula(tokens, {}, 0, 0, w.context()), "MYFUNC(1;A1)+OTHER()");
  Writer w8(6);
  // Omega does not fit one byte, and the width flag covers the whole string, so both characters
  // take two bytes: 3 + 2 * 2 = 7 bytes in all.
  const Bytes wide = w8.encode("\"\xCE\xA9\xC3\xA9\"");
  EXPECT_EQ(DecodeFormula(wide, {}, 0, 0, w8.context()), "\"\xCE\xA9\xC3\xA9\"");
}

}  // namespace
}  // namespace kv
