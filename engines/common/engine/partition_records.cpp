// Writers of the engines' partition, membership and selected-object files; the shared readers on a channel.
#include "partition_records.h"

#include <utility>

#include "engine_error.h"
#include "format.h"
#include "score_file.h"
#include "text_fields.h"

namespace kv {
namespace {

// Writes cluster numbers, fuzzy weights and selected objects as text records, and reads such files
// back through a channel. The writers send a header or count first and then the values, in layouts
// fixed per file kind. The readers gather the rest of the channel into one text, hand it to the
// text parsers, and have a parser's line number turned back into a record number of the file.
void writeClusterNumbers(RecordSink& out, std::string_view layout, std::span<const std::int32_t> clusters) {
  std::vector<FormatItem> items(clusters.begin(), clusters.end());
  writeFormatted(out, layout, items);
}

}  // namespace

std::pair<std::string, std::int64_t> remainingText(Channel& in) {
  const std::int64_t base = in.recordsDone();
  std::string text;
  while (!in.atEnd()) {
    text += in.readRecord();
    // Each record gets its own line end, an empty one too, so that lines of the text and records
    // of the file stay in step for error messages.
    text += '\n';
  }
  return {std::move(text), base};
}

void writePartitionFile(RecordSink& out, PartitionFileStyle style, std::string_view title,
                        std::span<const std::int32_t> clusters) {
  const auto n = static_cast<std::int32_t>(clusters.size());
  // Kept in a named string because the record items below are views into it.
  const std::string titleText = fixedText(title, kTitleLength);
  switch (style) {
    case PartitionFileStyle::Foskam:
      writeListDirected(out, {n, std::string_view("  "), std::string_view(titleText)});
      break;
    case PartitionFileStyle::Raunek:
      writeListDirected(out, {n, std::string_view("  PARTITION FROM "), std::string_view(titleText)});
      break;
    case PartitionFileStyle::Puthal:
    case PartitionFileStyle::Wixor:
      // The title is not used for these two styles.
      writeListDirected(out, {n});
      break;
  }
  writeClusterNumbers(out, style == PartitionFileStyle::Wixor ? "(10i8)" : "(5I7)", clusters);
}

void writePartitionBlock(RecordSink& out, std::span<const std::int32_t> clusters) {
  writeFormatted(out, "(i10)", {static_cast<std::int32_t>(clusters.size())});
  writeClusterNumbers(out, "(5i10)", clusters);
}

void writeFuzzyMembershipFile(RecordSink& out, std::string_view title, std::int32_t objects, std::int32_t clusters,
                              std::span<const float> weights) {
  // The signs are tested first because two negative counts give a positive product: -2 by -3 would
  // pass with 6 weights. The product is taken in 64 bits, as 100000 objects by 30000 clusters
  // exceeds 32. Surplus weights are accepted, and a fault is thrown before anything is written.
  if (objects < 0 || clusters < 0 ||
      static_cast<std::int64_t>(weights.size()) < std::int64_t{objects} * clusters) {
    throw EngineError("internal fault: " + std::to_string(weights.size()) + " membership weights for " +
                      std::to_string(objects) + " objects in " + std::to_string(clusters) + " clusters");
  }
  writeScoreHeader(out, " FUZZY CLUSTERS FROM ", title, ScoreHeaderStyle::ListDirected);
  const std::int32_t counts[] = {objects, clusters};
  writeScoreCounts(out, counts);
  writeScoreRows(
      out, objects, clusters,
      [&](std::int32_t i, std::int32_t c) {
        // Weights lie object by object: with 3 clusters, object 2 and cluster 1 (both from 0) are
        // at 2 * 3 + 1 = 7.
        return weights[static_cast<std::size_t>(i) * static_cast<std::size_t>(clusters) + static_cast<std::size_t>(c)];
      },
      kScoreRowLayout4);
}

void writeSelectedObjectData(RecordSink& out, std::string_view title, std::int32_t seeds, std::int32_t perObject,
                             std::span<const float> values) {
  if (seeds < 0 || perObject < 0 || static_cast<std::int64_t>(values.size()) < std::int64_t{seeds} * perObject) {
    throw EngineError("internal fault: " + std::to_string(values.size()) + " values for " + std::to_string(seeds) +
                      " seeds of " + std::to_string(perObject));
  }
  const std::string titleText = fixedText(title, kTitleLength);
  writeListDirected(out, {std::string_view(" Seed data from "), std::string_view(titleText)});
  writeFormatted(out, "(2i12)", {seeds, perObject});
  // One row buffer serves all seeds; each pass overwrites all its perObject items before the
  // record is written.
  std::vector<FormatItem> row(static_cast<std::size_t>(perObject));
  for (std::int32_t r = 0; r < seeds; ++r) {
    for (std::int32_t v = 0; v < perObject; ++v)
      row[static_cast<std::size_t>(v)] = values[static_cast<std::size_t>(r) * static_cast<std::size_t>(perObject) +
                                                static_cast<std::size_t>(v)];
    writeListDirected(out, row);
  }
}

void writeSelectedObjectLabels(RecordSink& out, std::string_view title, std::span<const std::int32_t> seedObjects) {
  const std::string titleText = fixedText(title, kTitleLength);
  writeListDirected(out, {static_cast<std::int32_t>(seedObjects.size()), std::string_view(" labels from WIXOR "),
                          std::string_view(titleText)});
  for (std::int32_t object : seedObjects) writeFormatted(out, "(I8)", {object});
}

MembershipArray readMembershipArray(Channel& in, std::int32_t objects, std::int32_t clusters) {
  // The lambda passes text, not a channel, so it picks the parser's overload rather than calling
  // this function again.
  return readOnChannel(in, [&](std::string_view text) { return readMembershipArray(text, objects, clusters); });
}

std::vector<std::int32_t> readObjectSequence(Channel& in, std::int32_t objects, std::int32_t clusters) {
  return readOnChannel(in, [&](std::string_view text) { return readObjectSequence(text, objects, clusters); });
}

SeedList readSeedFile(Channel& in, std::int32_t objects, std::int32_t clusters) {
  return readOnChannel(in, [&](std::string_view text) { return readSeedFile(text, objects, clusters); });
}

}  // namespace kv
