// The starts of the relocation searches of PUTHAL (on its data) and FOSKAM (on a semimatrix): the
// starting input read before the report starts, and one search's starting partition built from it,
// drawn at random, or grown from seed objects by the engine's own rules.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace kv {

class Channel;
class EngineFrame;

// What the starts take from the parameter file: the starting-partition code
// (starting_partition_codes.h), the counts, the file of a start from a partition or from seeds and
// how its partition is written, and the random real with the record that holds it.
struct SearchStartSettings {
  std::int32_t start = 0;
  std::int32_t objects = 0;
  std::int32_t clusters = 0;
  std::string_view startFile;
  bool objectSequences = false;  // a partition file of object sequences, not a membership array
  float random = 0.0f;
  std::int64_t randomRecord = 0;
};

// What the input file gives: the partition of a start from a partition, the seeds of a start from
// seeds; both empty for the other starts.
struct StartingInput {
  std::vector<std::int32_t> membership;
  std::vector<std::int32_t> seeds;
};

// Reads the starting input on kStartingPartitionChannel, which it opens and closes; a fault of
// the file stops the run naming the file and its record. The counts are checked by the caller
// first (clusterCountFault).
StartingInput readStartingInput(EngineFrame& f, const SearchStartSettings& settings);

// An engine's own rules on its own input: a random partition drawn from the generator state
// `seed`, the k seed objects (from 1) chosen far apart, and the starting partition in which seed c
// takes cluster c and every other object joins its nearest seed.
struct SearchStartRules {
  std::function<std::vector<std::int32_t>(std::int32_t& seed)> randomPartition;
  std::function<void(std::span<std::int32_t> seeds)> farthestPoints;
  std::function<std::vector<std::int32_t>(std::span<const std::int32_t> seeds)> nearestSeed;
};

// One search's start: its seed objects (empty for a start from a partition) and its starting
// partition.
struct SearchStart {
  std::vector<std::int32_t> seeds;
  std::vector<std::int32_t> membership;
};

// The start of one search: the partition read, a random partition, or the partition grown from the
// seeds read, drawn at random (randomSeeds) or chosen far apart. Draws advance `seed`. Random seeds
// that a generator caught in a short cycle never completes stop the run as a fault of the random
// real on `parameters`.
SearchStart startSearch(const Channel& parameters, const SearchStartSettings& settings, const StartingInput& input,
                        std::int32_t& seed, const SearchStartRules& rules);

}  // namespace kv
