// Partition, fuzzy membership and selected-object files as the engines write them, and the shared
// partition, seed and object-sequence readers on an engine's channel.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "channel.h"
#include "engine_error.h"
#include "partition_files.h"
#include "record_sink.h"

namespace kv {

// The partition file variants of the engines that write one partition: the first record
// list-directed, then the cluster numbers of objects 1..n.
enum class PartitionFileStyle {
  Foskam,  // n, "  " and the 100-character title; "(5I7)"
  Raunek,  // n, "  PARTITION FROM " and the 100-character title; "(5I7)"
  Puthal,  // n alone; "(5I7)"
  Wixor,   // n alone; "(10i8)"
};
void writePartitionFile(RecordSink& out, PartitionFileStyle style, std::string_view title,
                        std::span<const std::int32_t> clusters);

// One block of GANDEM's multi-block partition file: n in "(i10)", then the cluster numbers in
// "(5i10)". Every reader takes the first block of such a file.
void writePartitionBlock(RecordSink& out, std::span<const std::int32_t> clusters);

// The fuzzy membership file, in the score-file layout: " FUZZY CLUSTERS FROM " and the
// 100-character title, n and k list-directed, then each object's k weights in "(8F10.4)", every
// object starting a new record. weights holds object i's weight in cluster c at i * k + c.
void writeFuzzyMembershipFile(RecordSink& out, std::string_view title, std::int32_t objects, std::int32_t clusters,
                              std::span<const float> weights);

// The selected-object data file, a raw data file of the seed objects: " Seed data from " and the
// 100-character title, s and p in "(2i12)", then one list-directed record of p values per seed in
// seed order. values holds seed r's values at r * p ... r * p + p - 1.
void writeSelectedObjectData(RecordSink& out, std::string_view title, std::int32_t seeds, std::int32_t perObject,
                             std::span<const float> values);

// The selected-object label file: s, " labels from WIXOR " and the 100-character title
// list-directed, then each seed's object number in "(I8)", so that each label is the eight-column
// field holding it.
void writeSelectedObjectLabels(RecordSink& out, std::string_view title, std::span<const std::int32_t> seedObjects);

// The records from the one about to be read to the end of the file open on `in`, as one text, and
// the number of records before them: line L of the text is record base + L of the file.
std::pair<std::string, std::int64_t> remainingText(Channel& in);

// parse(text) on remainingText(in): a PartitionFileError of line L becomes an EngineError naming
// the file and record base + L, "parts.txt, record 4: <reason>".
template <typename Parse>
auto readOnChannel(Channel& in, Parse&& parse) {
  const auto [text, base] = remainingText(in);
  try {
    return parse(std::string_view(text));
  } catch (const PartitionFileError& e) {
    throw EngineError(in.name() + ", record " + std::to_string(base + e.line()) + ": " + e.reason());
  }
}

// The shared readers on a file open on `in`, from the record about to be read to the end of the
// file. A fault is an EngineError naming the file and its record: "start.par, record 3: cluster
// number 0 of object 7 is outside 1 to 3". The counts are checked by the caller first
// (clusterCountFault), as the readers require 1 <= k <= n.
MembershipArray readMembershipArray(Channel& in, std::int32_t objects, std::int32_t clusters);
std::vector<std::int32_t> readObjectSequence(Channel& in, std::int32_t objects, std::int32_t clusters);
SeedList readSeedFile(Channel& in, std::int32_t objects, std::int32_t clusters);

}  // namespace kv
