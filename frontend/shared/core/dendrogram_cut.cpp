// A partition cut from a dendrogram file at a chosen number of clusters.
#include "dendrogram_cut.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "free_format_text.h"
#include "input_files.h"

namespace kv::frontend {

namespace {
const char* const kBadFile = "Error in input file!";
}  // namespace

DendrogramFile parseDendrogram(std::string text) {
  FreeFormatText in(std::move(text));
  DendrogramFile d;
  d.title = in.readLine().value_or("");
  if (in.readInt(d.objects) != FreeFormatText::Status::Ok || d.objects < 2) throw InputFileError(kBadFile);
  in.skipLine();
  // A record is five numbers, each at least one character and one separator: a count the rest of
  // the file cannot hold is refused before it sizes anything.
  const auto records = static_cast<std::size_t>(d.objects) - 1;
  if (records > (in.remaining() + 1) / 10) throw InputFileError(kBadFile);
  d.fusions.reserve(records);
  for (std::size_t r = 1; r <= records; ++r) {
    FusionRecord f;
    const bool read = in.readInt(f.a) == FreeFormatText::Status::Ok && in.readInt(f.b) == FreeFormatText::Status::Ok &&
                      in.readInt(f.sizeA) == FreeFormatText::Status::Ok &&
                      in.readInt(f.sizeB) == FreeFormatText::Status::Ok &&
                      in.readReal(f.level) == FreeFormatText::Status::Ok;
    const auto inRange = [&](std::int32_t label) { return label >= 1 && label <= d.objects; };
    if (!read || !inRange(f.a) || !inRange(f.b)) throw InputFileError(std::string(kBadFile) + " Row " + std::to_string(r));
    d.fusions.push_back(f);
  }
  return d;
}

DendrogramCut cutDendrogram(const DendrogramFile& dendrogram, std::int32_t k) {
  if (k < 1) throw InputFileError(kBadFile);
  const std::int32_t n = dendrogram.objects;
  std::vector<FusionRecord> fusions = dendrogram.fusions;
  std::stable_sort(fusions.begin(), fusions.end(),
                   [](const FusionRecord& x, const FusionRecord& y) { return x.level < y.level; });
  for (FusionRecord& f : fusions) {
    if (f.b < f.a) {
      std::swap(f.a, f.b);
      std::swap(f.sizeA, f.sizeB);
    }
  }

  // The objects of one cluster number form one group. A fusion joins the group numbered b to the
  // group of object a, which keeps its number; the smaller group's objects move, so a chain of
  // fusions that each take in a large cluster under a new number costs n log n moves, not n^2.
  std::vector<std::int32_t> groupOf(static_cast<std::size_t>(n) + 1);     // object -> group
  std::vector<std::int32_t> numbered(static_cast<std::size_t>(n) + 1);    // number -> group, 0 for none
  std::vector<std::int32_t> numberOf(static_cast<std::size_t>(n) + 1);    // group -> number
  std::vector<std::vector<std::int32_t>> members(static_cast<std::size_t>(n) + 1);
  for (std::int32_t j = 1; j <= n; ++j) {
    const auto u = static_cast<std::size_t>(j);
    groupOf[u] = numbered[u] = numberOf[u] = j;
    members[u] = {j};
  }
  const std::int64_t applied = std::max<std::int64_t>(0, std::int64_t{n} - k);
  for (std::int64_t i = 0; i < applied && i < static_cast<std::int64_t>(fusions.size()); ++i) {
    const FusionRecord& f = fusions[static_cast<std::size_t>(i)];
    std::int32_t keep = groupOf[static_cast<std::size_t>(f.a)];
    std::int32_t take = numbered[static_cast<std::size_t>(f.b)];
    if (take == 0 || take == keep) continue;  // no objects numbered b, or a is among them
    const std::int32_t number = numberOf[static_cast<std::size_t>(keep)];
    numbered[static_cast<std::size_t>(f.b)] = 0;
    if (members[static_cast<std::size_t>(keep)].size() < members[static_cast<std::size_t>(take)].size()) {
      std::swap(keep, take);
    }
    auto& from = members[static_cast<std::size_t>(take)];
    auto& to = members[static_cast<std::size_t>(keep)];
    for (const std::int32_t j : from) groupOf[static_cast<std::size_t>(j)] = keep;
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
    from.shrink_to_fit();
    numberOf[static_cast<std::size_t>(keep)] = number;
    numbered[static_cast<std::size_t>(number)] = keep;
  }

  DendrogramCut cut;
  // Records n - k and n - k + 1 (from 1) are the last applied and the next.
  if (k >= 2 && k <= n - 1) {
    const auto last = static_cast<std::size_t>(n - k - 1);
    cut.equivocal = last + 1 < fusions.size() && fusions[last].level == fusions[last + 1].level;
  }
  std::vector<std::int32_t> renumbered(static_cast<std::size_t>(n) + 1, 0);
  std::int32_t next = 0;
  cut.clusters.reserve(static_cast<std::size_t>(n));
  for (std::int32_t j = 1; j <= n; ++j) {
    const std::int32_t group = groupOf[static_cast<std::size_t>(j)];
    std::int32_t& number = renumbered[static_cast<std::size_t>(numberOf[static_cast<std::size_t>(group)])];
    if (number == 0) number = ++next;
    cut.clusters.push_back(number);
  }
  return cut;
}

std::int32_t clusterCountFromValue(double value) {
  // Held in floating point first: converting a value beyond the integer range is undefined.
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  const double rounded = std::nearbyint(std::clamp(value, lo, hi));
  return static_cast<std::int32_t>(rounded);
}

}  // namespace kv::frontend
