// Readers of the raw data, semimatrix and label files that the front-ends open.
#include "input_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "free_format_text.h"

namespace kv::frontend {

namespace {

// Turns the text of an input file into a title with numbers, or into labels, and throws
// InputFileError when the text falls short. Loading the bytes is separate from parsing, so the
// parsers work on text alone. Each parser takes the parts in file order from one FreeFormatText,
// because every read goes on where the last one stopped.
const char* const kBadFile = "Error in input file!";
const char* const kTooFewLabels = "  Too few labels in file  ";

// Each value takes at least one character and one separator, so a text of c characters holds at
// most (c + 1) / 2 values: a count beyond that cannot be met and must not size an allocation.
std::size_t reserveFor(std::size_t wanted, const FreeFormatText& in) {
  // With 9 characters left at most 5 values fit, so an announced 1000000 reserves 5 and the
  // reading loop reports the first missing value.
  return std::min(wanted, (in.remaining() + 1) / 2);
}

}  // namespace

std::string readWholeFile(const std::string& path) {
  // Binary mode keeps line ends as they are in the file; text mode on Windows would convert them.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw InputFileError(kBadFile);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw InputFileError(kBadFile);
  return text;
}

RawDataFile parseRawData(std::string text) {
  FreeFormatText in(std::move(text));
  RawDataFile result;
  result.title = in.readLine().value_or("");
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  if (in.readInt(rows) != FreeFormatText::Status::Ok || in.readInt(columns) != FreeFormatText::Status::Ok ||
      rows < 1 || columns < 1) {
    throw InputFileError(kBadFile);
  }
  in.skipLine();
  // Widened before multiplying: 70000 rows of 70000 columns make 4900000000 values, more than 32
  // bits hold.
  const std::size_t total = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  std::vector<double> values;
  values.reserve(reserveFor(total, in));
  for (std::size_t k = 0; k < total; ++k) {
    double v = 0;
    if (in.readReal(v) != FreeFormatText::Status::Ok) {
      // Values run row by row: with 3 columns, k = 7 is reported as Row 3 Col 2.
      const std::size_t cols = static_cast<std::size_t>(columns);
      throw InputFileError("Error in input file! Row " + std::to_string(k / cols + 1) + " Col " +
                           std::to_string(k % cols + 1));
    }
    values.push_back(v);
  }
  result.values = DataMatrix(rows, columns, std::move(values));
  return result;
}

SemiMatrixFile parseSemiMatrix(std::string text) {
  FreeFormatText in(std::move(text));
  SemiMatrixFile result;
  result.title = in.readLine().value_or("");
  std::int32_t n = 0;
  if (in.readInt(n) != FreeFormatText::Status::Ok || n < 1) throw InputFileError(kBadFile);
  in.skipLine();
  const std::size_t total = SemiMatrix::packedSize(n);
  std::vector<double> values;
  values.reserve(reserveFor(total, in));
  for (std::size_t k = 0; k < total; ++k) {
    double v = 0;
    if (in.readReal(v) != FreeFormatText::Status::Ok) {
      throw InputFileError("Error in input file! Value " + std::to_string(k + 1));
    }
    values.push_back(v);
  }
  result.values = SemiMatrix(n, std::move(values));
  return result;
}

LabelFile parseLabels(std::string text, std::int32_t needed) {
  FreeFormatText in(std::move(text));
  LabelFile result;
  if (in.readInt(result.count) != FreeFormatText::Status::Ok) throw InputFileError(kBadFile);
  in.skipLine();
  if (result.count < needed) throw InputFileError(kTooFewLabels);
  // A negative needed would turn into a huge unsigned size; taken as 0 it reserves nothing, and
  // the loop reads no label.
  result.labels.reserve(reserveFor(static_cast<std::size_t>(std::max(needed, 0)), in));
  for (std::int32_t k = 0; k < needed; ++k) {
    std::optional<std::string> line = in.readLine();
    // The announced count can exceed the lines really present, so passing the check above is not
    // enough.
    if (!line) throw InputFileError(kTooFewLabels);
    result.labels.push_back(std::move(*line));
  }
  return result;
}

}  // namespace kv::frontend
