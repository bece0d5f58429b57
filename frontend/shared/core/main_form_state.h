// The values each front-end's main form keeps for all its commands.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "coefficient_codes.h"
#include "graphics_settings.h"
#include "input_data.h"
#include "mixed_data_parameters.h"
#include "plot_request.h"
#include "work_files.h"
#include "written_work_files.h"

namespace kv::frontend {

enum class InputKind { None, RawData, SemiMatrix };

// Start values are those of a freshly started front-end with no input open.
struct MainFormState {
  std::string programDirectory;  // with a trailing separator
  std::string title;
  std::int32_t rowCount = 0;
  std::int32_t columnCount = 0;  // for a semimatrix: the number of objects
  DataMatrix data;
  SemiMatrix semimatrix;
  std::string dataFilePath;
  std::string matrixFilePath;
  std::string columnLabelFile;
  std::string rowLabelFile;
  std::int32_t methodCode = 0;
  std::int32_t coefficientCode = kFrontEndDefaultCoefficient;
  std::int32_t standardizationCode = 0;
  double standardizationConstant = 2.0;
  std::string standardizationConstantText = "2";  // as typed in the prompt, shown in the status bar
  double parameterValue = 0.0;
  bool objectsAsColumns = true;
  MixedDataParameters mixed;
  std::int32_t variableScoreOption = 0;
  std::int32_t objectScoreOption = 0;
  std::string lastParameterFile;  // full path; deleted whenever the input or the method changes
  // The work files written by the front-end or its runs: only these are deleted as work files.
  WrittenWorkFiles writtenWorkFiles;
  std::int32_t objectLabelling = 1;
  std::int32_t variableLabelling = 1;
  bool axesNotProportional = false;
  // Plot kinds of the last launch (set by the launches and the plot commands, cleared when the
  // input closes): the triplot enables the right-set column of the symbol dialog.
  bool jointPlot = false;
  bool triplot = false;
  bool twoSets = false;  // the variables after the left-set count form a second set
  // What the last analysis launch passed to its engine, for the result commands.
  std::string objectScoreFile = "objscores";
  std::string variableScoreFile = "varscores";
  std::string objectLabelFile = kNoFile;
  std::string variableLabelFile = kNoFile;
  std::int32_t leftCount = 0;  // variables of the left set of a two-set analysis
  std::int32_t rightCount = 0;
  std::int32_t plotAxisX = 1;  // the axes a scattergram plots
  std::int32_t plotAxisY = 2;
  // The Shepard diagram offers its regression line after a non-metric scaling launch.
  bool regressionLineOffered = false;
  bool regressionLine = false;
  // The Shepard diagram's fitted values hidden: set and cleared only by its toggle button, so it
  // holds for every later diagram until the program ends.
  bool fittedValuesHidden = false;
  bool circlesShown = true;
  bool confidenceCircles = true;
  std::int32_t utilityStandardization = 1;
  std::int32_t numberOfDataSets = 1;
  GraphicsSettings graphics;
  PlotRequest plot;  // what the plot commands ask the plot windows to draw
  // Seeded from the clock when the main form is created; the launches draw their random reals
  // from it.
  std::mt19937 randomGenerator;

  InputKind input() const {
    if (!dataFilePath.empty()) return InputKind::RawData;
    if (!matrixFilePath.empty()) return InputKind::SemiMatrix;
    return InputKind::None;
  }
  std::string inProgramDirectory(const std::string& fileName) const { return programDirectory + fileName; }
};

}  // namespace kv::frontend
