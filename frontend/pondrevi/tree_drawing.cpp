// The tree renderer without widgets: readers of the dendrogram, additive, spanning and unrooted
// tree files, the layouts that fill the drawing tables and extent points, and the menu states.
#include "tree_drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "free_format_text.h"
#include "plot_canvas.h"

namespace kv::frontend {

namespace {

using Status = FreeFormatText::Status;

// The objects a label file names for a tree.
std::int32_t objectCount(const DendrogramTree& tree) { return tree.n; }
// An unrooted tree has more nodes than objects. Just the first tree.objects node numbers are given
// lines from the label file.
std::int32_t objectCount(const EdgeTree& tree) { return tree.objects; }

// Whether the rest of the text can hold `tokens` numbers: each takes a character and a separator
// (the last one none). Counts from a file are checked with this before they size a table.
bool textHolds(const FreeFormatText& in, std::int64_t tokens) {
  // Three numbers need at least five characters, as in "1 2 3", hence tokens * 2 - 1. The sum is
  // done in 64 bits, so a huge count from a file cannot wrap round and pass. This is a lower
  // bound: it limits the size of the tables, while the reads that follow still have to succeed.
  return tokens <= 0 || tokens * 2 - 1 <= static_cast<std::int64_t>(in.remaining());
}

// The first `count` characters of a UTF-8 text, or of its bytes when it is not UTF-8 (an older
// label file in Windows-1252): a label is never cut inside a character.
std::string firstCharacters(const std::string& line, std::size_t count) {
  // pos counts bytes and taken counts characters. The two bytes C3 A9 move pos by 2 and taken by
  // 1.
  std::size_t pos = 0, taken = 0;
  while (pos < line.size() && taken < count) {
    const auto c = static_cast<unsigned char>(line[pos]);
    // The lead byte gives the length of the sequence, and 0 marks a byte that cannot start one. On
    // 0, on a sequence running past the end, or on a wrong continuation byte, the whole line is
    // treated as single-byte text and cut at count bytes, including the part already stepped over.
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || pos + length > line.size()) return line.substr(0, count);
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(line[pos + k]) & 0xC0) != 0x80) return line.substr(0, count);
    }
    pos += length;
    ++taken;
  }
  return line.substr(0, pos);
}

// The branch order of a shape: the fusions with their members exchanged where the shape says.
std::vector<Fusion> ordered(const std::vector<Fusion>& fusions, std::int32_t shape) {
  // Sizes are exchanged together with the labels, because leafStarts places the second block
  // firstSize positions after the first. Shape 0 puts the smaller label first, shape 1 the larger
  // group and shape 2 the smaller one. With sizes 2 and 5, shape 1 exchanges and shape 2 does not;
  // equal sizes are exchanged under both. With another shape value the file's order stays.
  std::vector<Fusion> out = fusions;
  for (Fusion& f : out) {
    bool exchange = false;
    if (shape == 0) exchange = f.second < f.first;
    if (shape == 1) exchange = f.secondSize >= f.firstSize;
    if (shape == 2) exchange = f.firstSize >= f.secondSize;
    if (exchange) {
      std::swap(f.first, f.second);
      std::swap(f.firstSize, f.secondSize);
    }
  }
  return out;
}

// The start position of each label's block of leaves (index label - 1), worked out from the last
// fusion down. nullopt unless the single objects end on distinct positions 1..n.
std::optional<std::vector<std::int64_t>> leafStarts(const std::vector<Fusion>& fusions, std::int32_t n) {
  // Zero means "not placed yet", which works because positions count from 1. The labels index this
  // table unchecked, so they must lie in 1..n, and fusions must not be empty.
  std::vector<std::int64_t> start(static_cast<std::size_t>(n), 0);
  const auto at = [&](std::int32_t label) -> std::int64_t& { return start[static_cast<std::size_t>(label - 1)]; };
  const Fusion& top = fusions.back();
  at(top.first) = 1;
  at(top.second) = 1 + std::int64_t{top.firstSize};
  for (std::size_t k = fusions.size() - 1; k-- > 0;) {
    const Fusion& f = fusions[k];
    // Either member's label may stand for the merged cluster in later fusions, so whichever is
    // already placed gives the start of the block. For fusions (1,2) and then (1,3) with sizes 1,1
    // and 2,1, the top sets label 1 to 1 and label 3 to 3; going down, label 2 gets 1 + 1 = 2.
    if (at(f.second) != 0) {
      const std::int64_t p = at(f.second);
      at(f.first) = p;
      at(f.second) = p + f.firstSize;
    } else {
      // The first cluster must be the survivor of a later fusion, placed already.
      if (at(f.first) == 0) return std::nullopt;
      at(f.second) = at(f.first) + f.firstSize;
    }
  }
  // Sizes come from the file and may contradict the fusions. There are n starts, so if each lies
  // in 1..n and none repeats, every position is filled exactly once and can serve as a table index
  // later.
  std::vector<bool> taken(static_cast<std::size_t>(n) + 1, false);
  for (std::int64_t p : start) {
    if (p < 1 || p > n || taken[static_cast<std::size_t>(p)]) return std::nullopt;
    taken[static_cast<std::size_t>(p)] = true;
  }
  return start;
}

}  // namespace

// The tests run upwards and the last one that holds wins, so their order matters: m = 50 passes
// 100000 and 10000 on the way to 1000. Bounds are exclusive, so m = 1 still gives 10000.
double levelScaleFactor(double m) {
  double f = 1000000;
  if (m > 0.001) f = 100000;
  if (m > 0.01) f = 10000;
  if (m > 1) f = 1000;
  if (m > 100) f = 100;
  if (m > 420) f = 10;
  if (m > 1000) f = 1;
  if (m > 100000000) f = 0.000001;
  return f;
}

// Rounds to the step 1 / factor: 12.34567 with factor 1000 becomes 12346 / 1000 = 12.346. If the
// product overflows, the level is returned unrounded.
double scaledLevel(double level, double factor) {
  const double scaled = std::nearbyint(level * factor) / factor;
  return std::isfinite(scaled) ? scaled : level;
}

// Expects a title line, a line starting with the object count, then n - 1 fusions of five numbers
// each, and for an additive tree n leaf heights. A tree is returned only after all checks pass;
// otherwise just the error is set.
TreeRead<DendrogramTree> readDendrogramFile(const std::string& text, bool additive) {
  TreeRead<DendrogramTree> out;
  const auto bad = [&out] {
    out.error = kTreeInputError;
    return out;
  };
  FreeFormatText in(text);
  DendrogramTree t;
  const std::optional<std::string> title = in.readLine();
  if (!title) return bad();
  t.title = *title;
  if (in.readInt(t.n) != Status::Ok) return bad();
  in.skipLine();
  if (t.n < 2) return bad();
  // With n = 4 this is 15 numbers, or 19 for an additive tree, which need at least 37 characters.
  // The check must come before the resize below, so that a wrong count cannot ask for a huge
  // table.
  const std::int64_t values = std::int64_t{t.n - 1} * 5 + (additive ? t.n : 0);
  if (!textHolds(in, values)) return bad();
  t.fusions.resize(static_cast<std::size_t>(t.n - 1));
  for (Fusion& f : t.fusions) {
    if (in.readInt(f.first) != Status::Ok || in.readInt(f.second) != Status::Ok || in.readInt(f.firstSize) != Status::Ok ||
        in.readInt(f.secondSize) != Status::Ok || in.readReal(f.level) != Status::Ok) {
      return bad();
    }
    // Labels are used as table indexes from here on without another check, so the range is
    // enforced at this point.
    if (f.first < 1 || f.first > t.n || f.second < 1 || f.second > t.n || f.firstSize < 1 || f.secondSize < 1) {
      return bad();
    }
  }
  // Compares the levels of the first and last fusion. It stands before the leaf heights are read,
  // so such a tree gets its own message even if the heights are unreadable.
  if (t.fusions.front().level == t.fusions.back().level) {
    out.error = kNoDendrogram;
    return out;
  }
  if (additive) {
    t.leafHeights.resize(static_cast<std::size_t>(t.n));
    for (double& h : t.leafHeights) {
      if (in.readReal(h) != Status::Ok) return bad();
    }
  }
  // Every branch order must give every object one leaf position, or the picture would overlap.
  for (std::int32_t shape = 0; shape < 3; ++shape) {
    // layoutDendrogram repeats this calculation for the chosen shape, so a tree accepted here can
    // be laid out under shapes 0, 1 and 2 without reading the file again.
    if (!leafStarts(ordered(t.fusions, shape), t.n)) return bad();
  }
  out.tree = std::move(t);
  return out;
}

// Reads nodes - 1 edges and then four coordinates per node, the grid pair before the plane pair.
// Whether the edges connect all nodes is not checked.
TreeRead<EdgeTree> readTreeEdgeFile(const std::string& text, bool unrooted) {
  TreeRead<EdgeTree> out;
  const auto bad = [&out] {
    out.error = kTreeInputError;
    return out;
  };
  FreeFormatText in(text);
  EdgeTree t;
  t.unrooted = unrooted;
  const std::optional<std::string> title = in.readLine();
  if (!title) return bad();
  t.title = *title;
  if (in.readInt(t.nodes) != Status::Ok) return bad();
  // Without a second count in the file, every node is an object.
  t.objects = t.nodes;
  if (unrooted && in.readInt(t.objects) != Status::Ok) return bad();
  in.skipLine();
  if (t.nodes < 2 || t.objects < 1 || t.objects > t.nodes) return bad();
  // Three nodes need 2 * 2 + 3 * 4 = 16 numbers, so at least 31 characters must be left.
  if (!textHolds(in, std::int64_t{t.nodes - 1} * 2 + std::int64_t{t.nodes} * 4)) return bad();
  t.edges.resize(static_cast<std::size_t>(t.nodes - 1));
  for (auto& [a, b] : t.edges) {
    if (in.readInt(a) != Status::Ok || in.readInt(b) != Status::Ok) return bad();
    if (a < 1 || a > t.nodes || b < 1 || b > t.nodes) return bad();
  }
  t.nodeTable.resize(static_cast<std::size_t>(t.nodes));
  for (TreeNode& node : t.nodeTable) {
    if (in.readReal(node.gridX) != Status::Ok || in.readReal(node.gridY) != Status::Ok ||
        in.readReal(node.planeX) != Status::Ok || in.readReal(node.planeY) != Status::Ok) {
      return bad();
    }
  }
  out.tree = std::move(t);
  return out;
}

// The first line of the label file is skipped, and line k after it belongs to object k. If the
// file ends early the remaining labels stay empty; surplus lines are ignored. A negative count
// gives an empty list.
std::vector<std::string> readTreeLabels(const std::string& text, std::int32_t count) {
  std::vector<std::string> labels(static_cast<std::size_t>(std::max(count, 0)));
  FreeFormatText in(text);
  in.skipLine();
  for (std::string& label : labels) {
    const std::optional<std::string> line = in.readLine();
    if (!line) break;
    // The cut comes before the trimming, so blanks exposed by the cut are removed too. The
    // unsigned cast there keeps bytes from 0x80 up, which would otherwise compare as negative
    // where char is signed and be stripped.
    label = firstCharacters(*line, kLabelLength);
    while (!label.empty() && static_cast<unsigned char>(label.back()) <= ' ') label.pop_back();
  }
  return labels;
}

std::optional<DendrogramPicture> layoutDendrogram(const DendrogramTree& tree, std::int32_t shape,
                                                  bool globalOptimization, const std::vector<std::string>* labels) {
  const std::int32_t n = tree.n;
  if (n < 2 || tree.fusions.size() != static_cast<std::size_t>(n - 1)) return std::nullopt;
  const std::vector<Fusion> fusions = ordered(tree.fusions, shape);
  const std::optional<std::vector<std::int64_t>> start = leafStarts(fusions, n);
  if (!start) return std::nullopt;

  DendrogramPicture pic;
  pic.n = n;
  for (const Fusion& f : fusions) pic.maxLevel = std::max(pic.maxLevel, f.level);
  pic.scale = levelScaleFactor(pic.maxLevel);
  const auto leafHeight = [&](std::int32_t object) {
    return tree.leafHeights.empty() ? 0.0 : tree.leafHeights[static_cast<std::size_t>(object - 1)];
  };

  pic.leaves.resize(static_cast<std::size_t>(n));
  pic.leafTexts.resize(static_cast<std::size_t>(n));
  pic.leafObjects.resize(static_cast<std::size_t>(n));
  std::vector<double> x(static_cast<std::size_t>(n)), height(static_cast<std::size_t>(n));
  for (std::int32_t object = 1; object <= n; ++object) {
    const auto i = static_cast<std::size_t>(object - 1);
    const std::int64_t position = (*start)[i];
    const auto k = static_cast<std::size_t>(position - 1);
    // x and height are indexed by object, but the picture's leaf tables by position. If object 3
    // stands on position 1, x[2] is 1 and its leaf goes to leaves[0].
    x[i] = static_cast<double>(position);
    height[i] = leafHeight(object);
    pic.leaves[k] = {x[i], height[i]};
    pic.leafObjects[k] = object;
    if (labels) {
      // An object without a label gets an empty text; numbers appear only when no label list is
      // passed at all.
      pic.leafTexts[k] = i < labels->size() ? (*labels)[i] : std::string();
    } else {
      pic.leafTexts[k] = std::to_string(object);
    }
  }

  pic.brackets.resize(fusions.size());
  for (std::size_t k = 0; k < fusions.size(); ++k) {
    const auto a = static_cast<std::size_t>(fusions[k].first - 1);
    const auto b = static_cast<std::size_t>(fusions[k].second - 1);
    const double level = scaledLevel(fusions[k].level, pic.scale);
    if (globalOptimization && k + 1 == fusions.size()) {
      // The last fusion keeps an invisible entry, so bracket k still belongs to fusion k.
      pic.brackets[k] = Bracket{0, 0, 0, 0, 0, false};
    } else {
      pic.brackets[k] = Bracket{x[a], height[a], level, x[b], height[b], true};
    }
    // Both labels take the middle of the bracket, since a later fusion may name the cluster by
    // either. Leaves at 1 and 2 join at 1.5, and joining that with a leaf at 3 gives 2.25. This
    // requires the fusions to run from the lowest upwards.
    x[a] = x[b] = (x[a] + x[b]) / 2;
    height[a] = height[b] = level;
  }
  pic.extent = {0, 0, n + 0.5, pic.maxLevel};
  return pic;
}

TreePicture layoutTree(const EdgeTree& tree, bool topologyShown, const std::vector<std::string>* labels) {
  TreePicture pic;
  const auto coords = [&](std::int32_t node) {
    const TreeNode& t = tree.nodeTable[static_cast<std::size_t>(node - 1)];
    return topologyShown ? std::pair{t.gridX, t.gridY} : std::pair{t.planeX, t.planeY};
  };
  bool first = true;
  for (std::int32_t node = 1; node <= tree.nodes; ++node) {
    const auto [x, y] = coords(node);
    if (first) {
      // Starting from the first node rather than from zero keeps the extent tight when all
      // coordinates are negative or far from the origin.
      pic.extent = {x, y, x, y};
      first = false;
    }
    pic.extent.minX = std::min(pic.extent.minX, x);
    pic.extent.minY = std::min(pic.extent.minY, y);
    pic.extent.maxX = std::max(pic.extent.maxX, x);
    pic.extent.maxY = std::max(pic.extent.maxY, y);
  }
  // Nodes are entered in the order the edges first mention them: edges (1,3) and (3,2) give 1, 3,
  // 2. Position in labelled therefore differs from the node number, which is stored with each
  // entry.
  std::vector<bool> entered(static_cast<std::size_t>(tree.nodes) + 1, false);
  const auto enter = [&](std::int32_t node) {
    // Inner nodes of an unrooted tree carry neither text nor symbol.
    if (tree.unrooted && node > tree.objects) return;
    if (entered[static_cast<std::size_t>(node)]) return;
    entered[static_cast<std::size_t>(node)] = true;
    const auto [x, y] = coords(node);
    std::string text = std::to_string(node);
    if (labels) {
      const auto i = static_cast<std::size_t>(node - 1);
      text = i < labels->size() ? (*labels)[i] : std::string();
    }
    pic.labelled.push_back({node, x, y, std::move(text)});
  };
  pic.edges.reserve(tree.edges.size());
  for (const auto& [a, b] : tree.edges) {
    const auto [x1, y1] = coords(a);
    const auto [x2, y2] = coords(b);
    pic.edges.push_back({x1, y1, x2, y2});
    enter(a);
    enter(b);
  }
  return pic;
}

std::optional<std::string> TreeRenderer::readText(const TreeSource& source, const std::string& path) {
  std::optional<std::string> text = readPlotFile(source.programDirectory, path);
  if (!text) fail(cannotOpenMessage(path));
  return text;
}

// Returns false so that a caller can report and leave in one statement.
bool TreeRenderer::fail(const std::string& message) {
  readStatus_ = 99;
  dialogs_.showMessage(message);
  return false;
}

bool TreeRenderer::ShowTree(TreeType type, const TreeSource& source, const TreeSettings& settings) {
  readStatus_ = 0;
  const std::optional<std::string> text = readText(source, source.treeFile);
  if (!text) return false;
  if (type == TreeType::Dendrogram) return take(readDendrogramFile(*text, source.additive), source, settings);
  return take(readTreeEdgeFile(*text, source.unrooted), source, settings);
}

template <class Tree>
bool TreeRenderer::take(TreeRead<Tree> read, const TreeSource& source, const TreeSettings& settings) {
  // Everything that can fail happens before keep, so after a failed read the previous tree, labels
  // and picture are still in place. The title is handed on before the label file is opened.
  if (!read.tree) return fail(read.error);
  if (titleRead) titleRead(read.tree->title);
  std::vector<std::string> labels;
  if (!source.labelFile.empty()) {
    const std::optional<std::string> labelText = readText(source, source.labelFile);
    if (!labelText) return false;
    labels = readTreeLabels(*labelText, objectCount(*read.tree));
  }
  keep(std::move(*read.tree), source);
  labels_ = std::move(labels);
  // Kept apart from labels_, because a label file without usable lines must still give blank texts
  // instead of object numbers.
  labelsWanted_ = !source.labelFile.empty();
  layOut(settings);
  return true;
}

void TreeRenderer::keep(DendrogramTree tree, const TreeSource& source) {
  dendrogram_ = std::move(tree);
  globalOptimization_ = source.globalOptimization;
  // kind_ selects which stored tree layOut uses. It is compared there with the literals 1 and 2,
  // and 0 means no tree yet, so the TreeType values must agree with them.
  kind_ = static_cast<std::int32_t>(TreeType::Dendrogram);
}

void TreeRenderer::keep(EdgeTree tree, const TreeSource&) {
  edgeTree_ = std::move(tree);
  kind_ = static_cast<std::int32_t>(TreeType::EdgeTree);
}

void TreeRenderer::Resizetofit1Click(const TreeSettings& settings) {
  // Lays out the tree in memory under the new settings, without touching the files.
  if (kind_ != 0) layOut(settings);
}

void TreeRenderer::layOut(const TreeSettings& settings) {
  // A null pointer makes the layouts write object numbers.
  const std::vector<std::string>* labels = labelsWanted_ ? &labels_ : nullptr;
  menus_.dendrogramShape = settings.dendrogramShape;
  menus_.topologyShown = settings.topologyShown;
  if (kind_ == 1) {
    // The tree was checked when read: every branch order lays it out.
    if (std::optional<DendrogramPicture> pic =
            layoutDendrogram(dendrogram_, settings.dendrogramShape, globalOptimization_, labels)) {
      dendrogramPicture_ = std::move(*pic);
    }
    menus_.unrootedShapeEnabled = false;
    menus_.symbolEnabled = false;
    menus_.dendrogramShapeEnabled = menus_.axisCaptionFontEnabled = menus_.axisColourEnabled = true;
    menus_.verticalEnabled = true;
    menus_.labelDirection = settings.labelDirection;
  } else if (kind_ == 2) {
    treePicture_ = layoutTree(edgeTree_, settings.topologyShown, labels);
    menus_.unrootedShapeEnabled = true;
    menus_.symbolEnabled = true;
    menus_.dendrogramShapeEnabled = menus_.axisCaptionFontEnabled = menus_.axisColourEnabled = false;
    menus_.verticalEnabled = false;
    // Labels of trees are always horizontal.
    menus_.labelDirection = settings.labelDirection == kLabelsNotUsed ? kLabelsNotUsed : kLabelsHorizontal;
  }
}

}  // namespace kv::frontend
