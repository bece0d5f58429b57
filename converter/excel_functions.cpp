// The built-in sheet functions: names of the published BIFF function table, argument counts.
#include "excel_functions.h"


namespace kv {
namespace {

// Names by number, blank-separated; numbers without a function carry their own number.
constexpr std::string_view kNames =
    "COUNT IF ISNA ISERROR SUM AVERAGE MIN MAX ROW COLUMN NA NPV STDEV DOLLAR FIXED SIN COS TAN ATAN PI "
    "SQRT EXP LN LOG10 ABS INT SIGN ROUND LOOKUP INDEX REPT MID LEN VALUE TRUE FALSE AND OR NOT MOD "
    "DCOUNT DSUM DAVERAGE DMIN DMAX DSTDEV VAR DVAR TEXT LINEST TREND LOGEST GROWTH GOTO HALT RETURN PV "
    "FV NPER PMT RATE MIRR IRR RAND MATCH DATE TIME DAY MONTH YEAR WEEKDAY HOUR MINUTE SECOND NOW AREAS "
    "ROWS COLUMNS OFFSET ABSREF RELREF ARGUMENT SEARCH TRANSPOSE ERROR STEP TYPE ECHO SET.NAME CALLER "
    "DEREF WINDOWS SERIES DOCUMENTS ACTIVE.CELL SELECTION RESULT ATAN2 ASIN ACOS CHOOSE HLOOKUP VLOOKUP "
    "LINKS INPUT ISREF GET.FORMULA GET.NAME SET.VALUE LOG EXEC CHAR LOWER UPPER PROPER LEFT RIGHT EXACT "
    "TRIM REPLACE SUBSTITUTE CODE NAMES DIRECTORY FIND CELL ISERR ISTEXT ISNUMBER ISBLANK T N FOPEN "
    "FCLOSE FSIZE FREADLN FREAD FWRITELN FWRITE FPOS DATEVALUE TIMEVALUE SLN SYD DDB GET.DEF REFTEXT "
    "TEXTREF INDIRECT REGISTER CALL ADD.BAR ADD.MENU ADD.COMMAND ENABLE.COMMAND CHECK.COMMAND "
    "RENAME.COMMAND SHOW.BAR DELETE.MENU DELETE.COMMAND GET.CHART.ITEM DIALOG.BOX CLEAN MDETERM "
    "MINVERSE MMULT FILES IPMT PPMT COUNTA CANCEL.KEY FOR WHILE BREAK NEXT INITIATE REQUEST POKE "
    "EXECUTE TERMINATE RESTART HELP GET.BAR PRODUCT FACT GET.CELL GET.WORKSPACE GET.WINDOW GET.DOCUMENT "
    "DPRODUCT ISNONTEXT GET.NOTE NOTE STDEVP VARP DSTDEVP DVARP TRUNC ISLOGICAL DCOUNTA DELETE.BAR "
    "UNREGISTER 202 203 USDOLLAR FINDB SEARCHB REPLACEB LEFTB RIGHTB MIDB LENB ROUNDUP ROUNDDOWN ASC "
    "DBCS RANK 217 218 ADDRESS DAYS360 TODAY VDB ELSE ELSE.IF END.IF FOR.CELL MEDIAN SUMPRODUCT SINH "
    "COSH TANH ASINH ACOSH ATANH DGET CREATE.OBJECT VOLATILE LAST.ERROR CUSTOM.UNDO CUSTOM.REPEAT "
    "FORMULA.CONVERT GET.LINK.INFO TEXT.BOX INFO GROUP GET.OBJECT DB PAUSE 249 250 RESUME FREQUENCY "
    "ADD.TOOLBAR DELETE.TOOLBAR 255 RESET.TOOLBAR EVALUATE GET.TOOLBAR GET.TOOL SPELLING.CHECK "
    "ERROR.TYPE APP.TITLE WINDOW.TITLE SAVE.TOOLBAR ENABLE.TOOL PRESS.TOOL REGISTER.ID GET.WORKBOOK "
    "AVEDEV BETADIST GAMMALN BETAINV BINOMDIST CHIDIST CHIINV COMBIN CONFIDENCE CRITBINOM EVEN "
    "EXPONDIST FDIST FINV FISHER FISHERINV FLOOR GAMMADIST GAMMAINV CEILING HYPGEOMDIST LOGNORMDIST "
    "LOGINV NEGBINOMDIST NORMDIST NORMSDIST NORMINV NORMSINV STANDARDIZE ODD PERMUT POISSON TDIST "
    "WEIBULL SUMXMY2 SUMX2MY2 SUMX2PY2 CHITEST CORREL COVAR FORECAST FTEST INTERCEPT PEARSON RSQ STEYX "
    "SLOPE TTEST PROB DEVSQ GEOMEAN HARMEAN SUMSQ KURT SKEW ZTEST LARGE SMALL QUARTILE PERCENTILE "
    "PERCENTRANK MODE TRIMMEAN TINV 333 MOVIE.COMMAND GET.MOVIE CONCATENATE POWER PIVOT.ADD.DATA "
    "GET.PIVOT.TABLE GET.PIVOT.FIELD GET.PIVOT.ITEM RADIANS DEGREES SUBTOTAL SUMIF COUNTIF COUNTBLANK "
    "SCENARIO.GET OPTIONS.LISTS.GET ISPMT DATEDIF DATESTRING NUMBERSTRING ROMAN OPEN.DIALOG SAVE.DIALOG";

// One row of argument counts for a run of neighbouring function numbers. build() expands the rows
// into the table, so functions that share their limits and are numbered in sequence need a single
// row: {4, 7, 1, 30} covers SUM, AVERAGE, MIN and MAX.
struct Counts {
  // Both ends are included, and a single function repeats its number. Each number has to stay
  // below kExcelFunctionCount, since build() indexes the table without a bounds check.
  int first, last;  // a range of numbers
  // Least and greatest number of arguments; equal values mean a fixed count, and 0, 0 a function
  // without arguments such as PI.
  std::uint8_t min, max;
};

// Every function takes one argument except these.
constexpr Counts kCounts[] = {
    {0, 0, 1, 30},    {1, 1, 2, 3},     {4, 7, 1, 30},    {8, 9, 0, 1},     {11, 12, 1, 30},
    {13, 13, 1, 2},   {14, 14, 1, 3},   {19, 19, 0, 0},   {27, 27, 2, 2},   {28, 28, 3, 3},
    {29, 29, 1, 3},   {30, 30, 2, 2},   {31, 31, 1, 3},   {34, 35, 0, 0},   {36, 37, 1, 30},
    {39, 39, 2, 2},   {40, 45, 3, 3},   {46, 46, 1, 30},  {47, 47, 3, 3},   {48, 48, 2, 2},
    {49, 52, 1, 4},   {56, 58, 2, 5},   {59, 60, 3, 5},   {61, 61, 3, 3},   {62, 62, 1, 2},
    {63, 63, 0, 0},   {64, 64, 2, 3},   {65, 66, 3, 3},   {70, 70, 1, 2},   {74, 74, 0, 0},
    {78, 78, 2, 4},   {82, 82, 2, 3},   {97, 97, 2, 2},   {100, 100, 2, 30}, {101, 102, 3, 4},
    {109, 109, 1, 2}, {115, 116, 1, 2}, {117, 117, 2, 2}, {119, 119, 4, 4}, {120, 120, 3, 4},
    {124, 124, 2, 3}, {125, 125, 2, 2}, {142, 143, 3, 3}, {144, 144, 3, 5}, {148, 148, 1, 2},
    {149, 149, 1, 3}, {150, 150, 1, 30}, {167, 168, 4, 6}, {169, 169, 1, 30}, {183, 183, 1, 30},
    {189, 189, 3, 3}, {193, 194, 1, 30}, {195, 196, 3, 3}, {197, 197, 1, 2}, {199, 199, 3, 3},
    {212, 213, 1, 2}, {216, 216, 2, 3}, {219, 219, 2, 5}, {220, 220, 2, 3}, {221, 221, 0, 0},
    {222, 222, 5, 7}, {227, 227, 1, 30}, {228, 228, 2, 30}, {235, 235, 3, 3}, {247, 247, 4, 5},
    {252, 252, 2, 2}, {269, 269, 1, 30}, {270, 270, 3, 5}, {273, 273, 3, 5}, {275, 276, 2, 2},
    {277, 278, 3, 3}, {280, 282, 3, 3}, {285, 285, 2, 2}, {286, 286, 4, 4}, {287, 287, 3, 3},
    {288, 288, 2, 2}, {289, 289, 4, 4}, {290, 292, 3, 3}, {293, 293, 4, 4}, {295, 295, 3, 3},
    {299, 299, 2, 2}, {300, 301, 3, 3}, {302, 302, 4, 4}, {303, 308, 2, 2}, {309, 309, 3, 3},
    {310, 315, 2, 2}, {316, 316, 4, 4}, {317, 317, 3, 4}, {318, 323, 1, 30}, {324, 324, 2, 3},
    {325, 328, 2, 2}, {329, 329, 2, 3}, {330, 330, 1, 30}, {331, 332, 2, 2}, {336, 336, 1, 30},
    {337, 337, 2, 2}, {344, 344, 2, 30}, {345, 345, 2, 3}, {346, 346, 2, 2}, {354, 354, 1, 2},
    // Sheet functions whose count above contradicts the published table, so that a call with a
    // fixed count was read with too few operands (MID, ROUNDUP) or written with a token kind
    // that readers take otherwise (LOOKUP, CELL): their published counts.
    {10, 10, 0, 0},   {28, 28, 2, 3},   {31, 31, 3, 3},   {125, 125, 1, 2}, {143, 143, 4, 4},
    {165, 165, 2, 2}, {204, 204, 1, 2}, {205, 206, 2, 3}, {207, 207, 4, 4}, {208, 209, 1, 2},
    {210, 210, 3, 3}, {212, 213, 2, 2}, {272, 272, 3, 5}, {273, 273, 4, 4}, {274, 274, 2, 2},
    {297, 297, 3, 3}, {350, 350, 4, 4}, {351, 351, 3, 3}, {353, 353, 2, 2},
};

// Joins the two constants by position: the word at place n in kNames becomes the name of number n,
// then the rows of kCounts replace the default counts. Inserting or removing a word shifts the
// number of every later function.
std::array<ExcelFunction, kExcelFunctionCount> build() {
  std::array<ExcelFunction, kExcelFunctionCount> table{};
  std::size_t at = 0;
  // The list has to hold exactly kExcelFunctionCount words with one blank between them. Two blanks
  // in a row would yield an empty name and shift the rest.
  for (std::size_t i = 0; i < kExcelFunctionCount; ++i) {
    // With at = 0 the blank is found at 5, which gives "COUNT"; the next search starts at 6 and
    // gives "IF".
    const std::size_t end = kNames.find(' ', at);
    // The name is a view into kNames, which lives as long as the program, so nothing is copied and
    // the names stay valid.
    table[i].name = kNames.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // After the last word end is npos, and adding 1 wraps to 0. That does no harm only because the
    // loop stops there; with a word too few the next slot would start again at "COUNT".
    at = end + 1;
  }
  // Rows are applied in order, so a later row wins over an earlier one for the same number. LOOKUP
  // (28) first gets 3 to 3 and ends with 2 to 3. The corrections at the end of kCounts therefore
  // have to stay behind the rows they replace.
  for (const Counts& c : kCounts)
    for (int i = c.first; i <= c.last; ++i) {
      // Numbers that no row mentions, SIN (15) for instance, keep the 1 and 1 that ExcelFunction
      // starts with.
      table[static_cast<std::size_t>(i)].minArgs = c.min;
      table[static_cast<std::size_t>(i)].maxArgs = c.max;
    }
  return table;
}

}  // namespace

// The reference stays valid until the program ends, so callers may keep it and the names in it.
const std::array<ExcelFunction, kExcelFunctionCount>& TExcelFunctions() {
  // Built at the first call; the language guarantees that this happens once even when several
  // threads arrive together.
  static const std::array<ExcelFunction, kExcelFunctionCount> table = build();
  return table;
}

// Compares exactly, so "SUM" gives 4 while "sum" gives nullopt; the caller has to convert to upper
// case first.
std::optional<std::uint16_t> findExcelFunction(std::string_view upperName) {
  const auto& table = TExcelFunctions();
  // A linear search from number 0, so the lowest number would win if a name occurred twice. The
  // index is at most 356 and fits the 16-bit result.
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].name == upperName) return static_cast<std::uint16_t>(i);
  return std::nullopt;
}

}  // namespace kv
