// Cross-checks against scipy cdist: WIXOR's formulas on random seeds and objects, and the leader
// rule checked from the files that WIXOR runs on random data write.
//
// One batch: the data sets are written and WIXOR runs on each of them once, then one Python run
// computes every reference value (the formulas' values, and the dissimilarities between the seeds
// of each written selected-object data file and every object of its data file).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "seed_dissimilarity.h"
#include "kvtest/compare.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;
using kvtest::Tolerance;

const std::string kProgram = KV_WIXOR_PROGRAM;

// The formulas scipy has: the binary ones on x > 0, the others as they stand or scaled.
struct Formula {
  const char* name;
  std::int32_t code;
  double relative;
};

const Formula kFormulas[] = {
    {"Jaccard", 4, 1e-5},       {"Hamming", 5, 1e-5},        {"RussellRao", 6, 1e-5},
    {"Dice", 7, 1e-5},          {"RogersTanimoto", 8, 1e-5}, {"SokalSneath", 14, 1e-5},
    {"Correlation", 21, 1e-3},  {"BrayCurtis", 22, 1e-5},    {"CityBlock", 31, 1e-5},
    {"CityBlockOverP", 32, 1e-5}, {"Canberra", 33, 1e-5},   {"CanberraOverP", 34, 1e-5},
    {"Euclidean", 35, 1e-5},    {"ChordAsCosine", 36, 1e-5}, {"Cosine", 37, 1e-5},
};

// Runs of WIXOR whose files the leader-rule check reads. Objects are uniform in [0, 1) (a third
// of the values 0 for the binary code); two runs sit on either side of 99 x 1500 values.
struct Scenario {
  const char* name;
  std::int32_t code;
  std::int32_t objects;
  std::int32_t variables;
  double radius;
  bool transpose;  // the data file holds the objects as columns
  double random;
};

const Scenario kScenarios[] = {
    {"Euclidean", 35, 2000, 5, 0.35, false, 0.4711},
    {"CityBlockColumns", 31, 1500, 8, 1.4, true, 0.9001},
    {"Jaccard", 4, 800, 12, 0.55, false, 0.25},
    {"Cosine", 37, 1000, 6, 0.05, false, 0.6},
    {"Correlation", 21, 700, 10, 0.4, true, 0.33},
    {"Canberra", 33, 900, 7, 2.2, false, 0.75},
    {"AtLargeDataBound", 35, 1500, 99, 3.6, false, 0.5},
    {"AboveLargeDataBound", 35, 1501, 99, 3.6, true, 0.5},
};

constexpr std::int32_t kSeedCount = 40;
constexpr std::int32_t kObjectCount = 150;
constexpr std::int32_t kVariables = 23;

constexpr const char* kPythonScript = R"PY(
import numpy as np
from scipy.spatial.distance import cdist

def numbers(path, skip):
    with open(path) as f:
        return np.array(' '.join(f.read().splitlines()[skip:]).split(), dtype=float)

def dissimilarities(code, x, y):
    p = x.shape[1]
    binary = {4: 'jaccard', 5: 'hamming', 6: 'russellrao', 7: 'dice', 8: 'rogerstanimoto', 14: 'sokalsneath'}
    if code in binary:
        return cdist(x > 0, y > 0, binary[code])
    if code == 21: return cdist(x, y, 'correlation')
    if code == 22: return cdist(x, y, 'braycurtis')
    if code == 31: return cdist(x, y, 'cityblock')
    if code == 32: return cdist(x, y, 'cityblock') / p
    if code == 33: return cdist(x, y, 'canberra')
    if code == 34: return cdist(x, y, 'canberra') / p
    if code == 35: return cdist(x, y, 'euclidean')
    if code == 36: return np.sqrt(2 * cdist(x, y, 'cosine'))
    if code == 37: return cdist(x, y, 'cosine')
    raise ValueError(code)

seeds = np.loadtxt('kernel_seeds.dat', skiprows=2, ndmin=2)
objects = np.loadtxt('kernel_objects.dat', skiprows=2, ndmin=2)
for code in [int(c) for c in open('formulas.txt').read().split()]:
    np.savetxt('formula_%d.txt' % code, dissimilarities(code, seeds, objects).ravel(), fmt='%.17g')

for line in open('scenarios.txt').read().splitlines():
    name, code, transpose = line.split()
    data = np.loadtxt(name + '/data.dat', skiprows=2, ndmin=2)
    if transpose == '1':
        data = data.T
    counts = open(name + '/SelectedObjects.dat').read().splitlines()[1].split()
    selected = numbers(name + '/SelectedObjects.dat', 2).reshape(int(counts[0]), int(counts[1]))
    np.savetxt(name + '/distances.txt', dissimilarities(int(code), selected, data).ravel(), fmt='%.17g')
)PY";

// Values in [0, 1), about a third of them 0 when `zeros`; every object has a value above 0 and
// one of 0, so that no binary formula is 0/0.
std::vector<float> randomRows(std::int32_t n, std::int32_t p, std::mt19937& gen, bool zeros) {
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  std::vector<float> rows(static_cast<std::size_t>(n) * p);
  for (float& v : rows) {
    v = uniform(gen);
    if (zeros && uniform(gen) < 0.33f) v = 0.0f;
  }
  if (zeros) {
    for (std::int32_t j = 0; j < n; ++j) {
      rows[static_cast<std::size_t>(j) * p] = 0.0f;
      rows[static_cast<std::size_t>(j) * p + 1] = 0.5f + 0.5f * uniform(gen);
    }
  }
  return rows;
}

std::string eField(double value, int width) {
  char mantissa[64];
  std::snprintf(mantissa, sizeof mantissa, "%.*E", width - 9, value);
  std::string s(mantissa);
  const std::size_t e = s.find('E');
  const int exponent = std::stoi(s.substr(e + 1));
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  s = s.substr(0, e) + tail;
  return s[0] == '-' ? s : " " + s;
}

// What one run left: its status and console, and the data it was given (objects as rows).
struct ScenarioRun {
  int status = -1;
  std::string console;
  std::vector<float> objects;  // object j's values at j * p
};

struct Batch {
  kvtest::ScratchDir dir{"kv-wixor-reference"};
  std::vector<float> kernelSeeds, kernelObjects;
  std::vector<ScenarioRun> runs;
  std::string error;  // why the reference run failed ("" when it did not)
};

void runScenario(const Scenario& s, const fs::path& folder, std::mt19937& gen, ScenarioRun& run) {
  fs::create_directories(folder);
  run.objects = randomRows(s.objects, s.variables, gen, s.code <= 19);
  std::vector<float> fileRows = run.objects;
  std::int32_t rows = s.objects;
  std::int32_t cols = s.variables;
  if (s.transpose) {
    std::swap(rows, cols);
    for (std::int32_t j = 0; j < s.objects; ++j)
      for (std::int32_t v = 0; v < s.variables; ++v)
        fileRows[static_cast<std::size_t>(v) * s.objects + j] = run.objects[static_cast<std::size_t>(j) * s.variables + v];
  }
  kvtest::writeDataFile(folder / "data.dat", s.name, rows, cols, fileRows);
  char head[64];
  std::snprintf(head, sizeof head, "%10d%10d%4d ", rows, cols, s.code);
  char flags[16];
  std::snprintf(flags, sizeof flags, "%3d%3d", s.transpose ? 1 : 0, 0);
  kvtest::writeFile((folder / "WIXOR.kv$").string(),
                    std::string(head) + eField(s.radius, 23) + " " + flags + eField(s.random, 20) +
                        "\r\ndata.dat\r\nquick.par\r\nSelectedObjects.dat\r\nClSelObjects.lab\r\n0\r\n");
  const kvtest::RunResult r = kvtest::runProgram(kProgram, folder);
  run.status = r.status;
  run.console = r.output;
}

Batch& batch() {
  static std::unique_ptr<Batch> b = [] {
    auto made = std::make_unique<Batch>();
    std::mt19937 gen(3803);
    made->kernelSeeds = randomRows(kSeedCount, kVariables, gen, true);
    made->kernelObjects = randomRows(kObjectCount, kVariables, gen, true);
    kvtest::writeDataFile(made->dir / "kernel_seeds.dat", "seeds", kSeedCount, kVariables, made->kernelSeeds);
    kvtest::writeDataFile(made->dir / "kernel_objects.dat", "objects", kObjectCount, kVariables,
                               made->kernelObjects);
    std::ofstream formulas(made->dir / "formulas.txt");
    for (const Formula& f : kFormulas) formulas << f.code << "\n";
    formulas.close();
    std::ofstream scenarios(made->dir / "scenarios.txt");
    for (const Scenario& s : kScenarios) {
      made->runs.emplace_back();
      runScenario(s, made->dir / s.name, gen, made->runs.back());
      scenarios << s.name << " " << s.code << " " << (s.transpose ? 1 : 0) << "\n";
    }
    scenarios.close();
    try {
      kvtest::runReference(Interpreter::Python, kPythonScript, made->dir.path());
    } catch (const std::exception& e) {
      made->error = e.what();
    }
    return made;
  }();
  return *b;
}

class FormulaAgainstCdist : public ::testing::TestWithParam<Formula> {};

TEST_P(FormulaAgainstCdist, EverySeedObjectPair) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  const Formula& f = GetParam();
  Batch& b = batch();
  ASSERT_EQ(b.error, "");
  const std::vector<double> reference = kvtest::readNumbers(b.dir / ("formula_" + std::to_string(f.code) + ".txt"));
  // The objects variable by variable, all swept against each seed at once.
  const std::int64_t stride = kv::seedBlockCeiling(kObjectCount);
  std::vector<float> columns(static_cast<std::size_t>(stride) * kVariables, 0.0f);
  for (std::int32_t k = 0; k < kObjectCount; ++k)
    for (std::int32_t v = 0; v < kVariables; ++v)
      columns[static_cast<std::size_t>(v * stride + k)] = b.kernelObjects[static_cast<std::size_t>(k) * kVariables + v];
  std::vector<float> ours;
  std::vector<float> out(static_cast<std::size_t>(stride));
  for (std::int32_t s = 0; s < kSeedCount; ++s) {
    const std::span<const float> seed(b.kernelSeeds.data() + static_cast<std::size_t>(s) * kVariables, kVariables);
    kv::seedDissimilarities(f.code, seed, columns.data(), stride, kObjectCount, out.data());
    ours.insert(ours.end(), out.begin(), out.begin() + kObjectCount);
  }
  EXPECT_TRUE(kvtest::valuesNear(ours, reference, Tolerance{f.relative, 1e-6}));
}

INSTANTIATE_TEST_SUITE_P(Scipy, FormulaAgainstCdist, ::testing::ValuesIn(kFormulas),
                         [](const ::testing::TestParamInfo<Formula>& info) { return std::string(info.param.name); });

// The numbers of a text after its first `skip` lines.
template <typename T>
std::vector<T> numbersAfter(const std::string& text, std::size_t skip) {
  const std::vector<std::string> l = kvtest::lines(text);
  std::vector<T> out;
  for (std::size_t i = skip; i < l.size(); ++i) {
    std::istringstream in(l[i]);
    for (T x; in >> x;) out.push_back(x);
  }
  return out;
}

class LeaderRule : public ::testing::TestWithParam<std::size_t> {};

// From the written files alone: line k of the label file names the object whose data are record k
// of the selected-object data file; each seed is in its own cluster (it was unclustered when
// drawn); every object is in the cluster of the first seed, in label-file order, within the radius
// of it. A dissimilarity within a rounding margin of the radius could go either way and is not
// held against the run.
TEST_P(LeaderRule, FromWrittenFiles) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  const Scenario& s = kScenarios[GetParam()];
  Batch& b = batch();
  const ScenarioRun& run = b.runs[GetParam()];
  ASSERT_EQ(run.status, 0) << run.console;
  ASSERT_EQ(b.error, "");
  const fs::path folder = b.dir / s.name;
  EXPECT_TRUE(fs::exists(folder / "SUCCES.KV$"));
  EXPECT_EQ(fs::exists(folder / "NEWDATA.kv$"), s.transpose);

  const std::string partitionText = kvtest::readFile((folder / "quick.par").string());
  const std::vector<std::int32_t> partitionNumbers = numbersAfter<std::int32_t>(partitionText, 0);
  ASSERT_EQ(partitionNumbers.size(), static_cast<std::size_t>(s.objects) + 1);
  ASSERT_EQ(partitionNumbers[0], s.objects);
  const std::vector<std::int32_t> cluster(partitionNumbers.begin() + 1, partitionNumbers.end());
  const std::vector<std::int32_t> seeds =
      numbersAfter<std::int32_t>(kvtest::readFile((folder / "ClSelObjects.lab").string()), 1);
  const auto nSeeds = static_cast<std::int32_t>(seeds.size());
  ASSERT_GE(nSeeds, 2) << "choose a radius that makes several clusters";
  const std::string selectedText = kvtest::readFile((folder / "SelectedObjects.dat").string());
  const std::vector<float> selected = numbersAfter<float>(selectedText, 2);
  ASSERT_EQ(selected.size(), static_cast<std::size_t>(nSeeds) * s.variables);
  EXPECT_EQ(numbersAfter<std::int32_t>(kvtest::lines(selectedText)[1], 0),
            (std::vector<std::int32_t>{nSeeds, s.variables}));

  for (std::int32_t k = 0; k < nSeeds; ++k) {
    const std::int32_t object = seeds[static_cast<std::size_t>(k)];
    ASSERT_GE(object, 1);
    ASSERT_LE(object, s.objects);
    for (std::int32_t v = 0; v < s.variables; ++v)
      ASSERT_EQ(selected[static_cast<std::size_t>(k) * s.variables + v],
                run.objects[static_cast<std::size_t>(object - 1) * s.variables + v])
          << "record " << k + 1 << " is not object " << object;
    ASSERT_EQ(cluster[static_cast<std::size_t>(object - 1)], k + 1) << "seed " << k + 1;
  }

  const std::vector<double> d = kvtest::readNumbers(folder / "distances.txt");
  ASSERT_EQ(d.size(), static_cast<std::size_t>(nSeeds) * s.objects);
  const double margin = 1e-4 * s.radius;
  std::int32_t joined = 0;
  for (std::int32_t j = 0; j < s.objects; ++j) {
    const std::int32_t c = cluster[static_cast<std::size_t>(j)];
    ASSERT_GE(c, 1);
    ASSERT_LE(c, nSeeds);
    const auto at = [&](std::int32_t k) { return d[static_cast<std::size_t>(k) * s.objects + j]; };
    EXPECT_LE(at(c - 1), s.radius + margin) << "object " << j + 1 << " is not within the radius of seed " << c;
    for (std::int32_t k = 0; k < c - 1; ++k)
      ASSERT_GT(at(k), s.radius - margin) << "object " << j + 1 << " was within the radius of seed " << k + 1
                                          << " before seed " << c;
    if (seeds[static_cast<std::size_t>(c - 1)] != j + 1) ++joined;
  }
  EXPECT_GT(joined, 0) << "choose a radius that lets objects join";
}

INSTANTIATE_TEST_SUITE_P(Runs, LeaderRule, ::testing::Range<std::size_t>(0, std::size(kScenarios)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::string(kScenarios[info.param].name);
                         });

}  // namespace
