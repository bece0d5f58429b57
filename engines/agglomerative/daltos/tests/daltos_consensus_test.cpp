// DALTOS's consensus modes as a program: hand-written partition set files in both forms, whose
// saved disagreement counts are checked against counts computed in numpy from the partitions the
// files mean; the consensus report, the isolation of strict consensus classes, and the files the
// run refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "daltos_launch.h"
#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/front_end_fields.h"
#include "kvtest/reference.h"

namespace {

using daltostest::ConsensusLaunch;
using daltostest::field;
using kvtest::Interpreter;
using kvtest::readFile;
using kvtest::writeFile;
namespace fs = std::filesystem;

struct ConsensusCase {
  const char* name;
  int mode;
  int objects;
  std::vector<std::vector<int>> partitions;  // what the file means: the class of objects 1..n
  const char* file;                          // the partition set file as a user writes it
};

const ConsensusCase kCases[] = {
    // Class numbers; the first block runs over two lines, the second has a value too many.
    {"ClassNumbers", 1, 6, {{1, 1, 2, 2, 3, 3}, {5, 5, 5, 7, 7, 7}, {1, 2, 1, 2, 1, 2}},
     "1 1 2\r\n2 3 3\r\n5 5 5 7 7 7 99\r\n1 2 1 2 1 2\r\n"},
    // Class lists: the list, then each size on a record of its own, whatever follows it there.
    {"ClassLists", 2, 7, {{1, 2, 1, 3, 2, 3, 1}, {1, 1, 1, 1, 2, 3, 3}},
     "3 1 7 2 5\r\n4 6\r\n3 99\r\n2 9 9\r\n2\r\n1 2 3 4 5 6 7\r\n4\r\n1 7\r\n2\r\n"},
    // Any mode above 2 reads class lists; a class may be a single object, a size may be 0.
    {"ModeThreeReadsClassLists", 3, 5, {{1, 1, 2, 4, 4}, {1, 1, 1, 2, 2}},
     "2 1 3\r\n5 4\r\n2 7\r\n1\r\n0\r\n2\r\n1 3 2 4 5\r\n3 0\r\n2\r\n"},
};

// numpy: for every pair i >= j of objects (the lower triangle with the diagonal, row by row), the
// number of partitions that put i and j in different classes.
constexpr const char* kScript = R"PY(
import glob, os
import numpy as np
for path in sorted(glob.glob("*.cls")):
    p = np.loadtxt(path, dtype=int, ndmin=2)
    apart = (p[:, :, None] != p[:, None, :]).sum(axis=0)
    n = p.shape[1]
    values = [apart[i, j] for i in range(n) for j in range(i + 1)]
    print(os.path.basename(path)[:-4], "counts", " ".join(str(v) for v in values))
)PY";

kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-daltos-consensus", [](const fs::path& dir) {
    for (const ConsensusCase& c : kCases) {
      std::string text;
      for (const auto& p : c.partitions) {
        for (const int v : p) text += std::to_string(v) + " ";
        text += "\n";
      }
      writeFile(dir / (std::string(c.name) + ".cls"), text);
    }
  });
  return b;
}

class DaltosConsensus : public kvtest::EngineRunTest {
 protected:
  DaltosConsensus() : EngineRunTest(KV_DALTOS_PROGRAM, daltostest::kParameterFile) {}
};

class DaltosConsensusCounts : public DaltosConsensus, public ::testing::WithParamInterface<ConsensusCase> {};

TEST_P(DaltosConsensusCounts, SavedCountsAreTheDisagreementsOfThePartitions) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  const ConsensusCase& c = GetParam();
  ASSERT_EQ(batch().run(Interpreter::Python, kScript), "");
  const kvtest::ReferenceTable table = kvtest::parseReferenceTable(batch().output(Interpreter::Python));
  const auto expected = table.find(std::string(c.name) + " counts");
  ASSERT_NE(expected, table.end());

  writeFile(dir / "parts.txt", c.file);
  ConsensusLaunch l;
  l.mode = c.mode;
  l.objects = c.objects;
  l.partitions = static_cast<int>(c.partitions.size());
  runOn(l.text());
  expectSuccess();
  const std::vector<double> saved = kvtest::readNumbers(dir / "counts.dis");
  EXPECT_EQ(saved, expected->second);
  // The bare form: eight values a line, running on from one row to the next.
  const auto records = file("counts.dis");
  EXPECT_EQ(records.size(), (expected->second.size() + 7) / 8);
  EXPECT_EQ(records[0].size(), 80u);
  EXPECT_EQ(file("consensus.den").size(), static_cast<std::size_t>(c.objects) + 1);
  EXPECT_TRUE(has(console, " STRICT CONSENSUS FOUND"));
  EXPECT_FALSE(contains(report(), "STRICT CONSENSUS FOUND"));  // the window only
  EXPECT_EQ(readFile(dir / "parts.txt"), c.file);
}

INSTANTIATE_TEST_SUITE_P(Files, DaltosConsensusCounts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DaltosConsensus, ReportHeadAndFileLines) {
  writeFile(dir / "parts.txt", kCases[0].file);
  ConsensusLaunch l;
  l.sequence = 2;
  l.sequenceFile = "consensus.seq";
  runOn(l.text());
  expectSuccess();
  const std::vector<std::string> head = {
      "***   KAL-VOR PROGRAM DALTOS - ver. March 00  ***",
      "***        HIERARCHICAL  CLUSTERING           ***",
      "***         BY GLOBAL OPTIMIZATION            ***",
      "",
      "",
      " HIERARCHICAL CONSENSUS BY PROGRAM DALTOS",
      "",
      "Consensus of three partitions" + std::string(31, ' '),
      "",
      " INPUT PARAMETERS",
      " NUMBER OF OBJECTS =                   6",
      " NUMBER OF PARTITIONS =                3",
      " OBJECT SEQUENCE IN DENDROGRAM = " + field("SAVED"),
      " RESOLUTION OF TIES =            " + field("SUBOPTIMAL FUSION"),
      " LABELS FOR OBJECTS =            " + field("NOT USED"),
      " DIST. MATRIX =                  " + field("SAVED"),
      "",
      "",
      "  INPUT DATA READ FROM FILE " + padded("parts.txt"),
      "  OUTPUT MATRIX IS WRITTEN TO FILE " + padded("counts.dis"),
      "  DENDROGRAM DATA ARE WRITTEN IN FILE " + padded("consensus.den"),
      "  SEQUENCE OF OBJECTS SAVED IN FILE" + padded("consensus.seq"),
      "",
  };
  const auto r = report();
  ASSERT_NO_FATAL_FAILURE(kvtest::expectBeginsWith(r, head));
  EXPECT_EQ(file("consensus.den")[0], "Dendrogram from " + padded("Consensus of three partitions"));
  EXPECT_EQ(file("consensus.seq")[0], "Sequence from " + padded("Consensus of three partitions"));
}

// Two identical partitions into three pairs: the pairs are strict consensus classes at level 0;
// every candidate then joins two pairs and leaves a between mean of 2 = P, so the classes are
// isolated and the closing step, with every level 0, fuses them at 1.
TEST_F(DaltosConsensus, IdenticalPartitionsLeaveIsolatedClasses) {
  writeFile(dir / "parts.txt", "1 1 2 2 3 3\r\n1 1 2 2 3 3\r\n");
  ConsensusLaunch l;
  l.partitions = 2;
  l.save = 0;
  runOn(l.text());
  expectSuccess();
  EXPECT_TRUE(has(report(), "               ALL CONSENSUS CLASSES ARE ISOLATED"));
  EXPECT_TRUE(has(report(), "         3                2"));
  EXPECT_EQ(kvtest::dendrogramLevels(file("consensus.den")), (std::vector<double>{0, 0, 0, 1, 1}));
  EXPECT_FALSE(exists("counts.dis"));
}

ConsensusLaunch classLists() {
  ConsensusLaunch l;
  l.mode = 2;
  l.partitions = 2;
  return l;
}

ConsensusLaunch classNumbers() { return ConsensusLaunch{}; }

const kvtest::FailureCase kRefusals[] = {
    {"MissingPartitionFile", classNumbers().text(), "other.txt", "1 1 2 2 3 3\r\n",
     "partition file 'parts.txt' does not exist", true},
    {"ShortBlock", classNumbers().text(), "parts.txt", "1 1 2 2 3 3\r\n1 1 1 2 2 2\r\n1 2 1 2\r\n",
     "parts.txt, record 4: end of file after 4 of 6 values: partition 3, class number of object 5 missing", true},
    {"ObjectListedTwice", classLists().text(), "parts.txt", "1 2 3 4 5 6\r\n6\r\n1 2 3 3 5 6\r\n6\r\n",
     "parts.txt, record 3: partition 2, object 4 of the class list: object 3 is listed twice, as items 3 and 4", true},
    {"SizesAddingUpToOneMore", classLists().text(), "parts.txt", "1 2 3 4 5 6\r\n3\r\n4\r\n",
     "parts.txt, record 3: partition 1, size of class 2 is 4: the sizes add up to 7, beyond the 6 objects", true},
    {"ObjectOutsideTheSet", classLists().text(), "parts.txt", "1 2 3 4 5 9\r\n6\r\n",
     "parts.txt, record 1: partition 1, object 6 of the class list is 9, outside 1 to 6", true},
};

class DaltosConsensusRefusal : public DaltosConsensus, public ::testing::WithParamInterface<kvtest::FailureCase> {};

TEST_P(DaltosConsensusRefusal, StopsBeforeTheReport) {
  const kvtest::FailureCase& c = GetParam();
  writeFile(dir / c.file, c.contents);
  writeFile(dir / "SUCCES.KV$", "");
  runOn(c.parameters);
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(result, dir.path(), c.message));
  EXPECT_EQ(readFile(dir / daltostest::kParameterFile), c.parameters);
  EXPECT_FALSE(exists("consensus.den"));
  EXPECT_FALSE(exists("counts.dis"));
}

INSTANTIATE_TEST_SUITE_P(Files, DaltosConsensusRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
