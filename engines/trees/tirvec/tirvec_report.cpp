// TIRVEC's report blocks and the records of its result files, and a joining's result written out.
#include "tirvec_report.h"

#include <string>
#include <vector>

#include "additive_tree.h"
#include "data_files.h"
#include "engine_error.h"
#include "format.h"
#include "text_fields.h"

namespace kv {

namespace {

// Parameter tables hold 100-character entries, of which the report shows the first 40.
std::string entry(std::string_view text) { return fixedText(text, kTitleLength); }

}  // namespace

// A format outside 0..2 gives an empty name instead of an error, so the head still gets written.
// The views point at string literals and stay valid for the whole run.
std::string_view treeFormatName(std::int32_t format) {
  switch (format) {
    case 0: return "UNROOTED";
    case 1: return "MIDPOINT ROOTING";
    case 2: return "OUTGROUP ROOT";
    default: return "";
  }
}

std::string_view labelsFlagEntry(std::int32_t flag) {
  switch (flag) {
    case 0: return "NOT USED";
    case 1: return "USED";
    default: return "";
  }
}

// The nine items are matched to the layout's descriptors by position alone: a100 takes the title,
// the first i5 the object count, the first A40 the format name, and so on to the distance file. A
// field added or moved in the layout needs the same change in the item list.
void writeTirvecHead(RecordSink& out, const TirvecHead& head) {
  static const Layout kHead = Layout::parse(
      "(/'********************************************'/"
      "          '***  NEIGHBOR JOINING by PROGRAM KALVOR  ***'/"
      "          '***              ver. MAR. 2000          ***'/"
      "          '********************************************'/ //1x,a100//"
      " ' NUMBER OF OBJECTS =   ',i5/ ' TREE FORMAT =         ',A40/"
      " ' OUTGROUP OBJ. IF USED=',i5/ ' LABELS FOR OBJECTS=   ',A40/"
      " ' DISTANCES FROM FILE   ',A40/ ' TREE SAVED in FILE    ',a40/"
      " ' LABELS READ FROM FILE ',a40/ ' tree dist. SAVED IN   ',a40//)");
  // The items passed below are views of these strings, so the strings are held in locals until the
  // record is written.
  const std::string title = fixedText(head.title, kTitleLength);
  const std::string format = entry(treeFormatName(head.treeFormat));
  const std::string labels = entry(labelsFlagEntry(head.labelsFlag));
  const std::string semimatrix = entry(head.semimatrixFile);
  const std::string tree = entry(head.treeFile);
  const std::string labelFile = entry(head.labelFile);
  const std::string distances = entry(head.distanceFile);
  writeFormatted(out, kHead,
                 {std::string_view(title), head.n, std::string_view(format), head.outgroup,
                  std::string_view(labels), std::string_view(semimatrix), std::string_view(tree),
                  std::string_view(labelFile), std::string_view(distances)});
}

// Prints the first `joins` joins only, so a joining that broke off can show the rows it completed.
// With joins = 0 the heading stands alone. The edge list must hold at least 2 * joins entries.
void writeJoinTable(RecordSink& out, const JoinedTree& tree, std::int32_t joins) {
  static const Layout kHeading =
      Layout::parse("(/' New node  Old node 1   Length     Old node 2    Length'/)");
  static const Layout kJoin = Layout::parse("(i6,i10,f15.4,i10,f15.4)");
  writeFormatted(out, kHeading, std::span<const FormatItem>());
  for (std::int32_t k = 1; k <= joins; ++k) {
    // Join k owns the zero-based edges 2k - 2 and 2k - 1, so join 3 reads edges 4 and 5. Both hang
    // from the same new node, which is why only p.first is printed.
    const TreeEdge& p = tree.edges[std::size_t(2 * k - 2)];
    const TreeEdge& q = tree.edges[std::size_t(2 * k - 1)];
    writeFormatted(out, kJoin,
                   {p.first, p.second, tree.lengths[std::size_t(2 * k - 2)], q.second,
                    tree.lengths[std::size_t(2 * k - 1)]});
  }
}

// The edge between the two nodes that remain after n - 2 joins belongs to no join and so is
// missing from the join table. With n = 5, three joins give six edges and this is the seventh.
void writeLastEdge(RecordSink& out, const JoinedTree& tree) {
  static const Layout kLast = Layout::parse("(/' Last edge between ',i5,' and',i5,' length= ',f10.3)");
  writeFormatted(out, kLast, {tree.lastEdge().first, tree.lastEdge().second, tree.lastLength()});
}

void writeTotalLength(RecordSink& out, const JoinedTree& tree) {
  static const Layout kTotal = Layout::parse("(//' TOTAL TREE LENGTH: ',F13.4/)");
  writeFormatted(out, kTotal, {tree.total});
}

// `path` has room for every node, but only its first pathEdges + 1 entries are used: a path of 4
// edges has 5 nodes. The group (20I4) is repeated for longer paths without the heading, so 45
// nodes fill lines of 20, 20 and 5.
void writeLongestPath(RecordSink& out, std::span<const std::int32_t> path, std::int32_t pathEdges) {
  static const Layout kPath = Layout::parse("(/' LONGEST SEQUENCE OF OBJECTS IN TREE'//(20I4))");
  std::vector<FormatItem> items(path.begin(), path.begin() + pathEdges + 1);
  writeFormatted(out, kPath, items);
}

// The length of `column` sets the number of rows, and the other three spans must be at least as
// long. Element 0 belongs to node 1, hence the i + 1 in the first field.
void writeNodeCoordinates(RecordSink& out, std::span<const std::int32_t> column,
                          std::span<const std::int32_t> row, std::span<const float> x,
                          std::span<const float> y) {
  static const Layout kHeading = Layout::parse(
      "(/' COORDINATES OF OBJECTS ON THE PLANE'//"
      "        '                TOPOLOGY     WITH TRUE BRANCH LENGTHS'/"
      "        '   OBJECT       X      Y       X            Y'/)");
  static const Layout kNode = Layout::parse("(I7,I10,I7,F10.3,F11.3)");
  writeFormatted(out, kHeading, std::span<const FormatItem>());
  for (std::size_t i = 0; i < column.size(); ++i) {
    writeFormatted(out, kNode, {std::int32_t(i + 1), column[i], row[i], x[i], y[i]});
  }
}

// The two counts come first because they fix how many records follow. For n = 5 they are 8 and 5,
// followed by 7 edges and 8 coordinate rows.
void writeUnrootedTreeFile(RecordSink& file, std::string_view title, const JoinedTree& tree,
                           std::span<const std::int32_t> column, std::span<const std::int32_t> row,
                           std::span<const float> x, std::span<const float> y) {
  writeResultHeader(file, " Unrooted NJ tree from ", title);
  writeListDirected(file, {tree.nodeCount(), tree.n});
  for (const TreeEdge& e : tree.edges) writeListDirected(file, {e.first, e.second});
  for (std::size_t i = 0; i < column.size(); ++i) writeListDirected(file, {column[i], row[i], x[i], y[i]});
}

void writeLargestDistance(RecordSink& out, const LargestTreeDistance& largest) {
  writeListDirected(out, {std::string_view(" MAX. DIST. "), largest.distance, std::string_view(" BETWEEN "),
                          largest.first, std::string_view(" AND "), largest.second});
}

// Fusion rows are numbered from 1 and each carries its level as the last value. The object levels
// that follow have no object number, so their order alone tells which object they belong to.
void writeRootedTreeFile(RecordSink& file, std::string_view title, const MergeMatrix& merge,
                         std::span<const float> leafLevels) {
  writeResultHeader(file, "NJ tree from ", title);
  writeListDirected(file, {merge.objectCount});
  for (std::int32_t k = 1; k <= merge.fusionCount(); ++k) {
    const MergeRow& r = merge.row(k);
    writeListDirected(file, {r.first, r.second, r.firstSize, r.secondSize, merge.level(k)});
  }
  for (const float level : leafLevels) writeListDirected(file, {level});
}

// `d` must hold the rooted tree's distances by now. joinNeighbours leaves them there only when
// writesWithinTreeDistances is true; with a rooted format and no such option, `d` still has the
// path lengths of the tree as joined.
void writeWithinTreeDistanceFile(RecordSink& file, std::string_view title, std::int32_t n,
                                 std::span<const float> d) {
  writeSemimatrixFile(file, "Within tree distances from ", title, n, d, "(5f12.4)");
}

// Writes each block before testing for the stop that comes after it, so the report keeps
// everything computed up to the failure. The tests follow the order in which joinNeighbours can
// stop.
void writeJoiningReport(RecordSink& both, const TirvecSettings& s, const NeighbourJoiningResult& r) {
  const JoinedTree& tree = r.joined.tree;
  // Only the joins before the failed one have valid edges. A failure at join 4 prints rows 1 to 3,
  // and one at join 1 prints just the heading.
  if (r.stop == JoiningStop::NoPairJoined) {
    writeJoinTable(both, tree, r.joined.failedJoin - 1);
    throw EngineError("join " + std::to_string(r.joined.failedJoin) +
                      ": no pair of nodes has a criterion below 3.0E23 (dissimilarities too large or "
                      "too negative to be joined)");
  }
  writeJoinTable(both, tree, s.n - 2);
  writeLastEdge(both, tree);
  writeTotalLength(both, tree);
  // These stops arise after a complete joining, so the join table, last edge and total are already
  // out. NoFusion is left to the default branch on purpose: the largest distance is known by then
  // and is written before its error is thrown.
  switch (r.stop) {
    case JoiningStop::NoLayout:
      throw EngineError("internal fault: the joining gave no tree of " + std::to_string(tree.nodeCount()) +
                        " nodes to lay out (edge " + std::to_string(r.laid.edge) + ")");
    case JoiningStop::NoMidpoint:
      throw EngineError("no two objects lie at a positive distance in the tree: it has no midpoint to be rooted at");
    case JoiningStop::NoOutgroupDistance:
      throw EngineError("outgroup object " + std::to_string(s.outgroup) +
                        ": no object lies at a positive distance from it in the tree, so no level "
                        "can be measured from it");
    default:
      break;
  }
  if (s.treeFormat == 0) {
    writeLongestPath(both, r.path, r.laid.pathEdges);
    writeNodeCoordinates(both, r.column, r.row, r.x, r.y);
    return;
  }
  // `largest` names a real pair here, because a midpoint run without a positive distance has
  // already thrown above.
  if (s.treeFormat == 1) writeLargestDistance(both, r.largest);
  // Each fusion turns two clusters into one, so n less the fusions made is the number left: 10
  // objects after 6 fusions leave 4 clusters.
  if (r.stop == JoiningStop::NoFusion) {
    throw EngineError("the rooted tree cannot be built: after " + std::to_string(r.fused.fusions) +
                      " fusions a pass over the " + std::to_string(s.n - r.fused.fusions) +
                      " clusters left fused none (negative branch lengths put the root on no single edge)");
  }
}

// Call it after writeJoiningReport has returned normally, since a stopped result lacks the layout
// or the levels written here.
void writeJoiningTreeFile(RecordSink& file, const TirvecSettings& s, const NeighbourJoiningResult& r) {
  if (s.treeFormat == 0) {
    writeUnrootedTreeFile(file, s.title, r.joined.tree, r.column, r.row, r.x, r.y);
  } else {
    writeRootedTreeFile(file, s.title, r.merge, r.leafLevels);
  }
}

// Needs a result that did not stop: the fusions and object levels it draws are complete only when
// rootTree has run to its end.
void printJoiningDiagram(RecordSink& console, const TirvecSettings& s, NeighbourJoiningResult& r,
                         std::span<const std::string> labels) {
  if (s.treeFormat != 0) PrintAdditiveTree(r.merge, r.leafLevels, 1, labels, s.branchOrder, console);
}

}  // namespace kv
