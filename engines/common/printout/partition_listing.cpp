// Layouts and items of the relocation engines' shared report blocks.
#include "partition_listing.h"

#include "format.h"

namespace kv {
namespace {

// Writes integer vectors and relocation steps as report blocks laid out by Fortran-style format
// strings. The functions gather their values as FormatItems, in the order in which the layout's
// fields take them, and hand both to writeFormatted. No state is kept between blocks, so the
// caller decides their order.
constexpr std::string_view kSeedLayout = "(5X,10I4)";
constexpr std::string_view kClusterLayout = "5(/5X,'CLUSTER',I3,/(15X,10I4))";
constexpr std::string_view kLabelledClusterLayout = "555(/5X,'CLUSTER',I3/(15X,5(A8,2X)))";
constexpr std::string_view kFinalVectorLayout = "901(//' GROUP MEMBERSHIP VECTOR FOR FINAL PARTITION'// (2X,4(5I3,2X)/)/)";
constexpr std::string_view kInitialVectorLayout =
    "7701(/' GROUP MEMBERSHIP VECTOR FOR INITIAL PARTITION'// //(2X,4(5I3,2X)/)/)";
constexpr std::string_view kStepLine = "610(I5,I7,I13,I11,E16.5)";
constexpr std::string_view kLabelledStepLine = "611(I5,I4,1X,A8,I7,I11,E16.5)";

void writeNumbers(RecordSink& out, std::string_view layout, std::span<const std::int32_t> numbers) {
  const std::vector<FormatItem> items(numbers.begin(), numbers.end());
  writeFormatted(out, layout, items);
}

}  // namespace

void writeSeedObjects(RecordSink& report, RecordSink& window, std::span<const std::int32_t> seeds) {
  report.writeRecord("");
  for (RecordSink* out : {&report, &window}) {
    out->writeRecord("     SEED OBJECTS:");
    writeNumbers(*out, kSeedLayout, seeds);
  }
  report.writeRecord("");
}

void writeClusterMembers(RecordSink& out, std::int32_t clusters, std::span<const std::int32_t> membership,
                         const std::vector<std::string>* labels) {
  // Every cluster's members in one pass over the objects.
  std::vector<std::vector<std::int32_t>> lists(static_cast<std::size_t>(clusters > 0 ? clusters : 0));
  // Objects are visited in ascending order, so each list comes out sorted: membership {2,1,2} with
  // two clusters gives {2} and {1,3}.
  for (std::size_t j = 0; j < membership.size(); ++j) {
    const std::int32_t c = membership[j];
    if (c >= 1 && c <= clusters) lists[static_cast<std::size_t>(c - 1)].push_back(static_cast<std::int32_t>(j + 1));
  }
  const auto layout = Layout::cached(labels != nullptr ? kLabelledClusterLayout : kClusterLayout);
  std::vector<FormatItem> items;
  for (std::int32_t c = 1; c <= clusters; ++c) {
    items.clear();
    // The cluster number goes first because the layout's I3 field takes it. A cluster without
    // members still gets its record, with the number as its one item.
    items.emplace_back(c);
    for (std::int32_t object : lists[static_cast<std::size_t>(c - 1)]) {
      if (labels != nullptr) {
        // The item is a view of the caller's string, and labels must reach as far as the highest
        // object listed.
        items.emplace_back(std::string_view((*labels)[static_cast<std::size_t>(object - 1)]));
      } else {
        items.emplace_back(object);
      }
    }
    writeFormatted(out, *layout, items);
  }
}

void writeFinalMembershipVector(RecordSink& out, std::span<const std::int32_t> membership) {
  writeNumbers(out, kFinalVectorLayout, membership);
}

void writeInitialMembershipVector(RecordSink& out, std::span<const std::int32_t> membership) {
  writeNumbers(out, kInitialVectorLayout, membership);
}

// The criterion is pasted into a quoted literal of the layout, so it must not contain a single
// apostrophe. I5 and 31X take 36 columns, which sets the starting value above the values of the
// step lines.
void writeStepTableHeading(RecordSink& out, std::string_view criterion, float start) {
  const std::string layout = "(//'  STEP',3X,'OBJECT FROM CLUSTER TO CLUSTER',7X,'" + std::string(criterion) +
                             "'//I5,31X,E16.5)";
  writeFormatted(out, layout, {std::int32_t{0}, start});
}

// Both layouts use 36 columns before the value: 5+7+13+11 without a label and 5+4+1+8+7+11 with
// one. A changed field width must keep that sum, or the values no longer line up with the heading.
void writeStepLine(RecordSink& out, std::int32_t step, std::int32_t object, std::int32_t from, std::int32_t to,
                   float value, const std::string* label) {
  if (label != nullptr) {
    writeFormatted(out, kLabelledStepLine, {step, object, std::string_view(*label), from, to, value});
  } else {
    writeFormatted(out, kStepLine, {step, object, from, to, value});
  }
}

}  // namespace kv
