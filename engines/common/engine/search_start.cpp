// The starting input and the start of one relocation search.
#include "search_start.h"

#include <optional>
#include <string>
#include <utility>

#include "channel_map.h"
#include "engine_frame.h"
#include "parameter_checks.h"
#include "partition_records.h"
#include "random_seeds.h"
#include "starting_partition_codes.h"

namespace kv {

StartingInput readStartingInput(EngineFrame& f, const SearchStartSettings& settings) {
  StartingInput in;
  // The other starts need no file, so the channel is never opened and both vectors stay empty.
  if (settings.start != kStartFromPartition && settings.start != kStartFromSeeds) return in;
  Channel& file = f.open(kStartingPartitionChannel, settings.startFile);
  if (settings.start == kStartFromSeeds) {
    in.seeds = readSeedFile(file, settings.objects, settings.clusters).seeds;
  } else if (settings.objectSequences) {
    in.membership = readObjectSequence(file, settings.objects, settings.clusters);
  } else {
    in.membership = readMembershipArray(file, settings.objects, settings.clusters).clusters;
  }
  // The contents are now held in memory, so several searches can start from one reading of the
  // file.
  f.close(kStartingPartitionChannel);
  return in;
}

SearchStart startSearch(const Channel& parameters, const SearchStartSettings& settings, const StartingInput& input,
                        std::int32_t& seed, const SearchStartRules& rules) {
  const std::int32_t n = settings.objects;
  const std::int32_t k = settings.clusters;
  SearchStart search;
  switch (settings.start) {
    // Copied, not moved: input is const and may serve further searches.
    case kStartFromPartition: search.membership = input.membership; break;
    // The seed is passed by reference, so the next search goes on from where this draw left the
    // generator.
    case kStartRandom: search.membership = rules.randomPartition(seed); break;
    case kStartFromSeeds: search.seeds = input.seeds; break;
    case kStartFromRandomSeeds: {
      // A generator caught in a short cycle (a hand-written random real whose seed is a high
      // power of two) would draw the same objects for ever.
      std::optional<std::vector<std::int32_t>> drawn = randomSeeds(n, k, seed, 1000 * std::int64_t{n} + 1000);
      // The limit passed to randomSeeds grows with the objects, 51000 for 50 of them, and is
      // computed in 64 bits because the product could overflow 32. An empty result must end the
      // run here, since the code below dereferences drawn.
      if (!drawn) {
        parameterFault(parameters, settings.randomRecord,
                       "the random numbers of the random real " + std::to_string(settings.random) +
                           " do not reach " + std::to_string(k) +
                           " distinct seed objects; a random real between 0 and 1 does");
      }
      search.seeds = std::move(*drawn);
      break;
    }
    case kStartFarthestPoints:
      // The rule receives a span, which it can fill but not enlarge, so the k places must exist
      // before the call.
      search.seeds.resize(static_cast<std::size_t>(k));
      rules.farthestPoints(search.seeds);
      break;
  }
  // Shared by the three starts that yield seeds. The partition and random starts leave seeds empty
  // and keep the membership set in the switch.
  if (!search.seeds.empty()) search.membership = rules.nearestSeed(search.seeds);
  return search;
}

}  // namespace kv
