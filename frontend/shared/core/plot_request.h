// The plot request the main form keeps for the plot windows: which plot, from which files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv::frontend {

// Set by the plot commands before they ask for a plot; the plot windows read it. The score and
// label files of the last launch, the plotted axis numbers, the joint-plot, triplot and two-set
// flags and the left and right set counts live beside it in the main form state.
struct PlotRequest {
  bool objectPlot = false;            // the plotted score file holds objects
  bool variablePlot = false;          // the plotted score file holds variables
  bool biplot = false;                // objects and variables from two files
  bool twoSetFile = false;            // the plotted file's count line carries left and right counts
  bool canonicalCorrelation = false;  // axes 1 to 4 are "L. CV 1" ... "R. CV 2"
  bool canonicalVariates = false;     // the object file carries group count, sizes and radii
  bool polygonOverlay = false;        // convex polygons of a partition over the objects
  bool treeOverlay = false;           // edges of a spanning tree over the objects

  std::string plottedScoreFile;  // read by a scattergram of one file
  std::string plottedLabelFile;  // empty or "nothing": no labels
  std::string partitionOverlayFile;
  std::string treeOverlayFile;

  // The plotted axis numbers as typed in "New axes"; the numbers are the main form's.
  std::string axisXText = "1";
  std::string axisYText = "2";

  // Written by the readers from a canonical-variates count line.
  std::int32_t groupCount = 0;
  std::vector<std::int32_t> groupSizes;  // group 1 at index 0
};

}  // namespace kv::frontend
