// What distinguishes one front-end from another in the shared skeleton.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "settings_codec.h"

namespace kv::frontend {

struct FrontEndProfile {
  std::string applicationTitle;  // "KAL-VOR Velku"
  std::string mainCaption;       // main window caption
  std::string productLine;       // the about box's product line
  std::string settingsFileName;  // in the program directory
  std::string helpPage;          // the page Help opens, in the program directory's help folder
  SettingsLayout settingsLayout;
  // Work files deleted at exit with "Delete temporary files" ticked, besides the last
  // parameter file.
  std::vector<std::string> temporaryFiles;
  bool detailedOutputOption = true;  // "Detailed output list" in "General Options"
  // Whether the last parameter file (the last run's report) is deleted on a change of input,
  // method or choice only while "Delete temporary files" is ticked; otherwise always.
  bool lastParameterFileTemporary = false;
  // Widths of status panels 0 and 1 while a dissimilarity matrix is open: wide enough to push
  // the standardization panel out of sight.
  std::array<int, 2> matrixStatusPanelWidths{430, 1240};
  // Widths of the status panels that ResetCoefficientMenus sets for a coefficient that takes no
  // standardization (an empty width leaves that panel as it is).
  std::array<std::optional<int>, 3> coefficientOnlyPanelWidths{430, 2240, 0};
  // "Con&vert full dist. matrix": the filters of its open and save dialogs.
  std::string fullMatrixOpenFilter =
      "KAL-VOR data files (*.dat,*.dta)|*.DAT;*.DTA|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
  std::string semimatrixSaveFilter =
      "KAL-VOR dis. mtx files (*.dis)|*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
  // The caption of the Utilities item that cuts a dendrogram (PardendClick).
  std::string partitionFromDendrogramCaption = "Partition &from a dendrogram";
  // What a result command says when the last run left no success marker.
  std::string abortedRunMessage = "Sorry. Program was aborted or no output.";
};

}  // namespace kv::frontend
