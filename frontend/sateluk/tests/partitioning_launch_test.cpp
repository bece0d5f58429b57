// Sateluk's parameter files byte for byte against files written by hand from their layouts, the
// six engines reading them, and the checks of the cluster count, partition and seed files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "partitioning_launch.h"
#include "partitioning_methods.h"

using namespace kv::frontend;

namespace {

// Every record ends in CR LF, the last one included, so the comparison also covers the end of the
// file.
std::string lines(const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& r : records) text += r + "\r\n";
  return text;
}

// 4 variables (rows) of 10 objects (columns); the first two are binary, the third multistate,
// the fourth ordinal, so that Gower's formula can take them as mixed data.
const char* const kData =
    "Ten sites\r\n4 10\r\n"
    "1 1 0 0 1 0 1 1 0 0\r\n"
    "0 1 1 0 0 1 0 1 1 0\r\n"
    "1 2 3 1 2 3 1 2 3 2\r\n"
    "1 4 2 5 3 1 4 2 5 3\r\n";

// Six objects; the dissimilarities are the ranks 1 to 15.
const char* const kRanks =
    "Six ranked\r\n6\r\n0\r\n1 0\r\n2 3 0\r\n4 5 6 0\r\n7 8 9 10 0\r\n11 12 13 14 15 0\r\n";

// The leading count must match the number of names and the 10 columns of kData, which are the
// objects in these cases.
const char* const kLabels = "10\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH\r\nI\r\nJ\r\n";
const char* const kSixLabels = "6\r\nS1\r\nS2\r\nS3\r\nS4\r\nS5\r\nS6\r\n";

// Fields not set here keep the defaults of PartitioningLaunch, and several of them show up in the
// expected records, such as the 3 clusters. A changed default therefore changes the expected files
// too.
PartitioningLaunch fourByTen(std::int32_t method, const std::string& data) {
  PartitioningLaunch l;
  l.method = method;
  l.rowCount = 4;
  l.columnCount = 10;
  l.dataFile = data;
  // A fixed value makes the text repeatable; 0.5 appears in the records as 5.00000000000E-0001,
  // with 11 decimals and a four-digit exponent.
  l.randomReal = 0.5;
  return l;
}

PartitioningLaunch sixRanked(std::int32_t method, const std::string& matrix) {
  PartitioningLaunch l;
  l.method = method;
  // A semimatrix has an order but no separate row count, so the 6 goes into the column count and
  // the rows stay 0.
  l.rowCount = 0;
  l.columnCount = 6;
  l.coefficientCode = 0;
  l.dataFile = matrix;
  l.clusters = 2;
  l.randomReal = 0.5;
  return l;
}

// Each case: the launch, the file written by hand from its layout, and the engine that must read
// it to a successful end in a folder holding the inputs.
struct Golden {
  const char* name;
  // Launch and expected text are functions of the folder because the paths inside them exist only
  // once the test has made its scratch directory. The lambdas in the table capture nothing, which
  // is what lets them convert to plain function pointers.
  PartitioningLaunch (*launch)(const kvtest::ScratchDir& dir);
  std::vector<std::string> (*expected)(const kvtest::ScratchDir& dir);
  const char* program;
  const char* result;  // a file the run must write
};

// Seven cases cover the six methods; method 4 appears twice, once with raw data and once with a
// semimatrix, because the first path and the mixed-data line differ.
const Golden kGoldens[] = {
    // K-means, "Randomly generated", 3 clusters, objects as columns, no labels, no detailed output,
    // "Resulting classification" unticked.
    {"KMeansExample", [](const kvtest::ScratchDir& d) { return fourByTen(1, d / "data.dat"); },
     [](const kvtest::ScratchDir& d) {
       // Numbers stand in fixed-width columns, right-aligned: the row count 4 and the column count
       // 10 take ten characters each. The spaces in these literals are part of what is tested.
       return std::vector<std::string>{"         4        10    3    1 1          3  0  0  0 5.00000000000E-0001",
                                       d / "data.dat", "nothing", "nothing", "PARTITION", "0"};
     },
     KV_PUTHAL_PROGRAM, "PARTITION"},
    // GANDEM up to 4 clusters with the column labels and the detailed listing.
    {"Gandem",
     [](const kvtest::ScratchDir& d) {
       PartitioningLaunch l = fourByTen(2, d / "data.dat");
       l.objectLabelFlag = 2;
       l.objectLabelFile = d / "sites.lab";
       l.detailedOutput = 1;
       l.classificationFile = d / "multi.par";
       return l;
     },
     [](const kvtest::ScratchDir& d) {
       // After the two counts come the largest number of clusters (4) and the label flag (2), and
       // the record closes with the detailed output (1). It carries no random number.
       return std::vector<std::string>{"         4        10     4  2  0  1", d / "data.dat", d / "sites.lab",
                                       d / "multi.par", "0"};
     },
     KV_GANDEM_PROGRAM, "multi.par"},
    // WIXOR with objects as columns: transposition 1, as it takes rows as its objects.
    {"WixorColumnsTransposed",
     [](const kvtest::ScratchDir& d) {
       PartitioningLaunch l = fourByTen(3, d / "data.dat");
       l.radius = 0.5;
       l.transposition = 1;
       // A value other than the radius of 0.5 makes an exchange of the two numbers visible in the
       // text.
       l.randomReal = 0.25;
       l.reducedDataFile = d / "SelectedObjects.dat";
       l.seedLabelFile = d / "ClSelObjects.lab";
       return l;
     },
     [](const kvtest::ScratchDir& d) {
       // The radius is written with 14 decimals and the random number with 11, so the two fields
       // cannot share one format. The 35 is the coefficient code, which this launch leaves at its
       // default.
       return std::vector<std::string>{
           "         4        10  35  5.00000000000000E-0001   1  0 2.50000000000E-0001", d / "data.dat",
           "PARTITION", d / "SelectedObjects.dat", d / "ClSelObjects.lab", "0"};
     },
     KV_WIXOR_PROGRAM, "SelectedObjects.dat"},
    // FOSKAM with the Gower formula: the mixed-data line comes before the paths.
    {"FoskamGower",
     [](const kvtest::ScratchDir& d) {
       PartitioningLaunch l = fourByTen(4, d / "data.dat");
       l.coefficientCode = 41;
       // The first three numbers count the binary, multistate and ordinal variables: 2 + 1 + 1
       // gives the 4 rows of kData. They come back in the third record.
       l.mixed = {2, 1, 1, 0, 1};
       return l;
     },
     [](const kvtest::ScratchDir& d) {
       // The two adjacent literals of the second record join into a single line; a comma between
       // them would turn it into two records.
       return std::vector<std::string>{
           " 0    0",
           "         4        10   41         3    1         3    0  0  0  2.00000000000000E+0000   0 "
           "5.00000000000E-0001",
           "    2    1    1    0  1", d / "data.dat", "nothing", "nothing", "nothing", "PARTITION"};
     },
     KV_FOSKAM_PROGRAM, "PARTITION"},
    // FOSKAM on a semimatrix: code 0, the row count as it stands, the matrix path first, labels,
    // farthest seed objects.
    {"FoskamSemimatrix",
     [](const kvtest::ScratchDir& d) {
       PartitioningLaunch l = sixRanked(4, d / "six.dis");
       l.start = 4;
       l.objectLabelFlag = 2;
       l.objectLabelFile = d / "six.lab";
       l.classificationFile = d / "six.par";
       return l;
     },
     [](const kvtest::ScratchDir& d) {
       // Compared with the Gower case, the third number is 0 in place of 41, the mixed-data record
       // is absent, and the start 4 follows the 2 clusters. The label flag 2 stands just before
       // the real number.
       return std::vector<std::string>{
           " 0    0",
           "         0         6    0         2    4         3    0  0  2  2.00000000000000E+0000   0 "
           "5.00000000000E-0001",
           d / "six.dis", d / "six.lab", "nothing", "nothing", d / "six.par"};
     },
     KV_FOSKAM_PROGRAM, "six.par"},
    // QYX: the column count first, the fuzziness and the transformation constant in E(23).
    {"Qyx",
     [](const kvtest::ScratchDir& d) {
       PartitioningLaunch l = fourByTen(5, d / "data.dat");
       l.classificationFile = d / "FuzPart.ord";
       // The record of this engine has no field for a random number, so the value does not reach
       // the text.
       l.randomReal = 0;
       return l;
     },
     [](const kvtest::ScratchDir& d) {
       // The counts are in reverse order here, 10 columns before 4 rows. The last record is a zero
       // with a space on either side, and the trailing space counts in the comparison.
       return std::vector<std::string>{
           "        10         4         3  1.25000000000000E+0000     0  2.00000000000000E+0000   0  0",
           d / "data.dat", "nothing", d / "FuzPart.ord", " 0 "};
     },
     KV_QYX_PROGRAM, "FuzPart.ord"},
    // RAUNEK on a semimatrix of ranks: input kind 2, ordinal code 0, the matrix path first.
    {"RaunekRanks",
     [](const kvtest::ScratchDir& d) {
       PartitioningLaunch l = sixRanked(6, d / "six.dis");
       l.inputKind = 2;
       l.start = 0;
       return l;
     },
     [](const kvtest::ScratchDir& d) {
       // After the counts 0 and 6 come the input kind 2, the ordinal code 0, the 2 clusters and
       // the start 0. The two "nothing" lines stand for the label file and the starting partition.
       return std::vector<std::string>{
           "         0         6    2         0     2  0         3  0  0  0 5.00000000000E-0001", d / "six.dis",
           "nothing", "nothing", "PARTITION", "0"};
     },
     KV_RAUNEK_PROGRAM, "PARTITION"},
};

class GoldenTest : public ::testing::TestWithParam<Golden> {};

// The text is checked twice: against the record list, then by letting the engine read that same
// text. EXPECT does not stop the test, so a mismatch in the text still shows whether the engine
// accepts it.
TEST_P(GoldenTest, WritesTheLayoutAndTheEngineReadsIt) {
  const Golden& g = GetParam();
  kvtest::ScratchDir dir("sateluk");
  const PartitioningLaunch launch = g.launch(dir);
  const std::string text = partitioningParameterFile(launch);
  EXPECT_EQ(text, lines(g.expected(dir)));

  // All four inputs are written for every case, and each launch names only those it needs. The
  // parameter text was built before they existed, so it depends on the launch values alone.
  kvtest::writeFile(dir / "data.dat", kData);
  kvtest::writeFile(dir / "six.dis", kRanks);
  kvtest::writeFile(dir / "sites.lab", kLabels);
  kvtest::writeFile(dir / "six.lab", kSixLabels);
  kvtest::EngineOutcome out;
  kvtest::runEngine(out, g.program, dir.path(), partitioningParameterFileName(launch.method), text);
  std::string console;
  for (const std::string& line : out.console) console += line + "\n";
  // A zero exit status is not enough: the marker and the result file must be there as well. The
  // console output is attached to each check to show why an engine stopped.
  EXPECT_EQ(out.status, 0) << console;
  EXPECT_TRUE(out.marker.has_value()) << console;
  EXPECT_TRUE(kvtest::readIfExists(dir.path() / g.result).has_value()) << console;
}

// GoogleTest builds the test names from these strings, so each must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sateluk, GoldenTest, ::testing::ValuesIn(kGoldens),
                         [](const ::testing::TestParamInfo<Golden>& i) { return std::string(i.param.name); });

// The engine name is reachable through a function and through the method table, and both must
// agree. Method codes start at 1, hence the index method - 1.
TEST(PartitioningLaunchTest, EnginesAndParameterFileNames) {
  const char* const engines[] = {"PUTHAL", "GANDEM", "WIXOR", "FOSKAM", "QYX", "RAUNEK"};
  for (std::int32_t method = 1; method <= 6; ++method) {
    EXPECT_EQ(partitioningEngine(method), engines[method - 1]);
    EXPECT_EQ(partitioningParameterFileName(method), std::string(engines[method - 1]) + ".kv$");
    // The table holds a C string, so the characters are compared and not the pointers.
    EXPECT_STREQ(partitioningMethod(method).engine, engines[method - 1]);
  }
}

// RAUNEK numbers the three ordinal coefficients from 0: Kendall's tau (61) is 1.
TEST(PartitioningLaunchTest, RaunekOrdinalCodeOfRawData) {
  // No engine runs here, so the file names need not exist. The raw-data input kind is written as
  // 0, coefficient 61 as 1, and the starting file takes the line after the labels.
  PartitioningLaunch l = fourByTen(6, "data.dat");
  l.coefficientCode = 61;
  l.start = 1;
  l.startFile = "start.par";
  EXPECT_EQ(partitioningParameterFile(l),
            lines({"         4        10    0         1     3  1         3  0  0  0 5.00000000000E-0001", "data.dat",
                   "nothing", "start.par", "PARTITION", "0"}));
}

// Both limits are allowed values, and an empty result means acceptance. The upper limit in the
// message follows the number of objects, 6 in the last check.
TEST(PartitioningLaunchTest, ClusterCountFromOneToTheObjects) {
  EXPECT_FALSE(clusterCountRefusal(1, 10));
  EXPECT_FALSE(clusterCountRefusal(10, 10));
  EXPECT_EQ(clusterCountRefusal(11, 10), "The number of clusters must be from 1 to 10.");
  EXPECT_EQ(clusterCountRefusal(0, 10), "The number of clusters must be from 1 to 10.");
  EXPECT_EQ(clusterCountRefusal(-3, 6), "The number of clusters must be from 1 to 6.");
}

struct FileCase {
  const char* name;
  // True sends the text to checkSeedFile(), false to checkStartingPartition().
  bool seeds;
  const char* text;
  const char* warning;  // "" for none
  const char* refusal;  // "" for none
};

// 10 objects, 3 clusters.
const FileCase kFileCases[] = {
    {"PartitionOfTen", false, "10 title\r\n1 2 3 1 2 3 1 2 3 1\r\n", "", ""},
    {"TwelveForTenWarnsAndReadsTen", false, "12\r\n1 2 3 1 2 3 1 2 3 1 7 9\r\n",
     "  WARNING! More than 10 objects in init. partition file  ", ""},
    {"TwelveForTenStillChecked", false, "12\r\n1 2 3 1 2 3 1 2 3 4\r\n",
     "  WARNING! More than 10 objects in init. partition file  ", " Input partition has more clusters than requested "},
    {"NineForTen", false, "9\r\n1 2 3 1 2 3 1 2 3\r\n", "", "  Too few objects in init. partition file  "},
    {"ClusterAboveK", false, "10\r\n1 2 3 4 1 2 3 1 2 3\r\n", "", " Input partition has more clusters than requested "},
    {"ClusterZero", false, "10\r\n1 2 3 0 1 2 3 1 2 3\r\n", "", " Input partition has cluster numbers below 1 "},
    {"ClusterNegative", false, "10\r\n1 2 3 -1 1 2 3 1 2 3\r\n", "", " Input partition has cluster numbers below 1 "},
    {"ClusterNotWhole", false, "10\r\n1 2 2.5 1 1 2 3 1 2 3\r\n", "",
     " Input partition has cluster numbers that are not whole "},
    {"PartitionEndsEarly", false, "10\r\n1 2 3\r\n", "",
     "p.par, line 3: end of file after 3 of 10 values: the cluster number of object 4 missing"},
    {"PartitionWord", false, "10\r\n1 2 x 1 1 2 3 1 2 3\r\n", "",
     "p.par, line 2: the cluster number of object 3: expected a number, found 'x'"},
    {"CountNotANumber", false, "ten\r\n", "", "p.par, line 1: the number of objects: expected an integer, found 'ten'"},
    {"FiveSeedsForThree", true, "5\r\n2 5 9 11 12\r\n", "", ""},
    {"TooFewSeeds", true, "2\r\n2 5\r\n", "", "  Too few seed objects in init. file  "},
    {"SeedAboveN", true, "3\r\n2 5 11\r\n", "", " Some seeds larger than 10"},
    {"SeedZero", true, "3\r\n2 0 5\r\n", "", " Some seeds smaller than 1 "},
    {"SeedRepeated", true, "3\r\n2 5 2\r\n", "", " Some seeds are given more than once "},
    {"SeedNotWhole", true, "3\r\n2 5.5 7\r\n", "", " Some seeds are not whole numbers "},
};

// Only the values needed are examined. Of 12 cluster numbers the first 10 count, so a trailing 7
// and 9 bring just the warning, while a 4 in tenth place is refused. Of 5 seeds for 3 clusters the
// first 3 count, so 11 and 12 pass although there are only 10 objects.
class StartingFileTest : public ::testing::TestWithParam<FileCase> {};

// The checks work on text in memory, and "p.par" serves only as the name shown in messages.
TEST_P(StartingFileTest, WarnsOrRefuses) {
  const FileCase& c = GetParam();
  const StartingFileCheck check = c.seeds ? checkSeedFile(c.text, "p.par", 10, 3)
                                          : checkStartingPartition(c.text, "p.par", 10, 3);
  // An absent message becomes "", the table's sign for none. Both are compared in every case
  // because a file can earn a warning and a refusal together.
  EXPECT_EQ(check.warning.value_or(""), c.warning);
  EXPECT_EQ(check.refusal.value_or(""), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(Sateluk, StartingFileTest, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& i) { return std::string(i.param.name); });

// What each method does to the menus with raw data open, for a ratio-scale coefficient that
// takes a standardization (Bray-Curtis).
TEST(PartitioningMethodsTest, CoefficientMenusByMethod) {
  using G = CoefficientGroup;
  // The groups are stored in an array indexed by the numeric value of the enumerator.
  const auto at = [](const SatelukMenuChanges& c, G g) { return c.menus.groups[static_cast<std::size_t>(g)]; };
  const SatelukMenuChanges kmeans = satelukCoefficientMenuChanges(1, InputKind::RawData, 22);
  EXPECT_EQ(kmeans.menus.coefficientMenu, false);
  EXPECT_EQ(kmeans.menus.standardizationMenu, false);
  EXPECT_EQ(kmeans.menus.panelWidths[0], 1673);

  const SatelukMenuChanges quick = satelukCoefficientMenuChanges(3, InputKind::RawData, 22);
  EXPECT_EQ(quick.menus.standardizationMenu, false);
  // The comparison with false also fails for an empty optional, so it proves that the two items
  // are switched off and not merely left as they were.
  EXPECT_EQ(quick.weightedAndGeneralized, false);
  EXPECT_EQ(at(quick, G::Mixed), false);
  EXPECT_EQ(at(quick, G::Ordinal), false);

  // The coefficient is the same 22 as for quick clustering, so the differences come from the
  // method alone.
  const SatelukMenuChanges global = satelukCoefficientMenuChanges(4, InputKind::RawData, 22);
  EXPECT_EQ(global.menus.standardizationMenu, true);
  EXPECT_EQ(global.weightedAndGeneralized, true);
  EXPECT_EQ(at(global, G::Mixed), true);
  EXPECT_EQ(global.menus.panelWidths[1], 220);

  // Fuzzy clustering leaves no choice of coefficient but still lets the data be standardized, so
  // the two menus differ.
  const SatelukMenuChanges fuzzy = satelukCoefficientMenuChanges(5, InputKind::RawData, 35);
  EXPECT_EQ(fuzzy.menus.coefficientMenu, false);
  EXPECT_EQ(fuzzy.menus.standardizationMenu, true);

  const SatelukMenuChanges ordinal = satelukCoefficientMenuChanges(6, InputKind::RawData, 60);
  EXPECT_EQ(at(ordinal, G::Ordinal), true);
  EXPECT_EQ(at(ordinal, G::RatioScale), false);
  EXPECT_EQ(ordinal.menus.standardizationMenu, false);

  // With raw data method 4 has both menus on; the semimatrix alone turns them off.
  const SatelukMenuChanges matrix = satelukCoefficientMenuChanges(4, InputKind::SemiMatrix, 0);
  EXPECT_EQ(matrix.menus.coefficientMenu, false);
  EXPECT_EQ(matrix.menus.standardizationMenu, false);

  // The coefficient menu stays on, so the user can leave the Gower formula again, while the choice
  // of objects as rows or columns is blocked.
  const SatelukMenuChanges gower = satelukCoefficientMenuChanges(4, InputKind::RawData, 41);
  EXPECT_EQ(gower.menus.objectsAs, false);
  EXPECT_EQ(gower.menus.coefficientMenu, true);
}

// A result is the coefficient to switch to, and nullopt means that the present one stays.
TEST(PartitioningMethodsTest, CoefficientAfterMethodChoice) {
  EXPECT_EQ(coefficientAfterMethodChoice(3, InputKind::RawData, 22), 35);
  EXPECT_EQ(coefficientAfterMethodChoice(4, InputKind::RawData, 22), std::nullopt);
  EXPECT_EQ(coefficientAfterMethodChoice(6, InputKind::RawData, 22), 60);
  // Switching away from ordinal clustering works the same way: 61 does not suit method 1 and gives
  // way to 35.
  EXPECT_EQ(coefficientAfterMethodChoice(1, InputKind::RawData, 61), 35);
  // The 0 is a real code and not the absence of one, so callers must test the optional itself, as
  // UncheckMethodItems() does.
  EXPECT_EQ(coefficientAfterMethodChoice(6, InputKind::SemiMatrix, 0), 0);
  EXPECT_EQ(coefficientAfterMethodChoice(4, InputKind::SemiMatrix, 0), std::nullopt);
}

}  // namespace
