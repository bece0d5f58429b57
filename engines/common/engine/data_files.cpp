// Reading raw data matrices, semimatrices and label files; transposing a data file to NEWDATA.kv$.
#include "data_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <utility>

#include "display_text.h"
#include "engine_error.h"
#include "file_name.h"
#include "finite_dissimilarities.h"
#include "format.h"
#include "number_parse.h"
#include "packed_triangle.h"
#include "text_fields.h"
#include "utf8.h"

namespace kv {
namespace {

// The scratch copies TransposeDataFile has written in this run, by channel. Only these are
// deleted when the data channel closes: a user's own input that happens to bear the scratch name
// is kept.
struct ScratchCopy {
  const Channel* channel;
  std::filesystem::path path;
  std::string inputName;              // the data file it was made from
  Channel::Leftovers inputLeftovers;  // that file's rows that did not end at a line end
  std::int64_t inputValuesLeft;       // the record of that file's first value after its last row, or 0
};
std::mutex scratchMutex;
std::vector<ScratchCopy> scratchCopies;

void rememberScratchCopy(const Channel& channel, std::string inputName, Channel::Leftovers inputLeftovers,
                         std::int64_t inputValuesLeft) {
  const std::lock_guard lock(scratchMutex);
  std::erase_if(scratchCopies, [&](const ScratchCopy& c) { return c.channel == &channel; });
  scratchCopies.push_back({&channel, channel.path(), std::move(inputName), inputLeftovers, inputValuesLeft});
}

// True when `channel` stands on the copy TransposeDataFile wrote on it; forgets the channel.
bool takeScratchCopy(const Channel& channel) {
  const std::lock_guard lock(scratchMutex);
  bool found = false;
  std::erase_if(scratchCopies, [&](const ScratchCopy& c) {
    if (c.channel != &channel) return false;
    found = found || c.path == channel.path();
    return true;
  });
  return found;
}

}  // namespace

// The cut falls where a character ends, so that a name in UTF-8 never leaves half a character in
// a report; a control character (a NUL, a tab) has no place in a report and becomes a blank. A
// byte that begins no well-formed character (a file in a single-byte code page) is kept as it is.
std::string labelField(std::string_view line) {
  std::string label;
  label.reserve(kLabelLength);
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t length = std::max<std::size_t>(utf8CharacterLength(line.substr(at)), 1);
    if (label.size() + length > kLabelLength) break;
    const auto c = static_cast<unsigned char>(line[at]);
    if (c < 0x20 || c == 0x7F) {
      label.push_back(' ');
    } else {
      label.append(line.substr(at, length));
    }
    at += length;
  }
  label.resize(kLabelLength, ' ');
  return label;
}

std::string readTitle(Channel& data) { return data.readText(kTitleLength); }

void requireCountsLine(Channel& data) {
  // A free-format read passes over empty lines, so without this a first data row would be taken
  // for the counts and the run would stop only at the end of the file, one row short.
  const std::int64_t counts = data.recordsDone() + 1;
  const std::int64_t firstValue = data.recordOfValuesLeft();
  if (firstValue == counts || data.atEnd()) return;
  data.fail("the counts line is empty (the line after the title holds the counts)");
}

void skipTitleAndCounts(Channel& data) {
  data.skipRecord();
  requireCountsLine(data);
  data.readInteger();
  data.clearLeftovers();
}

DataFilePreview::DataFilePreview(std::string_view name) {
  channel_.openPath(name, resolveFileName(name), false);
  channel_.skipRecord();
  requireCountsLine(channel_);
  const std::string record = channel_.readRecord();
  std::size_t at = 0;
  while (counts_.size() < 2) {
    at = record.find_first_not_of(" ,\t\r\f\v", at);
    if (at == std::string::npos) break;
    const std::size_t end = std::min(record.find_first_of(" ,\t\r\f\v", at), record.size());
    std::int32_t value = 0;
    if (parseInteger(std::string_view(record).substr(at, end - at), value) != ParseStatus::Ok) break;
    counts_.push_back(value);
    at = end;
  }
  // A counts record the run's own read would refuse ("abc def") stops the run here, with that
  // read's message, before the report starts.
  if (counts_.empty()) {
    Channel probe;
    probe.openPath(name, resolveFileName(name), false);
    skipTitleAndCounts(probe);
  }
}

void DataFilePreview::checkHolds(std::int64_t values, std::string_view what) {
  checkCountFitsFile(channel_, values, what);
}

std::string countsWarning(std::string_view dataName, std::span<const std::int32_t> fileCounts,
                          std::span<const std::int32_t> parameterCounts, std::string_view parameterFileName,
                          bool fileCountsUsed) {
  if (fileCounts.size() < parameterCounts.size()) return {};
  fileCounts = fileCounts.first(parameterCounts.size());
  if (std::equal(fileCounts.begin(), fileCounts.end(), parameterCounts.begin())) return {};
  const auto count = [](std::int32_t value, const char* word) {
    return std::to_string(value) + " " + word + (value == 1 ? "" : "S");
  };
  const auto counts = [&](std::span<const std::int32_t> c) {
    if (c.size() == 1) return "(" + count(c[0], "OBJECT") + ")";
    return "(" + count(c[0], "ROW") + ", " + count(c[1], "COLUMN") + ")";
  };
  const std::string data = quotedName(dataName);
  const std::string parameters = displayText(parameterFileName);
  return " WARNING: COUNTS LINE OF " + data + " " + counts(fileCounts) + " DISAGREES WITH " + parameters + " " +
         counts(parameterCounts) + "; THOSE OF " + (fileCountsUsed ? data : parameters) + " ARE USED";
}

PreviewedCounts previewDataCounts(RecordSink& console, DataFilePreview& preview, std::string_view dataFile,
                                  std::string_view parameterFileName, std::int32_t rows, std::int32_t columns,
                                  bool transposed, bool semimatrix,
                                  const std::function<void(const PreviewedCounts&)>& checkCounts) {
  const std::vector<std::int32_t>& inFile = preview.counts();
  const std::vector<std::int32_t> fromParameters =
      semimatrix ? std::vector<std::int32_t>{columns} : std::vector<std::int32_t>{rows, columns};
  const std::string warning = countsWarning(dataFile, inFile, fromParameters, parameterFileName, transposed);
  if (!warning.empty()) console.writeRecord(warning);
  PreviewedCounts c{rows, columns, true};
  if (transposed) {
    if (inFile.size() < 2 || inFile[0] < 1 || inFile[1] < 1) return {rows, columns, false};
    c = {inFile[1], inFile[0], true};
  }
  if (checkCounts) checkCounts(c);
  if (semimatrix) {
    preview.checkHolds(packedLength(c.columns), "semimatrix values");
  } else {
    preview.checkHolds(std::int64_t{c.rows} * c.columns, "data values");
  }
  return c;
}

PreviewedCounts previewDataCounts(RecordSink& console, std::string_view dataFile, std::string_view parameterFileName,
                                  std::int32_t rows, std::int32_t columns, bool transposed, bool semimatrix,
                                  void (*checkObjects)(std::int32_t)) {
  DataFilePreview preview(dataFile);
  std::function<void(const PreviewedCounts&)> checkCounts;
  if (checkObjects != nullptr) checkCounts = [checkObjects](const PreviewedCounts& c) { checkObjects(c.columns); };
  return previewDataCounts(console, preview, dataFile, parameterFileName, rows, columns, transposed, semimatrix,
                           checkCounts);
}

void warnRowEnds(RecordSink& console, const Channel& data) {
  // After a transposition the rows were read from the data file, not from the copy on the channel.
  Channel::Leftovers left = data.leftovers();
  std::int64_t valuesLeft = data.recordOfValuesLeft();
  std::string name = data.name();
  {
    const std::lock_guard lock(scratchMutex);
    for (const ScratchCopy& c : scratchCopies) {
      if (c.channel == &data && c.path == data.path()) {
        left = c.inputLeftovers;
        valuesLeft = c.inputValuesLeft;
        name = c.inputName;
      }
    }
  }
  if (left.reads > 0) {
    const std::string where = "RECORD " + std::to_string(left.firstRecord) + " OF " + quotedName(name);
    console.writeRecord(left.reads == 1
                            ? " WARNING: 1 DATA ROW DOES NOT END AT A LINE END: " + where
                            : " WARNING: " + std::to_string(left.reads) +
                                  " DATA ROWS DO NOT END AT A LINE END, THE FIRST IN " + where);
  }
  if (valuesLeft > 0) {
    console.writeRecord(" WARNING: VALUES AFTER THE LAST DATA ROW ARE NOT READ: RECORD " + std::to_string(valuesLeft) +
                        " OF " + quotedName(name));
  }
}

void failDataValue(std::string_view dataFile, std::int64_t variable, std::int64_t object, float value,
                   std::string_view why) {
  throw EngineError(std::string(dataFile) + ": the value of variable " + std::to_string(variable) + " for object " +
                    std::to_string(object) + " is " + listDirectedRecord({value}).substr(1) + "; " + std::string(why));
}

void requireNumbers(std::span<const float> row, std::int32_t variable, std::string_view dataFile) {
  for (std::size_t j = 0; j < row.size(); ++j) {
    if (std::isnan(row[j])) {
      failDataValue(dataFile, variable, static_cast<std::int64_t>(j) + 1, row[j],
                    "a value that is not a number has no order and is neither present nor absent");
    }
  }
}

void requireNumbers(const DataMatrix& x, std::string_view dataFile) {
  std::vector<float> row(static_cast<std::size_t>(x.cols));
  for (std::int32_t i = 0; i < x.rows; ++i) {
    for (std::int32_t j = 0; j < x.cols; ++j) row[static_cast<std::size_t>(j)] = x.at(i, j);
    requireNumbers(row, i + 1, dataFile);
  }
}

void checkCountFitsFile(Channel& data, std::int64_t values, std::string_view what) {
  if (values < 0) data.fail("negative count of " + std::string(what));
  // Every value takes at least one character. A count beyond that bound is refused before it
  // sizes anything; a file merely short of values fails at its end of file instead.
  const std::int64_t remaining = data.bytesRemaining();
  if (values > remaining) {
    data.fail("end of file: " + std::to_string(values) + " " + std::string(what) + " expected, the " +
              std::to_string(remaining) + " bytes left cannot hold them");
  }
}

DataMatrix readDataMatrix(Channel& data, std::int32_t rows, std::int32_t cols) {
  if (rows < 0 || cols < 0) data.fail("negative matrix size");
  const std::int64_t count = std::int64_t{rows} * cols;
  checkCountFitsFile(data, count, "data values");
  DataMatrix m;
  m.rows = rows;
  m.cols = cols;
  m.values.resize(static_cast<std::size_t>(count));
  std::vector<float> row(static_cast<std::size_t>(cols));
  for (std::int32_t i = 0; i < rows; ++i) {
    readDataRow(data, row, i + 1);
    for (std::int32_t j = 0; j < cols; ++j) m.at(i, j) = row[static_cast<std::size_t>(j)];
  }
  return m;
}

std::string DataRowPlace::valueText(std::int64_t column) const {
  const std::string records = lastRecord > firstRecord
                                  ? "records " + std::to_string(firstRecord) + " to " + std::to_string(lastRecord)
                                  : "record " + std::to_string(lastRecord);
  return file + ", " + records + ": the value in row " + std::to_string(row) + ", column " + std::to_string(column);
}

void requireFiniteRow(std::span<const float> row, const DataRowPlace& place) {
  for (std::size_t j = 0; j < row.size(); ++j) {
    if (!std::isfinite(row[j])) {
      throw EngineError(place.valueText(static_cast<std::int64_t>(j) + 1) + " is " + kv::valueText(row[j]) +
                        ", not a finite number");
    }
  }
}

void requireFiniteTransform(std::span<const float> raw, std::span<const float> transformed,
                            const DataRowPlace& place, std::int32_t standardization) {
  for (std::size_t j = 0; j < transformed.size(); ++j) {
    const float t = transformed[j];
    if (std::isfinite(t)) continue;
    const float x = raw[j];
    std::string why;
    if (standardization == 6 && !(x >= 0.0f && x <= 1.0f)) {
      why = "standardization 6, the arcsin of the square root, is defined for values from 0 to 1 only";
    } else if (standardization == 3 && !(x > -1.0f)) {
      why = "standardization 3, the logarithm of the value plus 1, is defined for values above -1 only";
    } else {
      why = "standardization " + std::to_string(standardization) + " makes it " + kv::valueText(t) +
            ", not a finite number";
    }
    throw EngineError(place.valueText(static_cast<std::int64_t>(j) + 1) + " is " + kv::valueText(x) + "; " + why);
  }
}

DataRowPlace readDataRow(Channel& data, std::span<float> row, std::int64_t rowNumber) {
  // A free-format read starts at the next record.
  DataRowPlace place{data.name(), rowNumber, data.recordsDone() + 1, 0};
  data.readReals(row);
  place.lastRecord = data.recordsDone();
  requireFiniteRow(row, place);
  return place;
}

template <class Array>
Array readSemimatrix(Channel& data, std::int32_t n) {
  if (n < 0) data.fail("negative number of objects");
  const std::int64_t count = packedLength(n);
  checkCountFitsFile(data, count, "semimatrix values");
  Array packed(static_cast<std::size_t>(count));
  // Row i ends after i(i+1)/2 values. Line breaks may fall anywhere, but a row that ends inside a
  // line, as one value short and made up at the end would, shifts every later value.
  std::vector<std::int64_t> rowEnds(static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) rowEnds[static_cast<std::size_t>(i - 1)] = packedLength(i);
  data.readReals(std::span<float>(packed.data(), packed.size()), rowEnds);
  return packed;
}

template std::vector<float> readSemimatrix(Channel&, std::int32_t);
template LargeFloatArray readSemimatrix(Channel&, std::int32_t);

std::vector<std::string> readLabels(Channel& labels, std::int32_t count) {
  if (count < 0) labels.fail("negative number of labels");
  labels.readInteger();
  // Every label takes a line of at least a line end.
  if (count > labels.bytesRemaining()) {
    labels.fail(std::to_string(count) + " labels cannot be in the rest of the file");
  }
  std::vector<std::string> result;
  result.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) result.push_back(labelField(labels.readRecord()));
  return result;
}

void previewLabelFile(std::string_view name, std::int32_t count) {
  Channel probe;
  probe.openPath(name, resolveFileName(name), false);
  readLabels(probe, count);
}

std::vector<std::string> readLabelFile(Channel& labels, std::string_view name, std::int32_t count) {
  labels.open(name);
  std::vector<std::string> result = readLabels(labels, count);
  labels.close();
  return result;
}

void TransposeDataFile(Channel& data, RecordSink& window, std::optional<std::string_view> warning,
                       std::int32_t& nrow, std::int32_t& ncol) {
  window.writeRecord("");
  if (warning) window.writeRecord(*warning);
  window.writeRecord("");

  // The copy is written over the scratch name; an input file of that very name would be
  // overwritten and then deleted, so it is refused before anything is read or written.
  {
    std::error_code ec;
    if (std::filesystem::equivalent(data.path(), resolveFileName(kTransposedDataFile), ec)) {
      throw EngineError(data.name() + ": a data file to be transposed cannot be named " +
                        kTransposedDataFile + ", the scratch file of the transposition; rename it");
    }
  }

  const std::string title = readTitle(data);
  requireCountsLine(data);
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  data.readList({&rows, &cols});
  data.clearLeftovers();  // further counts (group sizes) are no data row
  if (rows <= 0 || cols <= 0) {
    throw EngineError(data.name() + ", record " + std::to_string(data.recordsDone()) +
                      ": the counts of rows and columns must be positive, found " + std::to_string(rows) +
                      " and " + std::to_string(cols));
  }
  const DataMatrix m = readDataMatrix(data, rows, cols);
  const std::string inputName = data.name();
  const Channel::Leftovers inputLeftovers = data.leftovers();
  const std::int64_t inputValuesLeft = data.recordOfValuesLeft();

  data.close(CloseMode::Keep);
  data.open(kTransposedDataFile);
  rememberScratchCopy(data, inputName, inputLeftovers, inputValuesLeft);
  data.writeRecord(title);
  data.writeRecord(listDirectedRecord(std::vector<FormatItem>{cols, rows}));
  std::vector<FormatItem> column(static_cast<std::size_t>(rows));
  for (std::int32_t j = 0; j < cols; ++j) {
    for (std::int32_t i = 0; i < rows; ++i) column[static_cast<std::size_t>(i)] = m.at(i, j);
    data.writeRecord(listDirectedRecord(column));
  }
  data.rewind();
  nrow = cols;
  ncol = rows;
}

std::string openDataFile(Channel& data, std::string_view name, bool transpose, RecordSink& window,
                         std::optional<std::string_view> warning, std::int32_t& nrow, std::int32_t& ncol) {
  data.open(name);
  std::string title = readTitle(data);
  data.rewind();
  if (transpose) TransposeDataFile(data, window, warning, nrow, ncol);
  skipTitleAndCounts(data);
  return title;
}

void closeDataFile(Channel& data) {
  const bool scratch = takeScratchCopy(data) && data.isOpen();
  data.close(scratch ? CloseMode::Delete : CloseMode::Keep);
}

void writeSemimatrixFile(RecordSink& out, std::string_view caption, std::string_view title, std::int32_t n,
                         std::span<const float> packed, std::string_view rowLayout) {
  if (n < 0 || static_cast<std::int64_t>(packed.size()) < packedLength(n)) {
    throw EngineError("internal fault: a semimatrix of " + std::to_string(n) + " objects needs " +
                      std::to_string(packedLength(std::max(n, 0))) + " values, " +
                      std::to_string(packed.size()) + " given");
  }
  const Layout layout = Layout::parse(rowLayout);
  out.writeRecord(resultHeader(caption, title));
  out.writeRecord(listDirectedRecord(std::vector<FormatItem>{n}));
  std::vector<FormatItem> row;
  row.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) {
    row.clear();
    const std::int64_t first = SemimatrixPosition(i, 1) - 1;
    for (std::int32_t k = 0; k < i; ++k) row.emplace_back(packed[static_cast<std::size_t>(first + k)]);
    writeFormatted(out, layout, row);
  }
}

}  // namespace kv
