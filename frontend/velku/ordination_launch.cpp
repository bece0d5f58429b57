// Velku's analysis launch as plain data: parameter files, the grouped data file and the readers.
#include "ordination_launch.h"

#include <cmath>

#include "coefficient_codes.h"
#include "free_format_text.h"
#include "input_files.h"
#include "parameter_fields.h"
#include "parameter_records.h"
#include "selection_menus.h"
#include "value_prompts.h"

namespace kv::frontend {

namespace {

// Takes the list from ordinationParameterNames, so the names written and the names reported to
// callers cannot drift apart.
std::string names(const OrdinationLaunch& l) { return nameLines(ordinationParameterNames(l)); }

// The coefficient code is a record of its own ahead of the counts and goes out unconverted, unlike
// in qorvel. The mixed data record has to stand between the counts and the names.
std::string wendulot(const OrdinationLaunch& l) {
  std::string text = ParameterRecord().i(l.coefficientCode, 4).line();
  text += ParameterRecord()
              .i(l.rowCount, 10)
              .i(l.columnCount, 10)
              .i(l.transposition, 3)
              .i(l.standardizationCode, 5)
              .i(l.matrixFlag, 3)
              .i(l.objectLabelFlag, 3)
              .blank()
              .i(l.axes, 5)
              .blank()
              .e(l.standardizationConstant, 10)
              .i(l.objectScoreFlag, 5)
              .i(l.printout, 3)
              .line();
  text += mixedDataRecord(l.coefficientCode, l.mixed);
  return text + names(l) + textLine("0");
}

// HASKORIN reads analysis 4 for correspondence analysis and then its weighting; the principal
// components analyses are 1 to 3 with weighting 1.
std::string haskorin(const OrdinationLaunch& l) {
  // The method's variant moves between the records. Correspondence analysis with variant 2 writes
  // 4 in the first record and 2 at the head of the second; principal components with variant 2
  // writes 2 and then 1.
  const MethodItem& method = ordinationMethod(l.method);
  const bool correspondence = method.parent == MethodParent::Correspondence;
  std::string text = ParameterRecord()
                         .i(l.rowCount, 10)
                         .i(l.columnCount, 10)
                         .i(correspondence ? 4 : method.variant, 3)
                         .i(l.matrixFlag, 3)
                         .i(l.axes, 5)
                         .blank()
                         .line();
  text += ParameterRecord()
              .i(correspondence ? method.variant : 1, 4)
              .i(l.objectLabelFlag, 3)
              .i(l.variableLabelFlag, 3)
              .i(l.printout, 3)
              .i(l.variableScoreOption, 3)
              .i(l.objectScoreOption, 3)
              .i(l.transposition, 3)
              .line();
  return text + names(l) + textLine("0");
}

// Columns come before rows here, the reverse of wendulot and haskorin. For a semimatrix that is
// read in, the row count is written as 0, and the coefficient code is converted to the engine's
// own numbering.
std::string qorvel(const OrdinationLaunch& l) {
  std::string text = ParameterRecord()
                         .i(l.columnCount, 10)
                         .i(l.coefficientCode == kCodeSemimatrixRead ? 0 : l.rowCount, 10)
                         .i(engineCoefficientCode(l.coefficientCode, "QORVEL"), 4)
                         .i(l.standardizationCode, 4)
                         .i(l.matrixFlag, 3)
                         .i(l.objectLabelFlag, 3)
                         .i(l.axes, 3)
                         .i(l.initialConfiguration, 3)
                         .e(l.standardizationConstant, 10)
                         .i(l.transposition, 3)
                         .e(l.randomReal, 20)
                         .line();
  text += mixedDataRecord(l.coefficientCode, l.mixed);
  return text + names(l) + textLine("0");
}

// PELDUAR, the redundancy program and YUBE share the head of their first record.
ParameterRecord twoSetCounts(const OrdinationLaunch& l) {
  // The record is returned without its line end, so that each caller can append its own flags
  // before calling line().
  ParameterRecord r;
  r.i(l.rowCount, 10).i(l.leftCount, 10).i(l.rightCount, 10);
  return r;
}

// The file ends with the names; there is no closing "0" record as in yube and bistelo.
std::string pelduar(const OrdinationLaunch& l) {
  return twoSetCounts(l).i(l.matrixFlag, 3).i(l.variableLabelFlag, 3).i(l.objectLabelFlag, 3).line() +
         names(l);
}

std::string redundancy(const OrdinationLaunch& l) {
  return twoSetCounts(l).i(l.matrixFlag, 3).i(l.variableLabelFlag, 3).i(l.objectLabelFlag, 3).i(l.axes, 3).line() +
         names(l);
}

// The score option takes the place that the matrix flag has in pelduar and redundancy, and the
// name list for this writer has no matrix file to match.
std::string yube(const OrdinationLaunch& l) {
  return twoSetCounts(l).i(l.scoreOption, 3).i(l.variableLabelFlag, 3).i(l.objectLabelFlag, 3).i(l.axes, 3).line() +
         names(l) + textLine("0");
}

// The group count stands between the columns and the rows, so the order of the three counts must
// not be changed to that of the other writers.
std::string bistelo(const OrdinationLaunch& l) {
  return ParameterRecord()
             .i(l.columnCount, 10)
             .i(l.groups, 10)
             .i(l.rowCount, 10)
             .i(ordinationMethod(l.method).variant, 4)
             .i(l.variableLabelFlag, 3)
             .i(l.objectLabelFlag, 3)
             .line() +
         names(l) + textLine("0");
}

// The counts line of a raw data file as a text of its own, so that no read runs past it.
struct CountsLine {
  // True only when both lines exist and both counts were read. The title can be filled even when
  // this is false.
  bool read = false;
  std::string title;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  FreeFormatText rest{std::string()};  // what follows the two counts on their line
};

// Takes exactly two lines from file and leaves it at the start of the third, which groupSizesMatch
// relies on to go on reading there. The numbers left on the counts line are read through rest.
CountsLine readCountsLine(FreeFormatText& file) {
  CountsLine c;
  const std::optional<std::string> title = file.readLine();
  const std::optional<std::string> counts = file.readLine();
  if (!title || !counts) return c;
  c.title = *title;
  c.rest = FreeFormatText(*counts);
  c.read = c.rest.readInt(c.rows) == FreeFormatText::Status::Ok &&
           c.rest.readInt(c.columns) == FreeFormatText::Status::Ok;
  return c;
}

}  // namespace

std::string ordinationEngine(OrdinationMethod method) { return ordinationMethod(method).engine; }

std::string ordinationParameterFileName(OrdinationMethod method) {
  return parameterFileName(ordinationEngine(method));
}

// The position of a name is its only identification, so the order is part of the format. It
// differs between engines: the default list has the variable labels before the object labels and
// the matrix file last, while Qorvel's has the matrix file before the object labels. Pelduar and
// Haskorin share the list after the switch.
std::vector<std::string> ordinationParameterNames(const OrdinationLaunch& l) {
  switch (ordinationMethod(l.method).writer) {
    case ParameterWriter::Wendulot: return {l.dataFile, l.objectScoreFile, l.objectLabelFile, l.matrixFile};
    case ParameterWriter::Qorvel:
      return {l.dataFile, l.objectScoreFile, l.initialConfigurationFile, l.matrixFile, l.objectLabelFile};
    case ParameterWriter::Redundancy:
      return {l.dataFile, l.objectScoreFile, l.variableScoreFile, l.columnLabelFile, l.rowLabelFile, l.matrixFile};
    case ParameterWriter::Yube:
    case ParameterWriter::Bistelo:
      return {l.dataFile, l.objectScoreFile, l.variableScoreFile, l.variableLabelFile, l.objectLabelFile};
    case ParameterWriter::Pelduar:
    case ParameterWriter::Haskorin: break;
  }
  return {l.dataFile, l.objectScoreFile, l.variableScoreFile, l.variableLabelFile, l.objectLabelFile, l.matrixFile};
}

// Must pick the function for the same writer value that ordinationParameterNames switches on,
// since that function calls back for its names. Haskorin leaves the switch, so the function
// returns a text on every path.
std::string ordinationParameterFile(const OrdinationLaunch& l) {
  switch (ordinationMethod(l.method).writer) {
    case ParameterWriter::Wendulot: return wendulot(l);
    case ParameterWriter::Qorvel: return qorvel(l);
    case ParameterWriter::Pelduar: return pelduar(l);
    case ParameterWriter::Redundancy: return redundancy(l);
    case ParameterWriter::Yube: return yube(l);
    case ParameterWriter::Bistelo: return bistelo(l);
    case ParameterWriter::Haskorin: break;
  }
  return haskorin(l);
}

// The matrix box needs both the method's consent and raw data as input; the coordinates box
// depends on the method alone.
SaveFileBoxes velkuSaveFileBoxes(OrdinationMethod method, InputKind input) {
  const MethodItem& m = ordinationMethod(method);
  SaveFileBoxes boxes;
  boxes.variableCoordinates = m.variableScores;
  boxes.dissimilarityMatrix = m.savesMatrix && input == InputKind::RawData;
  return boxes;
}

// A header with countsRead true and left empty means that the file is readable but does not state
// its two sets. With 7 columns, "20 7 3 4" gives left = 3, while "20 7 3 5" leaves it empty
// because 3 + 5 is not 7.
TwoSetHeader readTwoSetHeader(const std::string& text) {
  FreeFormatText file(text);
  CountsLine c = readCountsLine(file);
  TwoSetHeader h;
  h.countsRead = c.read;
  h.title = c.title;
  if (!c.read) return h;
  h.rows = c.rows;
  h.columns = c.columns;
  // Read into locals first, so that h.left is set only after both counts have passed the test. The
  // sum there is formed in 64 bits because two large 32-bit counts could overflow.
  std::int32_t left = 0;
  std::int32_t right = 0;
  if (c.rest.readInt(left) == FreeFormatText::Status::Ok && c.rest.readInt(right) == FreeFormatText::Status::Ok &&
      left >= 1 && right >= 1 && std::int64_t{left} + right == c.columns) {
    h.left = left;
  }
  return h;
}

// The group count is passed on as read, without a range check, so a caller can receive zero or a
// negative number.
GroupedHeader readGroupedHeader(const std::string& text) {
  FreeFormatText file(text);
  CountsLine c = readCountsLine(file);
  GroupedHeader h;
  h.countsRead = c.read;
  h.title = c.title;
  if (!c.read) return h;
  h.rows = c.rows;
  h.columns = c.columns;
  std::int32_t groups = 0;
  if (c.rest.readInt(groups) == FreeFormatText::Status::Ok) h.groups = groups;
  return h;
}

// The group count in the file is read only to step over it; the loop runs on the groups argument.
// For "10 3 2 4" followed by a line "6", the size 4 comes from the counts line and 6 from the
// next, and their sum matches rows = 10.
bool groupSizesMatch(const std::string& text, std::int32_t groups, std::int32_t rows) {
  FreeFormatText file(text);
  CountsLine c = readCountsLine(file);
  std::int32_t ignored = 0;
  if (!c.read || c.rest.readInt(ignored) != FreeFormatText::Status::Ok) return false;
  // The sizes run on from the counts line into the lines after it; no read ends before the
  // text does, so a group count far above what the file holds ends at its end.
  std::int64_t sum = 0;
  for (std::int64_t g = 0; g < groups; ++g) {
    double size = 0;
    // The counts line is tried first for every size, and only its end sends the read on to file.
    // Something unreadable on that line therefore fails the check instead of being passed over.
    FreeFormatText::Status status = c.rest.readReal(size);
    if (status == FreeFormatText::Status::End) status = file.readReal(size);  // the counts line is used up
    if (status != FreeFormatText::Status::Ok) return false;
    // Each size is rounded before it is added, so fractions cannot build up across the groups; a
    // size without a rounded count fails the check.
    const std::optional<std::int64_t> rounded = roundedCount(size);
    if (!rounded) return false;
    sum += *rounded;
  }
  return sum == rows;
}

// Checks the object count before any group number, so a partition made for other data is reported
// as such and not as a missing value.
Partition readPartition(const std::string& text, std::int32_t rows) {
  FreeFormatText file(text);
  const std::optional<std::string> first = file.readLine();
  std::int32_t count = 0;
  if (!first || FreeFormatText(*first).readInt(count) != FreeFormatText::Status::Ok) {
    throw InputFileError("Error in input file!");
  }
  if (count != rows) throw InputFileError(kPartitionCountDiffers);
  Partition p;
  p.groupOf.reserve(static_cast<std::size_t>(rows > 0 ? rows : 0));
  std::vector<std::int32_t> members;
  for (std::int32_t k = 1; k <= rows; ++k) {
    double value = 0;
    if (file.readReal(value) != FreeFormatText::Status::Ok) {
      throw InputFileError("Error in input file! Value " + std::to_string(k));
    }
    // A group number is a whole number from 1 up; no group is larger than the number of objects
    // that must fill every group below it.
    if (value < 1 || value != std::floor(value) || value > rows) {
      throw InputFileError("The group number of object " + std::to_string(k) +
                           " is not a whole number from 1 to the number of objects.");
    }
    // The test above makes this cast exact: the value is whole and lies between 1 and rows, which
    // is itself 32 bits. A NaN does not get here, as it never equals its own floor.
    const auto g = static_cast<std::int32_t>(value);
    p.groupOf.push_back(g);
    if (g > p.groups) p.groups = g;
    // Grows only as far as the largest group met, so members ends with p.groups entries, and
    // groups that were skipped hold 0.
    if (members.size() < static_cast<std::size_t>(g)) members.resize(static_cast<std::size_t>(g), 0);
    ++members[static_cast<std::size_t>(g - 1)];
  }
  // Gaps can only be found after the last object, since a later one may still fill a lower group.
  // The numbers 1, 3, 3 leave members as 1, 0, 2, and group 2 is refused.
  for (std::int32_t g = 1; g <= p.groups; ++g) {
    if (members[static_cast<std::size_t>(g - 1)] == 0) {
      throw InputFileError("Group " + std::to_string(g) + " of the partition has no member.");
    }
  }
  return p;
}

// Needs one entry in groupOf per data row, each from 1 to partition.groups, as readPartition
// delivers when its rows argument is the data's row count. Both are used as indexes without a
// further check.
std::string groupedDataFile(const std::string& title, const DataMatrix& data, const Partition& partition) {
  std::string text = textLine(title);
  text += ParameterRecord().i(data.rows(), 10).i(data.columns(), 10).i(partition.groups, 10).line();
  std::vector<std::int64_t> sizes(static_cast<std::size_t>(partition.groups), 0);
  for (std::int32_t g : partition.groupOf) ++sizes[static_cast<std::size_t>(g - 1)];
  for (std::int64_t size : sizes) text += textLine(std::to_string(size));
  // One pass over the objects per group puts the values in the order of the sizes written above
  // and keeps the data order within a group. With groupOf 2, 1, 2 the sizes are 1 and 2, and the
  // objects follow as 2, 1, 3.
  for (std::int32_t g = 1; g <= partition.groups; ++g) {
    for (std::int32_t i = 1; i <= data.rows(); ++i) {
      if (partition.groupOf[static_cast<std::size_t>(i - 1)] != g) continue;
      for (std::int32_t j = 1; j <= data.columns(); ++j) text += textLine(fieldF(data.at(i, j), 14, 4));
    }
  }
  return text;
}

}  // namespace kv::frontend
