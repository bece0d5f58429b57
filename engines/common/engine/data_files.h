// Reading raw data matrices, semimatrices and label files; transposing a data file to NEWDATA.kv$.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "channel.h"
#include "channel_map.h"
#include "large_array.h"
#include "record_sink.h"
#include "work_files.h"

namespace kv {

// The warnings TransposeDataFile shows, by engine.
inline constexpr std::string_view kWarningRowsOrdinated = " WARNING: ROWS OF DATA MATRIX WILL BE ORDINATED";
inline constexpr std::string_view kWarningColsOrdinated = " WARNING: COLS OF DATA MATRIX WILL BE ORDINATED";
inline constexpr std::string_view kWarningRowsAreObjects = " WARNING: ROWS OF DATA MATRIX ARE OBJECTS";
inline constexpr std::string_view kWarningRowsClassified = " WARNING: ROWS OF DATA MATRIX WILL BE CLASSIFIED";

// A matrix of single-precision reals stored column by column (element (i, j), from 0, at
// j * rows + i), as the engines hold their matrices.
struct DataMatrix {
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::vector<float> values;
  float& at(std::int32_t i, std::int32_t j) { return values[static_cast<std::size_t>(j) * rows + i]; }
  float at(std::int32_t i, std::int32_t j) const { return values[static_cast<std::size_t>(j) * rows + i]; }
};

// The title record: "(A)" into 100 characters.
std::string readTitle(Channel& data);

// Stops the run when the record about to be read, the counts record, holds no value (an empty
// line), naming it; a file that ends there is left to the read's own end-of-file message.
void requireCountsLine(Channel& data);

// Skips the title and reads the counts record into one discarded integer (the engines keep the
// counts of their parameter file): the channel then stands at the first data row, its leftovers
// (Channel::leftovers) cleared so that they count the data rows only.
void skipTitleAndCounts(Channel& data);

// A data file looked at before the run starts (before the report, before anything is allocated):
// opened without being created, its title and counts record read; closed when destroyed. A counts
// record that does not begin with an integer is refused as the run's own read would refuse it.
class DataFilePreview {
 public:
  explicit DataFilePreview(std::string_view name);
  // The integers the counts record begins with, at most two (fewer when the record holds fewer or
  // something that is not an integer: the real read reports that).
  const std::vector<std::int32_t>& counts() const { return counts_; }
  // checkCountFitsFile on what follows the counts record, with the same message.
  void checkHolds(std::int64_t values, std::string_view what);

 private:
  Channel channel_;
  std::vector<std::int32_t> counts_;
};

// The console warning when the counts record of a data file disagrees with the counts of the
// parameter file (rows and columns of a raw data file, or the order alone of a semimatrix: as many
// as `parameterCounts` holds); empty when they agree or the record holds fewer counts. E.g.
// " WARNING: COUNTS LINE OF 'data.dat' (3 ROWS, 6 COLUMNS) DISAGREES WITH WENDULOT.KV$ (3 ROWS,
// 5 COLUMNS); THOSE OF WENDULOT.KV$ ARE USED" (those of the data file when `fileCountsUsed`).
std::string countsWarning(std::string_view dataName, std::span<const std::int32_t> fileCounts,
                          std::span<const std::int32_t> parameterCounts, std::string_view parameterFileName,
                          bool fileCountsUsed);

// The counts a run works with once its data file has been previewed: `rows` (variables) by
// `columns` (objects); after a transposition the data file's own counts, swapped.
struct PreviewedCounts {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  bool known = true;  // false: a transposed file whose counts record the transposition will refuse
};

// The data file looked at before the report starts: its counts record against the parameter
// file's `rows` and `columns` (the order `columns` alone for a semimatrix), a console warning when
// they disagree, and whether it can hold the values the run will read, so that counts no file of
// its size can fill stop the run before they size any array. `checkCounts`, when given, judges the
// counts the run will use before the file is measured; it is not called when they are not known.
// `preview` is the caller's, open on `dataFile`, for what else an engine measures of that file.
PreviewedCounts previewDataCounts(RecordSink& console, DataFilePreview& preview, std::string_view dataFile,
                                  std::string_view parameterFileName, std::int32_t rows, std::int32_t columns,
                                  bool transposed, bool semimatrix,
                                  const std::function<void(const PreviewedCounts&)>& checkCounts = {});

// The same on a preview of its own; `checkObjects`, when given, judges the object count the run
// will use.
PreviewedCounts previewDataCounts(RecordSink& console, std::string_view dataFile, std::string_view parameterFileName,
                                  std::int32_t rows, std::int32_t columns, bool transposed, bool semimatrix = false,
                                  void (*checkObjects)(std::int32_t) = nullptr);

// The warnings that the data read from `data` may have been misread: one when data rows did not
// end at a line end (a decimal comma read as two values, a line with too many or too few values),
// saying how many and the first record; one when values follow the last row read (more rows than
// the counts say), naming the record of the first. On a transposed copy, the rows
// TransposeDataFile read from the data file. Called once the run has read all its data rows.
void warnRowEnds(RecordSink& console, const Channel& data);

// The stop for a data value an engine cannot use: "<dataFile>: the value of variable 2 for object
// 3 is NaN" and `why` after it (from "; "), the value as the reports write it.
[[noreturn]] void failDataValue(std::string_view dataFile, std::int64_t variable, std::int64_t object, float value,
                                std::string_view why);

// Stops at the first NaN ("nan" in the file) of data row `variable` (from 1), its objects in
// order: engines that rank values or test them for presence cannot place it.
void requireNumbers(std::span<const float> row, std::int32_t variable, std::string_view dataFile);
void requireNumbers(const DataMatrix& x, std::string_view dataFile);

// Throws EngineError unless `values` items could be held in what is left of the file (at least one
// character each), so that counts from a file or a parameter record never size an
// allocation the file cannot fill. `what` names the items in the message.
void checkCountFitsFile(Channel& data, std::int64_t values, std::string_view what);

// Where a data row stands in the file it was read from: the file as the engine names it, the
// row's number among the data rows (from 1) and the records it took.
struct DataRowPlace {
  std::string file;
  std::int64_t row = 0;
  std::int64_t firstRecord = 0;
  std::int64_t lastRecord = 0;
  // "meadow.dat, record 5: the value in row 3, column 7" ("records 5 to 6" for a row over two).
  std::string valueText(std::int64_t column) const;
};

// The one check of the values of a data file. A value that is not a finite number ("nan", "inf"
// or "-inf" in the file) stops the run, naming its place and itself: "meadow.dat, record 5: the
// value in row 3, column 7 is NaN, not a finite number". No engine computes with such a value: a
// distance, a sum of squares or a rank would be undefined, and the message would name a
// consequence (an undefined distance, an impossible eigen-analysis) instead of the value.
void requireFiniteRow(std::span<const float> row, const DataRowPlace& place);

// The same after a standardization (TransformVariable code `standardization`) of the finite row
// `raw` into `transformed`: the first value it leaves without a finite result stops the run,
// named with its place as it stands in the file and why: "meadow.dat, record 5: the value in row 3,
// column 7 is 1.5; standardization 6, the arcsin of the square root, is defined for values from 0
// to 1 only".
void requireFiniteTransform(std::span<const float> raw, std::span<const float> transformed,
                            const DataRowPlace& place, std::int32_t standardization);

// One data row, row `rowNumber` (from 1) of the file: a free-format read of row.size() values,
// starting at the next record, then requireFiniteRow. Returns where the row stood.
DataRowPlace readDataRow(Channel& data, std::span<float> row, std::int64_t rowNumber);

// `rows` data rows of `cols` values each, one free-format read per row (channel past the counts),
// each checked (requireFiniteRow).
DataMatrix readDataMatrix(Channel& data, std::int32_t rows, std::int32_t cols);

// The packed semimatrix of n objects: n(n+1)/2 values in one free-format read, line breaks
// anywhere (channel past the counts record). Position SemimatrixPosition(i, j) - 1 holds d(i, j).
// Array: std::vector<float> or LargeFloatArray.
template <class Array = std::vector<float>>
Array readSemimatrix(Channel& data, std::int32_t n);

// A label line as the engines hold it: its first kLabelLength bytes, blank-padded (the field every
// report and result file gives a label), cut where a UTF-8 character ends, control characters
// (a NUL, a tab) as blanks.
std::string labelField(std::string_view line);

// A label file already open: the count record (one integer, not used), then `count` labels, each
// the labelField of its line. Fewer lines than labels is an EngineError.
std::vector<std::string> readLabels(Channel& labels, std::int32_t count);

// Swaps rows and columns of the raw data file open on `data` (positioned at its start):
// shows an empty line, the warning (none for WIXOR: pass std::nullopt) and an empty line on
// `window`; reads the title, the counts (which replace nrow and ncol) and the rows (whose row
// ends warnRowEnds on the new channel reports); closes the
// input (kept) and reopens `data` on NEWDATA.kv$ in the working directory, written as a raw data
// file with the counts swapped and one free-format record per former column; rewinds it and swaps
// nrow and ncol. The caller reads `data` as an untransposed file and closes it with deletion.
void TransposeDataFile(Channel& data, RecordSink& window, std::optional<std::string_view> warning,
                       std::int32_t& nrow, std::int32_t& ncol);

// The start of an engine's data input: opens `name` on `data`, reads the title, rewinds; when
// `transpose`, transposes (TransposeDataFile); then skips the title and counts records. Returns
// the 100-character title; `data` stands at the first data row.
std::string openDataFile(Channel& data, std::string_view name, bool transpose, RecordSink& window,
                         std::optional<std::string_view> warning, std::int32_t& nrow, std::int32_t& ncol);

// Closes the data channel, deleting it when it holds NEWDATA.kv$ (the transposed scratch copy).
void closeDataFile(Channel& data);

// The label file looked at before the report starts: read as readLabelFile would read it, without
// being created, so that one with fewer labels than `count` stops the run with that read's message.
void previewLabelFile(std::string_view name, std::int32_t count);

// Opens, reads (readLabels) and closes a label file on `labels`.
std::vector<std::string> readLabelFile(Channel& labels, std::string_view name, std::int32_t count);

// A semimatrix file as the engines write it: caption + 100-character title, n free-format, then
// row i = 1..n holding d(i,1)..d(i,i) under `rowLayout` (8 fields of 10 with 3 decimals unless an
// engine says otherwise), each row starting a new record.
void writeSemimatrixFile(RecordSink& out, std::string_view caption, std::string_view title, std::int32_t n,
                         std::span<const float> packed, std::string_view rowLayout = "(8F10.3)");

}  // namespace kv
