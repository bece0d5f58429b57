// Pondrevi's parameter files byte for byte against files written by hand from their layouts, and
// each engine run on the file written for it: the engine, not the writer, decides what a field means.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hierarchical_launch.h"
#include "hierarchical_methods.h"
#include "kvtest/engine_run.h"
#include "kvtest/scratch_dir.h"

using namespace kv::frontend;
namespace fs = std::filesystem;

namespace {

// Pairs launch settings with the parameter file expected for them and puts each pair through two
// parameterized tests. One compares the writer's output with the expected text, and the other
// hands that same text to the real engine in a scratch folder and looks for the files it leaves.
// Both tests build the launch afresh from the case's function, so they share no changed state. The
// plain tests after them need no engine run: they check the method table, status text, save boxes
// and coefficient menus. Expected texts are joined here with CR LF after every record, the last
// included, so an empty string still makes a record.
std::string lines(std::initializer_list<const char*> records) {
  std::string text;
  for (const char* r : records) text += std::string(r) + "\r\n";
  return text;
}

// Raw data of the meadow (9 variables at 12 sites) with the sites classified, as opened.
HierarchicalLaunch meadow(std::int32_t method) {
  // Fields not set here keep the defaults of HierarchicalLaunch, and the expected files rely on
  // them. GovirStartSettings changes nothing more, yet expects coefficient 35, the constant
  // 2.0E+0000 and the tree file "dendrogram", so a changed default breaks many cases at once.
  HierarchicalLaunch l;
  l.method = method;
  l.dataFile = "meadow.dat";
  l.rowCount = 9;
  l.columnCount = 12;
  return l;
}

// 5 presence-absence rows of 12 columns, the rows classified.
HierarchicalLaunch fiveRows(std::int32_t method) {
  HierarchicalLaunch l;
  l.method = method;
  l.dataFile = "five.dat";
  l.rowCount = 5;
  l.columnCount = 12;
  // Classifying rows does not swap the counts: the first record stays 5 then 12, and only the flag
  // after them changes. DALTOS takes the flag as 2 instead of 1, as its rows case below shows.
  l.transposition = 1;
  return l;
}

// The semimatrix of 6 sites.
HierarchicalLaunch sixSites(std::int32_t method) {
  HierarchicalLaunch l;
  l.method = method;
  l.dataFile = "sites.dis";
  // A semimatrix has only one order, kept in columnCount. TIRVEC's first record starts with the 6
  // alone, while SULVI's still carries both counts, 0 and 6.
  l.rowCount = 0;
  l.columnCount = 6;
  l.coefficientCode = 0;
  return l;
}

struct Golden {
  const char* name;
  // A function rather than a ready launch, so a case can set its fields step by step and each test
  // gets its own copy to work on.
  std::function<HierarchicalLaunch()> launch;
  std::string file;       // written by hand from the layout
  const char* resultFile;  // the tree file the engine writes
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Golden.
// Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const Golden& g, std::ostream* os) { *os << g.name; }

const std::vector<Golden>& goldens() {
  // Built on the first call and kept, so the table is ready whenever the test registration asks
  // for it. In the expected files a name that is not used still takes its record: an empty line
  // for the sequence, "nothing" for labels and two blanks for the matrix. Dropping one would shift
  // the records after it.
  static const std::vector<Golden> cases = {
      // Group average with the start settings and "Tree " unticked.
      {"GovirStartSettings", [] { return meadow(3); },
       lines({"         9        12  0", "3", "  35  0    0  0  0  0  0  2.0E+0000  0.0E+0000", "meadow.dat", "dendrogram",
              "", "nothing", "  ", "0"}),
       "dendrogram"},
      {"GovirBetaFlexibleRowsLabelled",
       [] {
         HierarchicalLaunch l = fiveRows(5);
         // The minus sign takes one of the two blanks before a real, so " -2.5E-0001" is as wide
         // as "  0.0E+0000" and the record keeps its length. The exponent has four digits.
         l.flexibleParameter = -0.25;
         l.labels = 2;
         l.labelFile = "rows.lab";
         l.treeFile = "five.den";
         return l;
       },
       lines({"         5        12  1", "5", "  35  0    0  0  0  2  0  2.0E+0000 -2.5E-0001", "five.dat", "five.den", "",
              "rows.lab", "  ", "0"}),
       "five.den"},
      // Reals that two significant digits would not bring back to the engine's single precision
      // widen their field.
      {"GovirWideReals",
       [] {
         HierarchicalLaunch l = meadow(8);
         l.standardizationCode = 3;
         // 2.718 needs four significant digits, since two would leave 2.7, and 0.125 needs three.
         // Each field grows by just the extra digits and keeps its two leading blanks.
         l.standardizationConstant = 2.718;
         l.flexibleParameter = 0.125;
         return l;
       },
       lines({"         9        12  0", "8", "  35  0    3  0  0  0  0  2.718E+0000  1.25E-0001", "meadow.dat",
              "dendrogram", "", "nothing", "  ", "0"}),
       "dendrogram"},
      {"GovirGowerSequenceMatrix",
       [] {
         HierarchicalLaunch l = meadow(2);
         l.coefficientCode = 41;
         // The mixed-data numbers get a record of their own between the options and the data file
         // name, which no other case here has. The first four fields are five characters wide and
         // the last is three.
         l.mixed = {2, 3, 1, 0, 2};
         l.sequence = 2;
         l.sequenceFile = "order.dat";
         l.saveMatrix = 2;
         l.matrixOutput = "gower.dis";
         l.ties = 2;
         l.dendrogramShape = 1;
         return l;
       },
       lines({"         9        12  0", "2", "  41  2    0  2  2  0  1  2.0E+0000  0.0E+0000", "    2    3    1    0  2",
              "meadow.dat", "dendrogram", "order.dat", "nothing", "gower.dis", "0"}),
       "dendrogram"},
      {"ZurkWardRowsSequence",
       [] {
         // ZURK numbers its strategies from 1, so method 14 is written as 6 and method 9 below as
         // 1. Its options record also has one more field than GOVIR's, a narrow 0 between the
         // label flag and the dendrogram shape.
         HierarchicalLaunch l = fiveRows(14);
         l.sequence = 2;
         l.sequenceFile = "seq.dat";
         l.labels = 2;
         l.labelFile = "rows.lab";
         return l;
       },
       lines({"         5        12  1", "6", "  35  2    0  0  0  2 0   0  2.0E+0000  0.0E+0000", "five.dat", "dendrogram",
              "seq.dat", "rows.lab", "  ", "0"}),
       "dendrogram"},
      {"ZurkLambdaFlexibleLogarithm",
       [] {
         HierarchicalLaunch l = meadow(9);
         l.standardizationCode = 3;
         l.standardizationConstant = 10.0;
         l.flexibleParameter = -0.25;
         l.dendrogramShape = 2;
         return l;
       },
       lines({"         9        12  0", "1", "  35  0    3  0  0  0 0   2  1.0E+0001 -2.5E-0001", "meadow.dat", "dendrogram",
              "", "nothing", "  ", "0"}),
       "dendrogram"},
      {"KefluRowsSequence",
       [] {
         // KEFLU counts from 1 as well: method 17 becomes 1 and method 20 becomes 4. Its options
         // record has no coefficient, standardization or reals, and no matrix name follows the
         // labels.
         HierarchicalLaunch l = fiveRows(17);
         l.sequence = 2;
         l.sequenceFile = "seq.dat";
         l.dendrogramShape = 1;
         return l;
       },
       lines({"         5        12  1", "1", "  2  0 1   0  1", "five.dat", "dendrogram", "seq.dat", "nothing", "0"}),
       "dendrogram"},
      {"KefluColumnsLabelled",
       [] {
         HierarchicalLaunch l = fiveRows(20);
         // Undoes the rows setting of fiveRows, so the 12 columns are the objects and cols.lab is
         // the label file that fits them.
         l.transposition = 0;
         l.ties = 2;
         l.labels = 2;
         l.labelFile = "cols.lab";
         return l;
       },
       lines({"         5        12  0", "4", "  0  2 1   2  0", "five.dat", "dendrogram", "", "cols.lab", "0"}),
       "dendrogram"},
      {"DorpeRowsOtherLabels",
       [] {
         HierarchicalLaunch l = fiveRows(22);
         l.minClusterSize = 3;
         // The other labels are switched on with 1, whereas the labels of the classified objects
         // use 2. Both their flag and their file name come before those of the classified objects,
         // so here cols.lab precedes "nothing". DORPE has no separate strategy record: the method
         // is the fifth field of the options, 2 for method 22.
         l.otherLabels = 1;
         l.otherLabelFile = "cols.lab";
         l.dendrogramShape = 2;
         return l;
       },
       lines({"         5        12  1", "         3  0  1  0  2  2", "five.dat", "dendrogram", "", "cols.lab", "nothing"}),
       "dendrogram"},
      {"DorpeColumnsBothLabels",
       [] {
         HierarchicalLaunch l = fiveRows(21);
         l.transposition = 0;
         l.sequence = 2;
         l.sequenceFile = "seq.dat";
         l.labels = 2;
         l.labelFile = "cols.lab";
         l.otherLabels = 1;
         l.otherLabelFile = "rows.lab";
         return l;
       },
       lines({"         5        12  0", "         2  2  1  2  1  0", "five.dat", "dendrogram", "seq.dat", "rows.lab",
              "cols.lab"}),
       "dendrogram"},
      {"TirvecUnrooted",
       [] {
         HierarchicalLaunch l = sixSites(30);
         l.treeShape = 0;
         // TIRVEC gets the label flag as 1, although the launch holds 2 as for the other engines.
         // The outgroup field is written for every tree shape, and stays at 1 when no outgroup is
         // set.
         l.labels = 2;
         l.labelFile = "sites6.lab";
         l.treeFile = "UnrootedAddTree.utr";
         return l;
       },
       lines({"         6  0  1         1  0  0", "sites.dis", "UnrootedAddTree.utr", "  ", "sites6.lab"}),
       "UnrootedAddTree.utr"},
      {"TirvecMidpointWithinTree",
       [] {
         HierarchicalLaunch l = sixSites(30);
         l.treeShape = 1;
         l.withinTree = 2;
         // The within-tree distances share matrixOutput with the dissimilarity matrix of other
         // engines, which is why the engine test accepts either flag for that name.
         l.matrixOutput = "TreDist.dis";
         l.treeFile = "RootedAddTree.adt";
         return l;
       },
       lines({"         6  1  0         1  2  0", "sites.dis", "RootedAddTree.adt", "TreDist.dis", "nothing"}),
       "RootedAddTree.adt"},
      {"TirvecOutgroup",
       [] {
         HierarchicalLaunch l = sixSites(30);
         l.treeShape = 2;
         l.outgroupObject = 4;
         l.dendrogramShape = 1;
         l.treeFile = "RootedAddTree.adt";
         return l;
       },
       lines({"         6  2  0         4  0  1", "sites.dis", "RootedAddTree.adt", "  ", "nothing"}),
       "RootedAddTree.adt"},
      {"TelirabLogarithmSavedLabelled",
       [] {
         HierarchicalLaunch l = meadow(31);
         // TELIRAB puts the coefficient in a record of its own and has no record for a sequence
         // file, so the labels directly follow the tree file.
         l.standardizationCode = 3;
         l.standardizationConstant = 10.0;
         l.saveMatrix = 2;
         l.matrixOutput = "mst.dis";
         l.labels = 2;
         l.labelFile = "meadow.lab";
         l.treeFile = "TelirabTree.mst";
         return l;
       },
       lines({"         9        12  0", "        35", "    3  2  2  1.0E+0001", "meadow.dat", "TelirabTree.mst",
              "meadow.lab", "mst.dis", "0"}),
       "TelirabTree.mst"},
      {"TelirabRows", [] { return fiveRows(31); },
       lines({"         5        12  1", "        35", "    0  0  0  2.0E+0000", "five.dat", "dendrogram", "nothing", "  ",
              "0"}),
       "dendrogram"},
      {"DaltosSingleLinkTies",
       [] {
         HierarchicalLaunch l = meadow(32);
         // DALTOS counts tie handling from 0, so 1 is written as 0 here and 2 as 1 in the next
         // case. There the sequence flag also goes out as 1 where GOVIR would get 2.
         l.ties = 1;
         return l;
       },
       lines({" 0 ", "  35         9        12  0    0  0  0  0  2.0E+0000   0  0", "meadow.dat", "dendrogram", "",
              "nothing", "  ", "0"}),
       "dendrogram"},
      {"DaltosSuboptimalFusionRows",
       [] {
         HierarchicalLaunch l = fiveRows(32);
         l.ties = 2;
         l.sequence = 2;
         l.sequenceFile = "seq.dat";
         l.dendrogramShape = 1;
         return l;
       },
       lines({" 0 ", "  35         5        12  2    0  0  1  0  2.0E+0000   1  1", "five.dat", "dendrogram", "seq.dat",
              "nothing", "  ", "0"}),
       "dendrogram"},
      {"SulviMatrixOfRanks",
       [] {
         HierarchicalLaunch l = sixSites(33);
         // SULVI receives the coefficient code less 60. The semimatrix's code 0 therefore appears
         // as -60, and code 61 in the Kendall case as 1. The last field is -1 unless ranks are to
         // be saved, when it is 1.
         l.inputType = 2;
         return l;
       },
       lines({"         0         6  0", "   2  -60  0  0  0  0   -1", "sites.dis", "dendrogram", "", "nothing", "  ", "",
              "0"}),
       "dendrogram"},
      {"SulviMatrixOfDissimilaritiesLabelled",
       [] {
         HierarchicalLaunch l = sixSites(33);
         l.inputType = 1;
         l.labels = 2;
         l.labelFile = "sites6.lab";
         l.sequence = 2;
         l.sequenceFile = "seq.dat";
         return l;
       },
       lines({"         0         6  0", "   1  -60  0  2  2  0   -1", "sites.dis", "dendrogram", "seq.dat", "sites6.lab",
              "  ", "", "0"}),
       "dendrogram"},
      {"SulviRowsKendallRanksSaved",
       [] {
         HierarchicalLaunch l = fiveRows(33);
         l.coefficientCode = 61;
         l.saveMatrix = 2;
         l.matrixOutput = "sulvi.dis";
         l.rank = 1;
         l.rankedMatrixFile = "ranks.dis";
         l.sequence = 2;
         l.sequenceFile = "seq.dat";
         return l;
       },
       lines({"         5        12  1", "   0    1  1  2  0  0    1", "five.dat", "dendrogram", "seq.dat", "nothing",
              "sulvi.dis", "ranks.dis", "0"}),
       "dendrogram"},
  };
  return cases;
}

class HierarchicalGolden : public ::testing::TestWithParam<Golden> {};

TEST_P(HierarchicalGolden, WritesTheLayoutByteForByte) {
  const Golden& g = GetParam();
  // Exact equality, so blanks, field widths and line ends count as much as the values.
  EXPECT_EQ(hierarchicalParameterFile(g.launch()), g.file);
}

// The engine reads the file as written and ends with its success marker and its tree file.
TEST_P(HierarchicalGolden, EngineRunsOnIt) {
  const Golden& g = GetParam();
  const HierarchicalLaunch l = g.launch();
  const char* bin = std::getenv("KV_BIN_DIR");
  const char* source = std::getenv("KV_SOURCE_DIR");
  // Must come before the paths are built, because getenv returns null for an unset variable and a
  // path cannot be made from null. The assertion leaves the test at once.
  ASSERT_TRUE(bin && source);
  const fs::path program = fs::path(bin) / hierarchicalEngine(l.method);
  // An engine that was not built skips its cases instead of failing them, so the byte comparison
  // can still run alone.
  if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
  kvtest::ScratchDir dir("pondrevi");
  const fs::path examples = fs::path(source) / "examples";
  // Copied for every case, whether it uses them or not, because the parameter files give bare
  // names that must be found in the scratch folder.
  for (const char* name : {"meadow.dat", "meadow.lab", "sites.dis", "sites6.lab"}) {
    fs::copy_file(examples / name, dir.path() / name);
  }
  // The unnamed stream is closed at the end of the statement, so the data is on disk before the
  // engine starts. The counts line must agree with fiveRows: 5 rows of 12 values.
  std::ofstream(dir / "five.dat", std::ios::binary) << "Five presence-absence rows\r\n         5        12\r\n"
                                                       "1 1 0 0 1 0 1 1 0 0 1 0\r\n"
                                                       "1 1 1 0 1 0 1 0 0 0 1 0\r\n"
                                                       "0 0 1 1 0 1 0 0 1 1 0 1\r\n"
                                                       "0 1 1 1 0 1 0 0 1 0 0 1\r\n"
                                                       "1 0 0 0 1 1 1 1 0 0 1 1\r\n";
  // A label file starts with its count, then has one label per line.
  std::string rows = "5\r\n", cols = "12\r\n";
  for (int k = 1; k <= 5; ++k) rows += "Row " + std::to_string(k) + "\r\n";
  for (int k = 1; k <= 12; ++k) cols += "Col " + std::to_string(k) + "\r\n";
  std::ofstream(dir / "rows.lab", std::ios::binary) << rows;
  std::ofstream(dir / "cols.lab", std::ios::binary) << cols;

  kvtest::EngineOutcome out;
  // The engine gets the handwritten text, not the writer's output, so a fault in the writer cannot
  // hide a wrong expectation here.
  kvtest::runEngine(out, program, dir.path(), hierarchicalParameterFileName(l.method), g.file);
  std::string console;
  for (const std::string& line : out.console) console += line + "\n";
  EXPECT_EQ(out.status, 0) << console;
  EXPECT_TRUE(out.marker.has_value()) << console;
  EXPECT_TRUE(fs::exists(dir.path() / g.resultFile)) << console;
  // Names of input files, such as the data or the labels, match none of the conditions and pass
  // through unchecked.
  for (const std::string& name : hierarchicalParameterNames(l)) {
    // Every file the flags ask for is written where the file names it.
    if (name == l.sequenceFile && l.sequence == 2) {
      EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
    }
    if (name == l.matrixOutput && (l.saveMatrix == 2 || l.withinTree == 2)) {
      EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
    }
    if (name == l.rankedMatrixFile && l.rank == 1) {
      EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
    }
  }
}

// The case name becomes the last part of the test name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, HierarchicalGolden, ::testing::ValuesIn(goldens()),
                         [](const ::testing::TestParamInfo<Golden>& info) { return std::string(info.param.name); });

TEST(HierarchicalLaunch, EngineAndParameterFileByMethod) {
  // Mostly the ends of each engine's range of codes. 16, between ZURK's 15 and KEFLU's 17, and 0
  // belong to no engine and must give an empty name.
  const std::pair<std::int32_t, const char*> engines[] = {
      {1, "GOVIR"}, {8, "GOVIR"}, {9, "ZURK"}, {14, "ZURK"}, {15, "ZURK"}, {17, "KEFLU"}, {20, "KEFLU"},
      {21, "DORPE"}, {22, "DORPE"}, {30, "TIRVEC"}, {31, "TELIRAB"}, {32, "DALTOS"}, {33, "SULVI"}, {16, ""}, {0, ""}};
  for (const auto& [method, engine] : engines) EXPECT_EQ(hierarchicalEngine(method), engine) << method;
  EXPECT_EQ(hierarchicalParameterFileName(3), "GOVIR.kv$");
  EXPECT_EQ(hierarchicalParameterFileName(30), "TIRVEC.kv$");
}

// The engine-side code of every item is what the writers put in the strategy or criterion record.
TEST(HierarchicalMethods, TableAgreesWithTheWriters) {
  EXPECT_EQ(hierarchicalMethods().size(), 25u);
  for (const HierarchicalMethod& m : hierarchicalMethods()) {
    EXPECT_EQ(hierarchicalEngine(m.code), m.engine) << m.objectName;
    // Methods with engine code 0 are checked for their engine only, not for a number in the file.
    if (m.engineCode == 0) continue;
    HierarchicalLaunch l = meadow(m.code);
    const std::string file = hierarchicalParameterFile(l);
    if (isDivisionMethod(m.code)) {  // the algorithm is the fifth field of the options record
      // Skips the first record and its line end, then 19 characters: a cluster size of width 10
      // and three flags of width 3. The next three hold the algorithm, for example "  2".
      EXPECT_EQ(file.substr(file.find("\r\n") + 2 + 19, 3), "  " + std::to_string(m.engineCode)) << m.objectName;
    } else {
      // For the other engines the whole second record is the strategy number, so the text between
      // the first two line ends must match exactly.
      const std::size_t second = file.find("\r\n") + 2;
      EXPECT_EQ(file.substr(second, file.find("\r\n", second) - second), std::to_string(m.engineCode)) << m.objectName;
    }
  }
  EXPECT_EQ(findHierarchicalMethod(16), nullptr);
  EXPECT_EQ(findHierarchicalMethod(23), nullptr);
}

TEST(HierarchicalMethods, NeighbourJoiningStatus) {
  // The first argument uses the numbering of treeShape. The outgroup text shows up only for shape
  // 2; the other two ignore the "1" passed to them.
  EXPECT_EQ(neighbourJoiningStatus(0, "1"), "Neighbor joining, unrooted tree");
  EXPECT_EQ(neighbourJoiningStatus(1, "1"), "Neighbor joining, midpoint rooting");
  EXPECT_EQ(neighbourJoiningStatus(2, "4"), "Neighbor joining, outgroup rooting with object 4 as outgroup");
}

TEST(HierarchicalMethods, SaveFileBoxesByMethodAndInput) {
  struct Row {
    std::int32_t method;
    InputKind input;
    std::int32_t shape;
    HierarchicalSaveBoxes boxes;  // sequence, matrix, ranks, within-tree, min. cluster size
  };
  // The shape matters in the rows for method 30, where the within-tree box is off for the unrooted
  // tree and on for a rooted one. A semimatrix input turns the matrix box off for methods 3 and 33
  // but leaves the ranks box of 33 on.
  const Row rows[] = {
      {3, InputKind::RawData, 1, {true, true, false, false, false}},
      {3, InputKind::SemiMatrix, 1, {true, false, false, false, false}},
      {17, InputKind::RawData, 1, {true, false, false, false, false}},
      {21, InputKind::RawData, 1, {true, false, false, false, true}},
      {30, InputKind::SemiMatrix, 0, {false, false, false, false, false}},
      {30, InputKind::SemiMatrix, 2, {false, false, false, true, false}},
      {31, InputKind::RawData, 1, {false, true, false, false, false}},
      {32, InputKind::RawData, 1, {true, true, false, false, false}},
      {33, InputKind::RawData, 1, {true, true, true, false, false}},
      {33, InputKind::SemiMatrix, 1, {true, false, true, false, false}},
  };
  for (const Row& r : rows) {
    // Compared box by box, so a failure shows which one differs.
    const HierarchicalSaveBoxes b = pondreviSaveFileBoxes(r.method, r.input, r.shape);
    EXPECT_EQ(b.sequence, r.boxes.sequence) << r.method;
    EXPECT_EQ(b.dissimilarityMatrix, r.boxes.dissimilarityMatrix) << r.method;
    EXPECT_EQ(b.ranks, r.boxes.ranks) << r.method;
    EXPECT_EQ(b.withinTree, r.boxes.withinTree) << r.method;
    EXPECT_EQ(b.minClusterSize, r.boxes.minClusterSize) << r.method;
  }
}

TEST(HierarchicalMethods, CoefficientMenusByMethod) {
  // Distance methods with a coefficient that takes a standardization.
  MenuChanges c = pondreviCoefficientMenuChanges(3, InputKind::RawData, 35);
  // The changes are optional values, and an empty one means the menu is left alone. It equals
  // neither true nor false, so these comparisons also prove that a change was asked for.
  EXPECT_EQ(c.coefficientMenu, true);
  EXPECT_EQ(c.standardizationMenu, true);
  EXPECT_EQ(c.panelWidths[0], 280);
  EXPECT_EQ(c.groups[static_cast<int>(CoefficientGroup::Ordinal)], false);
  // Codes 20 and 21 leave the standardization menu as it is.
  EXPECT_FALSE(pondreviCoefficientMenuChanges(3, InputKind::RawData, 21).standardizationMenu.has_value());
  EXPECT_EQ(pondreviCoefficientMenuChanges(3, InputKind::RawData, 4).standardizationMenu, false);
  // Method 17 runs on KEFLU, whose parameter file has no coefficient field, and here the whole
  // coefficient menu goes off.
  c = pondreviCoefficientMenuChanges(17, InputKind::RawData, 35);
  EXPECT_EQ(c.coefficientMenu, false);
  EXPECT_EQ(c.panelWidths[0], 1650);
  // Ordinal clustering reverses the groups: the ordinal coefficients come on and the ratio-scale
  // ones go off, while method 3 above has the ordinal group off.
  c = pondreviCoefficientMenuChanges(33, InputKind::RawData, 60);
  EXPECT_EQ(c.groups[static_cast<int>(CoefficientGroup::Ordinal)], true);
  EXPECT_EQ(c.groups[static_cast<int>(CoefficientGroup::RatioScale)], false);
  // Mixed data: "Classification of" off whatever the input.
  EXPECT_EQ(pondreviCoefficientMenuChanges(3, InputKind::None, 41).objectsAs, false);
  // Nothing changes with a semimatrix open.
  EXPECT_FALSE(pondreviCoefficientMenuChanges(3, InputKind::SemiMatrix, 0).coefficientMenu.has_value());
}

}  // namespace
