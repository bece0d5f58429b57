// The tree renderer without widgets: readers of the dendrogram, additive, spanning and unrooted
// tree files, the layouts that fill the drawing tables and extent points, and the menu states.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "user_dialogs.h"

namespace kv::frontend {

inline constexpr const char* kTreeInputError = "Error in input file!";
inline constexpr const char* kNoDendrogram = "No dendrogram drawn ";
inline constexpr std::int32_t kLabelLength = 8;

// One fusion of a dendrogram file: the labels of the two clusters, their sizes in the same order
// and the level.
struct Fusion {
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::int32_t firstSize = 0;
  std::int32_t secondSize = 0;
  double level = 0;
};

// A dendrogram or rooted additive tree as read.
struct DendrogramTree {
  std::string title;
  std::int32_t n = 0;
  std::vector<Fusion> fusions;     // n - 1, in file order
  std::vector<double> leafHeights;  // n for a rooted additive tree (object order), else empty
};

// A spanning or unrooted tree as read: nodes 1..n are the objects, n+1..N inner nodes.
struct TreeNode {
  double gridX = 0, gridY = 0;    // the topology layout
  double planeX = 0, planeY = 0;  // the layout with actual branch lengths
};
struct EdgeTree {
  std::string title;
  std::int32_t nodes = 0;    // N
  std::int32_t objects = 0;  // n (N for a spanning tree)
  bool unrooted = false;
  std::vector<std::pair<std::int32_t, std::int32_t>> edges;  // N - 1 node numbers, in file order
  std::vector<TreeNode> nodeTable;                            // N, node k at index k - 1
};

// A reader's result: the tree, or the message to show.
template <class Tree>
struct TreeRead {
  std::optional<Tree> tree;
  std::string error;
};

// Title line, n (rest of its line ignored), n - 1 fusions of four integers and a real in free
// format, and for a rooted additive tree n leaf heights. Besides what does not parse, a file is
// refused with "Error in input file!" when n < 2 or more than the text can hold, a label lies
// outside 1..n, a size is below 1, or the fusions do not lay out as a hierarchy (every leaf
// position taken once); "No dendrogram drawn " when the first and last levels are equal.
TreeRead<DendrogramTree> readDendrogramFile(const std::string& text, bool additive);

// Title line, N (and n for an unrooted tree), N - 1 edges of two node numbers and N rows of four
// reals, all in free format. "Error in input file!" for what does not parse, N < 2 or more than
// the text can hold, n outside 1..N, or a node number outside 1..N.
TreeRead<EdgeTree> readTreeEdgeFile(const std::string& text, bool unrooted);

// The labels of a label file: its first line skipped, then the first 8 characters of each of the
// next count lines; lines the file does not have give empty labels.
std::vector<std::string> readTreeLabels(const std::string& text, std::int32_t count);

// The level scale factor F for the largest level: levels carry at most the precision 1/F.
double levelScaleFactor(double maxLevel);
// A level to the precision 1/F, rounded half to even; the rounding stays in floating point so that
// no level overflows an integer.
double scaledLevel(double level, double factor);

// Two points that the chart's automatic axes must include.
struct ExtentPoints {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The drawing tables of a dendrogram, leaf positions 1..n at indices 0..n-1.
struct LeafEntry {
  double x = 0;
  double height = 0;
};
struct Bracket {
  double firstX = 0, firstHeight = 0, level = 0, secondX = 0, secondHeight = 0;
  bool drawn = true;  // false for the top fusion of a global optimization (its row stays zero)
};
struct DendrogramPicture {
  std::int32_t n = 0;
  std::vector<LeafEntry> leaves;
  std::vector<std::string> leafTexts;
  std::vector<std::int32_t> leafObjects;  // the object at each position
  std::vector<Bracket> brackets;          // per fusion, in file order
  double maxLevel = 0;
  double scale = 1;  // F
  ExtentPoints extent;
};

// 0 "Smallest id. # left", 1 "Large groups left", 2 "Large groups right".
// Labels (index object - 1) give the leaf texts when given, else the object numbers. nullopt when
// the fusions do not give every leaf one position.
std::optional<DendrogramPicture> layoutDendrogram(const DendrogramTree& tree, std::int32_t shape,
                                                  bool globalOptimization, const std::vector<std::string>* labels);

// The drawing tables of a spanning or unrooted tree in the chosen coordinates.
struct EdgeRow {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct LabelledNode {
  std::int32_t node = 0;
  double x = 0, y = 0;
  std::string text;
};
struct TreePicture {
  std::vector<EdgeRow> edges;             // per edge, in file order
  std::vector<LabelledNode> labelled;     // in order of first mention on the edge list
  ExtentPoints extent;
};
TreePicture layoutTree(const EdgeTree& tree, bool topologyShown, const std::vector<std::string>* labels);

// Label directions of the settings.
inline constexpr std::int32_t kLabelsVertical = 0;
inline constexpr std::int32_t kLabelsHorizontal = 1;
inline constexpr std::int32_t kLabelsNotUsed = 2;

// What the chart window's graphics menu shows after a layout.
struct TreeChartMenus {
  bool unrootedShapeEnabled = false;  // "Unrooted tree shape"
  bool symbolEnabled = false;         // "Symbol definitions"
  bool dendrogramShapeEnabled = true;  // "Dendrogram shape"
  bool axisCaptionFontEnabled = true;
  bool axisColourEnabled = true;
  bool verticalEnabled = true;
  std::int32_t labelDirection = kLabelsHorizontal;  // the checked item of "Labeling objects"
  std::int32_t dendrogramShape = 0;                 // the checked item of "Dendrogram shape"
  bool topologyShown = true;                        // "Topology shown", else "Actual branch lengths"
};

// The settings a layout follows.
struct TreeSettings {
  std::int32_t dendrogramShape = 0;
  std::int32_t labelDirection = kLabelsHorizontal;
  bool topologyShown = true;
};

// Where a tree comes from: the main form's tree file and label file names and flags.
struct TreeSource {
  std::string programDirectory;  // with its trailing separator
  std::string treeFile;          // a bare name is taken in the program directory
  std::string labelFile;         // empty: no labels
  bool additive = false;         // a rooted additive tree (dendrogram layout with leaf heights)
  bool unrooted = false;         // an unrooted tree, else a spanning tree
  bool globalOptimization = false;
};

// How a tree file is read and drawn: a dendrogram or rooted additive tree by its fusions, a
// spanning or unrooted tree by its edges. The values are the renderer's picture kinds.
enum class TreeType : std::int32_t { Dendrogram = 1, EdgeTree = 2 };

// The hidden renderer (TGraphForm3): keeps the last tree read and lays it out again on demand.
class TreeRenderer {
 public:
  explicit TreeRenderer(UserDialogs& dialogs) : dialogs_(dialogs) {}

  // Read and lay out; false (with the message shown, and the last picture kept) when nothing can
  // be drawn.
  bool ShowTree(TreeType type, const TreeSource& source, const TreeSettings& settings);
  // Lays the tree in memory out again with the settings.
  void Resizetofit1Click(const TreeSettings& settings);

  // 1 dendrogram or rooted additive tree, 2 spanning or unrooted tree; 0 before the first tree.
  std::int32_t pictureKind() const { return kind_; }
  std::int32_t readStatus() const { return readStatus_; }
  bool labelsWanted() const { return labelsWanted_; }
  const DendrogramTree& dendrogramTree() const { return dendrogram_; }
  const EdgeTree& edgeTree() const { return edgeTree_; }
  const DendrogramPicture& dendrogram() const { return dendrogramPicture_; }
  const TreePicture& tree() const { return treePicture_; }
  const TreeChartMenus& menus() const { return menus_; }

  // The title line of a tree file that was read (the main form takes it when no input is open).
  std::function<void(const std::string&)> titleRead;

 private:
  std::optional<std::string> readText(const TreeSource& source, const std::string& path);
  bool fail(const std::string& message);
  // The tree read, its labels read for its objects, then kept and laid out.
  template <class Tree>
  bool take(TreeRead<Tree> read, const TreeSource& source, const TreeSettings& settings);
  void keep(DendrogramTree tree, const TreeSource& source);
  void keep(EdgeTree tree, const TreeSource& source);
  void layOut(const TreeSettings& settings);

  UserDialogs& dialogs_;
  std::int32_t kind_ = 0;
  std::int32_t readStatus_ = 0;
  bool globalOptimization_ = false;
  bool labelsWanted_ = false;
  std::vector<std::string> labels_;
  DendrogramTree dendrogram_;
  EdgeTree edgeTree_;
  DendrogramPicture dendrogramPicture_;
  TreePicture treePicture_;
  TreeChartMenus menus_;
};

}  // namespace kv::frontend
