// Small drawn icons for the main window's tool bar.
#pragma once

#include <QIcon>

namespace kv::frontend {

enum class ToolIcon {
  OpenData, OpenMatrix, CloseInput, Scatter, Biplot, TwoSets, JointPlot, Triplot, CanonicalObjects,
  GroupScatter, GroupBiplot, Polygons, SpanningTree, RotatingPlot, Dendrogram, EditText, Help, Exit,
};

QIcon toolIcon(ToolIcon kind);

}  // namespace kv::frontend
