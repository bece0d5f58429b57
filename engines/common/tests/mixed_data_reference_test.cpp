// Cross-checks of Gower's coefficient and the distance for mixed data against R cluster::daisy.
//
// One R run computes every reference for every data set. Code 41 on data without interchange-
// measure characters is daisy(metric = "gower") on the whole data frame: binary characters as
// "asymm" (double zeros left out) or "symm", multistate characters as factors, ordinal characters
// as numeric mid-ranks (R's rank, ties averaged, missing kept missing) and interval characters as
// numeric, negative values as NA. For every data set the per-character dissimilarities come from
// daisy on that one column (the interchange measure, which daisy lacks, from its formula on R's
// ranks); code 41 is their mean over the characters compared, code 42 the root of their sum of
// squares.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/reference.h"
#include "mixed_data_resemblance.h"
#include "packed_triangle.h"

namespace kv {
namespace {

using kvtest::Interpreter;
using kvtest::Tolerance;

struct MixedDataset {
  std::string name;
  MixedCharacterKinds kinds;
  std::int32_t nrow;  // characters
  std::int32_t ncol;  // objects
  std::vector<float> rows;
};

// Values by kind: binary 0/1, multistate codes 0..3, ordinal small integers (many ties), interval
// reals with a few repeated values; a share of the values missing (negative, some as NaN). One
// interval character is constant apart from its missing values.
MixedDataset makeDataset(std::string name, MixedCharacterKinds kinds, std::int32_t interval,
                         std::int32_t ncol, float missingShare, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  std::uniform_int_distribution<int> small(0, 5);
  MixedDataset d{std::move(name), kinds, 0, ncol, {}};
  d.nrow = kinds.binary + kinds.multistate + kinds.ordinalInterchange + kinds.ordinalRankDifference +
           interval;
  for (std::int32_t t = 0; t < d.nrow; ++t) {
    const CharacterKind kind = characterKind(kinds, t);
    for (std::int32_t j = 0; j < ncol; ++j) {
      float v = 0.0f;
      switch (kind) {
        case CharacterKind::Binary:
          // The first two objects hold one presence and one absence: daisy wants two levels.
          v = j < 2 ? static_cast<float>(j) : (uniform(gen) < 0.4f ? 1.0f : 0.0f);
          break;
        case CharacterKind::Multistate:
          v = static_cast<float>(small(gen) % 4);
          break;
        case CharacterKind::OrdinalInterchange:
        case CharacterKind::OrdinalRankDifference:
          v = static_cast<float>(small(gen)) * 1.5f;
          break;
        case CharacterKind::Interval:
          v = t + 1 == d.nrow ? 4.0f
                              : (uniform(gen) < 0.2f ? 2.0f : 10.0f * uniform(gen) * uniform(gen));
          break;
      }
      if (j >= 2 && uniform(gen) < missingShare) {
        v = uniform(gen) < 0.3f ? std::numeric_limits<float>::quiet_NaN() : -1.0f;
      }
      d.rows.push_back(v);
    }
  }
  return d;
}

std::vector<MixedDataset> makeDatasets() {
  return {
      makeDataset("daisy_excluded", {.binary = 4, .multistate = 3, .ordinalRankDifference = 3,
                                     .doubleZeros = 0},
                  4, 30, 0.1f, 11),
      makeDataset("daisy_included", {.binary = 5, .multistate = 2, .ordinalRankDifference = 2,
                                     .doubleZeros = 2},
                  3, 26, 0.15f, 12),
      makeDataset("all_kinds", {.binary = 3, .multistate = 2, .ordinalInterchange = 3,
                                .ordinalRankDifference = 2, .doubleZeros = 0},
                  3, 34, 0.1f, 13),
      makeDataset("all_kinds_dz", {.binary = 2, .multistate = 3, .ordinalInterchange = 4,
                                   .ordinalRankDifference = 1, .doubleZeros = 2},
                  4, 40, 0.2f, 14),
  };
}

// Input per data set: "<name>.txt": the five kind numbers, then nrow lines of ncol values
// (characters as rows, missing as -1). Output: "<name>_<key>.txt" with the pairs in dist order.
constexpr const char* kRScript = R"R(
suppressPackageStartupMessages(library(cluster))
options(warn = 1)
save <- function(name, key, v) writeLines(sprintf("%.17g", as.vector(v)), paste0(name, "_", key, ".txt"))
for (name in scan("datasets.txt", what = "", quiet = TRUE)) {
  lines <- readLines(paste0(name, ".txt"))
  k <- scan(text = lines[1], quiet = TRUE)
  X <- as.matrix(read.table(text = lines[-1]))        # characters x objects
  X[X < 0] <- NA
  O <- t(X)                                           # objects x characters
  nb <- k[1]; nm <- k[2]; na <- k[3]; nr <- k[4]; dz <- k[5]
  kind <- rep(c("B", "M", "OA", "OR", "I"), c(nb, nm, na, nr, ncol(O) - nb - nm - na - nr))
  cols <- lapply(seq_len(ncol(O)), function(t) {
    v <- O[, t]
    if (kind[t] == "M") factor(v) else if (kind[t] %in% c("OA", "OR")) rank(v, na.last = "keep") else v
  })
  frame <- as.data.frame(cols, col.names = paste0("c", seq_along(cols)))
  binType <- if (dz == 2) "symm" else "asymm"
  one <- function(t) {
    if (kind[t] == "OA") {
      r <- frame[[t]]
      ties <- ave(r, r, FUN = length)
      rng <- max(r, na.rm = TRUE) - min(r, na.rm = TRUE)
      p <- combn(length(r), 2)
      h <- p[1, ]; w <- p[2, ]
      dd <- (abs(r[h] - r[w]) - (ties[h] - 1) / 2 - (ties[w] - 1) / 2) / rng
      dd[which(r[h] == r[w])] <- 0
      return(dd)
    }
    if (kind[t] == "I" && diff(range(frame[[t]], na.rm = TRUE)) == 0) {
      # daisy on a lone constant column with missing values gives NA throughout; on the whole
      # frame (as "41daisy" checks) it counts such a character as a match.
      v <- frame[[t]]
      p <- combn(length(v), 2)
      return(ifelse(is.na(v[p[1, ]]) | is.na(v[p[2, ]]), NA, 0))
    }
    type <- if (kind[t] == "B") setNames(list(1), binType) else list()
    as.vector(daisy(frame[, t, drop = FALSE], metric = "gower", type = type))
  }
  per <- sapply(seq_along(cols), one)                 # pairs x characters
  save(name, "41", rowMeans(per, na.rm = TRUE))
  save(name, "42", sqrt(rowSums(per^2, na.rm = TRUE)))
  if (na == 0) {
    type <- setNames(list(which(kind == "B")), binType)
    save(name, "41daisy", daisy(frame, metric = "gower", type = type))
  }
}
)R";

// The data sets, written once for the whole test binary beside the one R run over all of them.
const std::vector<MixedDataset>& datasets() {
  static const std::vector<MixedDataset> sets = makeDatasets();
  return sets;
}

kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-mixed-reference", [](const std::filesystem::path& dir) {
    std::ofstream list(dir / "datasets.txt");
    for (const auto& d : datasets()) {
      list << d.name << "\n";
      std::ofstream out(dir / (d.name + ".txt"));
      out << d.kinds.binary << ' ' << d.kinds.multistate << ' ' << d.kinds.ordinalInterchange << ' '
          << d.kinds.ordinalRankDifference << ' ' << d.kinds.doubleZeros << "\n";
      out.precision(9);
      for (std::int32_t t = 0; t < d.nrow; ++t) {
        for (std::int32_t j = 0; j < d.ncol; ++j) {
          const float v = d.rows[static_cast<std::size_t>(t) * d.ncol + j];
          out << (std::isnan(v) ? -1.0f : v) << (j + 1 < d.ncol ? ' ' : '\n');
        }
      }
    }
  });
  return b;
}

struct Check {
  std::string dataset;
  std::int32_t code;
  std::string key;
};

void PrintTo(const Check& c, std::ostream* os) { *os << c.dataset << "_" << c.key; }

std::vector<Check> makeChecks() {
  std::vector<Check> checks;
  for (const auto& d : datasets()) {
    checks.push_back({d.name, 41, "41"});
    checks.push_back({d.name, 42, "42"});
    if (d.kinds.ordinalInterchange == 0) checks.push_back({d.name, 41, "41daisy"});
  }
  return checks;
}

class MixedDataReference : public ::testing::TestWithParam<Check> {};

TEST_P(MixedDataReference, MatchesDaisy) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  ASSERT_EQ(batch().run(Interpreter::R, kRScript), "");
  const Check& c = GetParam();
  const MixedDataset* d = nullptr;
  for (const auto& s : datasets()) {
    if (s.name == c.dataset) d = &s;
  }
  ASSERT_NE(d, nullptr);
  std::vector<float> ours(static_cast<std::size_t>(packedLength(d->ncol)));
  computeMixedDataResemblance(d->rows, d->nrow, d->ncol, c.code, d->kinds, ours);
  const auto reference = kvtest::readNumbers(batch() / (c.dataset + "_" + c.key + ".txt"));
  ASSERT_EQ(reference.size(), static_cast<std::size_t>(d->ncol) * (d->ncol - 1) / 2);
  EXPECT_TRUE(kvtest::packedNear(ours, kvtest::packedFromCondensed(d->ncol, reference), d->ncol,
                                  Tolerance{1e-5, 1e-6}));
}

INSTANTIATE_TEST_SUITE_P(Daisy, MixedDataReference, ::testing::ValuesIn(makeChecks()),
                         [](const auto& info) { return info.param.dataset + "_" + info.param.key; });

}  // namespace
}  // namespace kv
