// The start of one relocation search: which of the engine's rules each starting-partition code
// calls, what it is given and what the search starts from, and the stop when random seed objects
// cannot be drawn.
#include "search_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "channel.h"
#include "engine_error.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"
#include "starting_partition_codes.h"

namespace {

using Clusters = std::vector<std::int32_t>;

// Rules that say which of them ran: a random partition of all 2s, farthest points 5, 1, and a
// nearest-seed partition that puts every object in the cluster of the first seed.
struct RecordingRules {
  std::string calls;
  std::int32_t seedGiven = 0;
  Clusters seedsGiven;
  kv::SearchStartRules rules() {
    kv::SearchStartRules r;
    r.randomPartition = [this](std::int32_t& seed) {
      calls += "random ";
      seedGiven = seed;
      seed = 77;
      return Clusters(5, 2);
    };
    r.farthestPoints = [this](std::span<std::int32_t> seeds) {
      calls += "farthest ";
      seedsGiven.assign(seeds.begin(), seeds.end());
      seeds[0] = 5;
      seeds[1] = 1;
    };
    r.nearestSeed = [this](std::span<const std::int32_t> seeds) {
      calls += "nearest ";
      seedsGiven.assign(seeds.begin(), seeds.end());
      return Clusters(5, seeds[0]);
    };
    return r;
  }
};

struct StartCase {
  const char* name;
  std::int32_t start;
  const char* calls;
  Clusters seeds;       // the search's seeds, and what the nearest-seed rule was given
  Clusters membership;  // the search's starting partition
};

const StartCase kStarts[] = {
    {"FromPartition", kv::kStartFromPartition, "", {}, {1, 2, 1, 2, 2}},
    {"Random", kv::kStartRandom, "random ", {}, {2, 2, 2, 2, 2}},
    {"FromSeeds", kv::kStartFromSeeds, "nearest ", {4, 3}, {4, 4, 4, 4, 4}},
    {"FarthestPoints", kv::kStartFarthestPoints, "farthest nearest ", {5, 1}, {5, 5, 5, 5, 5}},
};

// A parameter file whose second record holds the random real, for the fault to name.
struct ParameterFile {
  ParameterFile() {
    kvtest::writeFile(name, "0\r\n10 2 3 1073741.824\r\n");
    channel.open(name);
  }
  kvtest::ScratchDir dir;
  std::string name = dir / "RUN.KV$";
  kv::Channel channel;
};

kv::SearchStartSettings settingsOf(std::int32_t start, std::int32_t objects, std::int32_t clusters) {
  kv::SearchStartSettings settings;
  settings.start = start;
  settings.objects = objects;
  settings.clusters = clusters;
  return settings;
}

class SearchStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(SearchStartTest, TheStartCallsOnlyItsRules) {
  const StartCase& c = GetParam();
  ParameterFile parameters;
  const kv::StartingInput input{{1, 2, 1, 2, 2}, {4, 3}};
  RecordingRules recording;
  std::int32_t seed = 12345;
  const kv::SearchStart start = kv::startSearch(parameters.channel, settingsOf(c.start, 5, 2), input, seed, recording.rules());
  EXPECT_EQ(recording.calls, c.calls);
  EXPECT_EQ(start.seeds, c.seeds);
  EXPECT_EQ(start.membership, c.membership);
  if (!c.seeds.empty()) {
    EXPECT_EQ(recording.seedsGiven, c.seeds);
  }
  // Only the random draws advance the generator, and they draw from the engine's state.
  if (c.start == kv::kStartRandom) {
    EXPECT_EQ(recording.seedGiven, 12345);
    EXPECT_EQ(seed, 77);
  } else {
    EXPECT_EQ(seed, 12345);
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, SearchStartTest, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// Random seeds are distinct objects; the nearest-seed rule grows the partition from them.
TEST(SearchStart, RandomSeedsAreDistinctObjects) {
  ParameterFile parameters;
  RecordingRules recording;
  std::int32_t seed = 1;
  const kv::SearchStart start =
      kv::startSearch(parameters.channel, settingsOf(kv::kStartFromRandomSeeds, 5, 5), {}, seed, recording.rules());
  EXPECT_EQ(recording.calls, "nearest ");
  Clusters sorted = start.seeds;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (Clusters{1, 2, 3, 4, 5}));
  EXPECT_EQ(start.membership, Clusters(5, start.seeds[0]));
}

// The seed 2^30 is a fixed point of the generator: the draws never reach a second seed object, and
// the run stops as a fault of the random real, naming the record that holds it.
TEST(SearchStart, RandomSeedsThatNeverCompleteAreAFaultOfTheRandomReal) {
  ParameterFile parameters;
  kv::SearchStartSettings settings = settingsOf(kv::kStartFromRandomSeeds, 10, 2);
  settings.random = 1073741.824f;
  settings.randomRecord = 2;
  RecordingRules recording;
  std::int32_t seed = 1 << 30;
  EXPECT_EQ(kvtest::errorOf<kv::EngineError>(
                [&] { kv::startSearch(parameters.channel, settings, {}, seed, recording.rules()); }),
            parameters.name + ", record 2: the random numbers of the random real 1073741.875000 do not reach 2 "
                              "distinct seed objects; a random real between 0 and 1 does");
  EXPECT_EQ(recording.calls, "");
}

}  // namespace
