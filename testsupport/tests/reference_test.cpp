// Tests of the reference runs: one interpreter start per batch, its outcome kept for every case.
#include "kvtest/reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/files.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;

TEST(ReferenceBatch, WritesItsInputsOnceAndRunsEachInterpreterOnce) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  int writes = 0;
  kvtest::ReferenceBatch batch("kv-batch", [&](const fs::path& dir) {
    ++writes;
    kvtest::writeFile(dir / "in.txt", "2 3\n");
  });
  // Each start appends a line to runs.txt, so a second start would show.
  const char* script =
      "a, b = map(int, open('in.txt').read().split())\n"
      "open('runs.txt', 'a').write('run\\n')\n"
      "print(a * b)\n";
  EXPECT_EQ(batch.run(Interpreter::Python, script), "");
  EXPECT_EQ(batch.run(Interpreter::Python, "raise SystemExit(1)\n"),
            "");  // the first outcome stays
  EXPECT_EQ(batch.output(Interpreter::Python), "6\n");
  EXPECT_EQ(kvtest::readFile(batch / "runs.txt"), "run\n");
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(batch.output(Interpreter::R), "");
}

TEST(ReferenceBatch, AFailureIsKeptWithTheInterpretersMessage) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  kvtest::ReferenceBatch batch("kv-batch");
  const std::string first =
      batch.run(Interpreter::Python, "import sys\nsys.stderr.write('no data\\n')\nsys.exit(2)\n");
  EXPECT_NE(first.find("status 2"), std::string::npos) << first;
  EXPECT_NE(first.find("no data"), std::string::npos) << first;
  EXPECT_EQ(batch.run(Interpreter::Python, "print(1)\n"), first);
}

// Lines "case quantity values...": each case's table under its quantities; a line of fewer than
// two words is passed over, as in parseReferenceTable.
TEST(Reference, CaseTablesSplitTheKeyAtTheFirstBlank) {
  const auto cases = kvtest::parseCaseTables("a cmeans 1 2\nb fanny 0.5 -0.25\nlonely\na fanny 3\n");
  ASSERT_EQ(cases.size(), 2u);
  EXPECT_EQ(cases.at("a").at("cmeans"), (std::vector<double>{1, 2}));
  EXPECT_EQ(cases.at("a").at("fanny"), std::vector<double>{3});
  EXPECT_EQ(cases.at("b").size(), 1u);
  EXPECT_EQ(cases.at("b").at("fanny"), (std::vector<double>{0.5, -0.25}));
}

TEST(Reference, RScriptRunsWithoutAShell) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  const kvtest::ScratchDir dir("kv-r");
  EXPECT_EQ(kvtest::runReference(Interpreter::R, "cat(sum(1:4), '\\n')\n", dir.path()), "10 \n");
  EXPECT_THROW(kvtest::runReference(Interpreter::R, "stop('refused')\n", dir.path()),
               std::runtime_error);
}

TEST(Compare, PackedNearNamesTheFirstMismatchingPair) {
  const std::vector<double> reference =
      kvtest::packedFromCondensed(3, std::vector<double>{1, 2, 3});
  EXPECT_EQ(reference, (std::vector<double>{0, 1, 0, 2, 3, 0}));
  EXPECT_TRUE(kvtest::packedNear(std::vector<float>{0, 1, 0, 2, 3, 0}, reference, 3));
  const auto bad = kvtest::packedNear(std::vector<float>{0, 1, 0, 2, 3.1f, 0}, reference, 3);
  EXPECT_FALSE(bad);
  EXPECT_NE(std::string(bad.message()).find("objects 2 and 3"), std::string::npos) << bad.message();
  EXPECT_TRUE(
      kvtest::valuesNear(std::vector<float>{NAN, INFINITY}, std::vector<double>{NAN, INFINITY}));
  EXPECT_FALSE(kvtest::valuesNear(std::vector<float>{NAN}, std::vector<double>{0.0}));
}

// Bit for bit: equal floats of different bits differ, the same NaN matches.
TEST(Compare, SameFloatsComparesBits) {
  const std::vector<float> a{1.5f, -0.0f, NAN};
  EXPECT_TRUE(kvtest::sameFloats(a, a));
  EXPECT_FALSE(kvtest::sameFloats(a, std::vector<float>{1.5f, 0.0f, NAN}));
  EXPECT_FALSE(kvtest::sameFloats(a, std::vector<float>{std::nextafter(1.5f, 2.0f), -0.0f, NAN}));
  EXPECT_FALSE(kvtest::sameFloats(a, std::vector<float>{1.5f, -0.0f}));
}

}  // namespace
