// Velku's analysis launch as plain data: the launch values, the parameter file of each of its
// seven engines, the grouped data file of canonical variates analysis, and the readers of the
// data and partition files the launch consults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input_data.h"
#include "launch_input.h"
#include "main_form_state.h"
#include "mixed_data_parameters.h"
#include "ordination_methods.h"

namespace kv::frontend {

// Everything one launch writes, set afresh by every launch. Flags are the numbers the engines
// read: 2 for a saved score or matrix file and for object labels, 1 for variable labels.
// The data file (raw data, semimatrix or grouped data file, as the engine opens it) and the
// coefficient are the launch input's; the writers convert the front-end's code per engine.
struct OrdinationLaunch : LaunchInput {
  OrdinationMethod method = OrdinationMethod::PrincipalCoordinates;
  std::string title;
  std::int32_t transposition = 0;  // 1 when the objects are the rows of the data file
  std::int32_t objectScoreFlag = 0;
  std::int32_t matrixFlag = 0;
  std::string objectScoreFile = "objscores";
  std::string variableScoreFile = "varscores";
  std::string matrixFile = kNoFile;
  std::int32_t objectLabelFlag = 0;
  std::string objectLabelFile = kNoFile;
  std::int32_t variableLabelFlag = 0;
  std::string variableLabelFile = kNoFile;
  std::string columnLabelFile;  // as attached (empty for none): the redundancy program reads these
  std::string rowLabelFile;
  std::int32_t printout = 0;  // "Detailed output list"
  std::int32_t axes = 2;      // axes kept; QORVEL's starting dimensions
  std::int32_t variableScoreOption = 0;
  std::int32_t objectScoreOption = 0;
  std::int32_t initialConfiguration = 0;  // QORVEL: 1 starts from initialConfigurationFile
  std::string initialConfigurationFile = kNoFile;
  double randomReal = 0;  // QORVEL derives its seed from it; in [0, 1)
  std::int32_t leftCount = 0;
  std::int32_t rightCount = 0;
  std::int32_t scoreOption = 0;  // YUBE: the item of "Score options"
  std::int32_t groups = 0;       // BISTELO
};

// A launch whose questions are all answered: the values, the grouped data file to write, and
// what the main form shows once the files are written.
struct OrdinationLaunchPlan {
  OrdinationLaunch values;
  std::optional<std::string> groupedData;  // the text of "BISTELO.TM$" when the groups came from a partition
  std::optional<std::string> axesText;     // the new text of "No. of axes:"
  std::optional<std::string> title;        // the title as read again from the data file
};

// "WENDULOT" ... "BISTELO", and "QUM", the outside redundancy-analysis program.
std::string ordinationEngine(OrdinationMethod method);
// The parameter file's name in the program directory: the engine's name and ".kv$".
std::string ordinationParameterFileName(OrdinationMethod method);

// The parameter file of the launch's engine, CR LF after every record.
std::string ordinationParameterFile(const OrdinationLaunch& launch);

// Every name the parameter file carries, in its order.
std::vector<std::string> ordinationParameterNames(const OrdinationLaunch& launch);

// The save-files boxes that the method offers: "Variable coordinates" for the methods with
// variable scores, "Dissimilarity matrix" for the methods that can save one, with raw data open.
struct SaveFileBoxes {
  bool variableCoordinates = false;
  bool dissimilarityMatrix = false;
};
SaveFileBoxes velkuSaveFileBoxes(OrdinationMethod method, InputKind input);

// The head of a raw data file as the two-set launches read it again. The left and right counts
// are taken from the counts line only (a data line of whole numbers must never pass for them),
// and only when both are at least 1 and add up to the column count.
struct TwoSetHeader {
  bool countsRead = false;  // the title, the row count and the column count were read
  std::string title;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::optional<std::int32_t> left;  // the right count is the column count minus it
};
TwoSetHeader readTwoSetHeader(const std::string& text);

// The head of a raw data file as canonical variates analysis reads it again: the number of
// groups is the third integer of the counts line.
struct GroupedHeader {
  bool countsRead = false;
  std::string title;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::optional<std::int32_t> groups;
};
GroupedHeader readGroupedHeader(const std::string& text);
// True when groups sizes follow the group count (on the counts line and the lines after it),
// every one a number, and their sum, each rounded to the nearest integer, equals rows: the
// data file then carries its groups itself.
bool groupSizesMatch(const std::string& text, std::int32_t groups, std::int32_t rows);

// The groups of the objects from a partition file: the object count first (the rest of its line
// skipped), then one group number per object. InputFileError with the message to show: the
// count differs from rows ("Diff. no of objects specified in files"), a number is missing or is
// not a whole number of at least 1, or a group up to the largest has no member.
struct Partition {
  std::vector<std::int32_t> groupOf;  // per object, 1-based group numbers
  std::int32_t groups = 0;
};
inline constexpr const char* kPartitionCountDiffers = "Diff. no of objects specified in files";
Partition readPartition(const std::string& text, std::int32_t rows);

// The grouped data file "BISTELO.TM$": the title, the counts right-aligned in 10 characters, the
// group sizes one a line, then for each group in turn the values of its objects in data order,
// one a line in F(14.4). The rows of data are the objects.
std::string groupedDataFile(const std::string& title, const DataMatrix& data, const Partition& partition);

}  // namespace kv::frontend
