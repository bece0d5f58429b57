// Layout of WENDULOT's report blocks, line by line.
#include "wendulot_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps each record as its own string, blank ones included, so a test can compare a whole block by
// position. The view is copied into the vector, so the records outlive the call that wrote them.
struct Lines : kv::RecordSink {
  void writeRecord(std::string_view line) override { records.emplace_back(line); }
  std::vector<std::string> records;
};

// Needs s.size() <= width: the subtraction is unsigned, so a longer string would ask for a huge
// run of blanks and throw.
std::string pad(const std::string& s, std::size_t width) { return s + std::string(width - s.size(), ' '); }

TEST(WendulotReport, HeadShowsParametersAndTheFilesUsed) {
  kv::WendulotReportHead head;
  head.title = pad("Meadows", 100);
  head.rows = 5;
  head.columns = 10;
  // The expected lines below reuse these padded strings, so the trailing blanks of each field are
  // compared too.
  const std::string saved = pad("SAVED", 30), euclid = pad("EUCLIDEAN DISTANCE", 30), unused = pad("NOT USED", 30),
                    used = pad("USED", 30);
  head.matrixOption = saved;
  head.axesRequested = 2;
  head.coefficient = euclid;
  head.constant = 2.0f;
  head.standardization = unused;
  head.labels = used;
  kv::WendulotReportFiles files;
  files.data = "/data/meadows.dat";
  files.matrix = "m.dis";
  // 120 characters exceed the 100 to which the two shorter names are padded, so this line is
  // expected with neither padding nor cut.
  files.labels = std::string(120, 'L');  // a long name is shown whole
  Lines out;
  kv::writeWendulotHead(out, head, files);
  const std::vector<std::string> expected = {
      "", "", "", "",
      " PRINCIPAL CO-ORDINATES ANALYSIS PERFORMED BY PROGRAM WENDULOT",
      "",
      " " + head.title,
      "",
      " INPUT PARAMETERS",
      "",
      " NUMBER OF VARIABLES - ROWS =            5",
      " NUMBER OF OBJECTS - COLS =             10",
      " MATRIX =                          " + saved,
      " NO OF COMPONENTS RETAINED =           2",
      " COEFFICIENT =                     " + euclid,
      " CONSTANT FOR TRANSFORMATION =        2.00",
      " DATA TRANSFORMATION =             " + unused,
      " LABELS FOR OBJECTS =              " + used,
      "",
      "",
      "  INPUT DATA READ FROM FILE " + pad("/data/meadows.dat", 100),
      "  OUTPUT MATRIX IS WRITTEN TO FILE " + pad("m.dis", 100),
      "  LABELS FOR OBJECTS READ FROM FILE " + std::string(120, 'L'),
      "",
  };
  EXPECT_EQ(out.records, expected);
}

TEST(WendulotReport, StartingMatrixRowsAreFullSymmetricRows) {
  // Full matrix of order 6 with element (i, j) = 10 max + min, packed by rows of the lower triangle.
  std::vector<float> packed;
  // Element (i, j) with j <= i lands at index i(i-1)/2 + j-1: 32, for row 3 and column 2, is at
  // index 4 of the 21 values.
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= i; ++j) packed.push_back(static_cast<float>(10 * i + j));
  Lines out;
  kv::writeStartingMatrix(out, packed, 6);
  // Four heading records, then three for each row: its ROW line, five values, and the sixth value
  // on a line of its own.
  ASSERT_EQ(out.records.size(), 4u + 6u * 3u);
  EXPECT_EQ(out.records[0], "");
  EXPECT_EQ(out.records[1], "  STARTING MATRIX");
  EXPECT_EQ(out.records[2], "");
  EXPECT_EQ(out.records[3], "");
  EXPECT_EQ(out.records[4], "  ROW  1");
  EXPECT_EQ(out.records[5], "    11.00000    21.00000    31.00000    41.00000    51.00000");
  EXPECT_EQ(out.records[6], "    61.00000");
  EXPECT_EQ(out.records[7], "  ROW  2");
  // Row 2 takes 21 and 22 from its own packed row, then 32, 42 and 52 from column 2 of the rows
  // below, which shows the triangle being mirrored.
  EXPECT_EQ(out.records[8], "    21.00000    22.00000    32.00000    42.00000    52.00000");
}

TEST(WendulotReport, EigenvalueBlocks) {
  // Six values force a break after the fifth. The sum passed below is 6 + 2 = 8, and the
  // percentages are 6/8 = 75 and 2/8 = 25, for the positive values only.
  const std::vector<float> e = {6.0f, 2.0f, 0.0f, -1.0f, -2.5f, -3.0f};
  const std::vector<float> pct = {75.0f, 25.0f};
  Lines out;
  kv::writeEigenvalueBlocks(out, e, 8.0f, 2, pct);
  const std::vector<std::string> expected = {
      "", "", "",
      "  EIGENVALUES",
      "     6.00000     2.00000     0.00000    -1.00000    -2.50000",
      "    -3.00000",
      "  SUM OF POSITIVE EIGENVALUES",
      "     8.00000",
      "  NUMBER OF POSITIVE EIGENVALUES",
      "           2",
      "  EIGENVALUES AS PERCENT",
      "       75.00       25.00",
  };
  EXPECT_EQ(out.records, expected);
}

TEST(WendulotReport, EigenvectorsAndCoordinatesPerObject) {
  // Three objects, two axes kept of three, column by column.
  const std::vector<float> r = {0.5f, -0.25f, 0.125f, 1.0f, 2.0f, 3.0f, 9.0f, 9.0f, 9.0f};
  Lines out;
  // With order 3 and two axes kept, only the first six values may appear; the 9s of the third
  // column would show up if the limit were ignored.
  kv::writeEigenvectors(out, r, 3, 2);
  kv::writeCoordinatesHeading(out);
  const std::string label = "Hill 1  ";
  // An object's coordinates lie one column length apart: object 1 takes r[0] = 0.5 and r[3] = 1.0.
  kv::writeObjectCoordinates(out, 1, &label, r, 3, 2);
  std::vector<float> twelve(12, 0.0f);
  // Index 11 is object 12 on the single axis. The null label passed next makes the heading fall
  // back to the object's number.
  twelve[11] = -7.5f;
  kv::writeObjectCoordinates(out, 12, nullptr, twelve, 12, 1);
  const std::vector<std::string> expected = {
      "",
      "  EIGENVECTORS",
      "",
      "  VECTOR   1",
      "     0.50000    -0.25000     0.12500",
      "",
      "  VECTOR   2",
      "     1.00000     2.00000     3.00000",
      "", "", "",
      "  COORDINATES",
      "", "",
      "    1 Hill 1  ",
      "     0.50000     1.00000",
      "  OBJECT 12",
      "    -7.50000",
  };
  EXPECT_EQ(out.records, expected);
}

}  // namespace
