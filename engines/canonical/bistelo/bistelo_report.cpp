// BISTELO's report sections from the eigenvalues to the object scores.
#include "bistelo_report.h"

#include <cstddef>

#include "format.h"
#include "matrix_view.h"

namespace kv {

namespace {

// Prints the analysis as numbered tables, taking finished results and computing nothing but
// positions and counts. The matrices arrive as flat vectors stored column by column, and views
// with the right row count turn them back into rows and columns. Each table line is gathered as a
// list of items and handed over with a Fortran-style format, whose repeat groups break long rows
// into continuation lines. The item list and the format must therefore agree in order and type,
// above all where labels are optional.
constexpr std::string_view kPairs = "(/5(2X,I3,F7.3))";

// Numbers the values from 1 and prints five pairs to a line. Under Fortran's rules a format that
// runs out of descriptors resumes at its last group, so the leading slash acts once: 7 values give
// one blank line, then lines of five and two pairs.
void writePairs(RecordSink& out, std::span<const float> values) {
  std::vector<FormatItem> items;
  for (std::size_t i = 0; i < values.size(); ++i) {
    items.emplace_back(static_cast<std::int32_t>(i + 1));
    items.emplace_back(values[i]);
  }
  writeFormatted(out, kPairs, items);
}

}  // namespace

void writeUnivariateFRatios(RecordSink& out, const UnivariateF& f) {
  writeFormatted(out,
                 "(//' UNIVARIATE F RATIOS WITH ',I5,' AND ', I5,' D.F.'//' VARIABLE      AMONG GROUP SSQ    "
                 "WITHIN GROUP SSQ     F RATIO'/)",
                 {f.betweenDf, f.withinDf});
  // The length of ratio sets the number of lines, so among and within must hold at least as many
  // entries.
  for (std::size_t i = 0; i < f.ratio.size(); ++i) {
    writeFormatted(out, "(I6,F20.2,F21.2,F15.3)",
                   {static_cast<std::int32_t>(i + 1), f.among[i], f.within[i], f.ratio[i]});
  }
}

void writeVariatesSections(RecordSink& out, const CanonicalVariates& cv,
                           const std::vector<std::string>& variableLabels) {
  const std::int32_t p = cv.variables;
  const ConstColumnMajorView<float> weights(std::span<const float>(cv.weights), p, cv.variates);
  const ConstColumnMajorView<float> correlations(std::span<const float>(cv.correlations), p, p);
  const ConstColumnMajorView<float> structure(std::span<const float>(cv.structure), p, cv.variates);
  const std::int32_t kk = cv.variates;
  writeFormatted(out, "(/' EIGENVALUES ', /)", {});
  {
    std::vector<FormatItem> items(cv.eigenvalues.begin(), cv.eigenvalues.end());
    // The eigenvalues appear here to seven significant digits, because the table that follows
    // rounds them to two decimals.
    writeFormatted(out, "(5(D14.7))", items);
  }
  writeFormatted(out, "(//' CAN. VAR.   EIGENVALUE   E.V. AS %     CAN. CORR.'/)", {});
  for (std::int32_t k = 0; k < kk; ++k) {
    writeFormatted(out, "(I6,F15.2,F12.2,F13.3)",
                   {k + 1, cv.eigenvalues[k], cv.percentages[k], cv.canonicalCorrelations[k]});
  }
  writeFormatted(out, "(/' CHI-SQUARE TESTS WITH SUCCESSIVE VARIATES REMOVED')", {});
  writeFormatted(out,
                 "(/ '       CAN. VAR.    CHISQ     DEGREES OF      WILKS'/'        REMOVED                "
                 "FREEDOM        LAMBDA'/)",
                 {});
  // k is printed from 0 here, as it counts the variates removed: "UP TO 0" tests all of them
  // together, and the last line tests the last variate alone.
  for (std::int32_t k = 0; k < kk; ++k) {
    writeFormatted(out, "(' UP TO ',I5,F14.2,I9,F16.4)",
                   {k, cv.chiSquare[k], cv.degreesOfFreedom[k], cv.wilksLambda[k]});
  }

  writeFormatted(out, "(/' DISCRIMINANT WEIGHTS (CANONICAL VARIATES)' /)", {});
  for (std::int32_t k = 0; k < kk; ++k) {
    // The braces make a list with one item, the variate's number, rather than k + 1 empty items.
    std::vector<FormatItem> items{k + 1};
    for (std::int32_t i = 0; i < p; ++i) items.emplace_back(weights(i, k));
    // The heading takes 10 columns (5 for the text, 3 for the number, 2 blanks), which the 10X of
    // the continuation lines matches so that the weights stay aligned.
    writeFormatted(out, "(' C.V.'I3,2X, 5E14.7 / (10X, 5E14.7))", items);
  }

  writeFormatted(out, "(/' CORRELATION MATRIX FOR THE TOTAL SAMPLE'/)", {});
  for (std::int32_t i = 0; i < p; ++i) {
    std::vector<FormatItem> items{i + 1};
    for (std::int32_t j = 0; j < p; ++j) items.emplace_back(correlations(i, j));
    writeFormatted(out, "(I5,10F7.3/(5X,10F7.3))", items);
  }

  writeFormatted(out, "(/' CORRELATIONS OF VARIABLES WITH CANONICAL VARIATES'/)", {});
  for (std::int32_t i = 0; i < p; ++i) {
    std::vector<FormatItem> items{i + 1};
    // An empty vector means no labels; otherwise one per variable is needed. The label is added
    // under the same test that picks the format with A8, since a text item without its descriptor
    // would shift every number after it.
    if (!variableLabels.empty()) items.emplace_back(std::string_view(variableLabels[static_cast<std::size_t>(i)]));
    for (std::int32_t k = 0; k < kk; ++k) items.emplace_back(structure(i, k));
    writeFormatted(out,
                   variableLabels.empty() ? "(' VAR.',I4,5(3X,F7.3) / (9X, 5(3X,F7.3)))"
                                          : "(I4,1X,A8,5(3X,F7.3)/(13X,5(3X,F7.3)) )",
                   items);
  }

  writeFormatted(out, "(/' COMMUNALITIES OF VARIABLES FOR ',I5, '  CANONICAL VARIATES')", {kk});
  writePairs(out, cv.communalities);
  writeFormatted(out, "(/' PERCENTAGE OF TR{R} ACCOUNTED FOR BY EACH EIGENVALUE'/)", {});
  writePairs(out, cv.traceShares);
}

void writeCentroidSections(RecordSink& out, const CanonicalVariates& cv, ScoreType type) {
  const std::int32_t kk = cv.variates;
  // The group count is recovered from the storage, which holds G x K values: 12 centroids on 3
  // variates mean 4 groups. This needs at least one variate.
  const auto g = static_cast<std::int32_t>(cv.centroids.size() / static_cast<std::size_t>(kk));
  const ConstColumnMajorView<float> centroids(std::span<const float>(cv.centroids), g, kk);
  for (std::int32_t gi = 0; gi < g; ++gi) {
    writeFormatted(out, "(/' CENTROID FOR GROUP ',I4,' IN ',I4,' DIMENSIONAL',' CANONICAL SPACE'/)", {gi + 1, kk});
    std::vector<float> z;
    // One group's coordinates lie g elements apart in the column-by-column storage, so they are
    // collected into a vector before printing.
    for (std::int32_t k = 0; k < kk; ++k) z.push_back(centroids(gi, k));
    writePairs(out, z);
    if (type == ScoreType::Spherized) {
      writeFormatted(out, "(/' RADIUS OF 95% CONFIDENCE CIRCLE AROUND CENTROID = ', F6.3/)",
                     {cv.radii[static_cast<std::size_t>(gi)]});
    }
  }
  if (type == ScoreType::Spherized) {
    // The printed 2.45 is the square root of 5.99, the chi-square point behind the radii. It
    // describes the spread of single objects and so does not depend on group size, unlike the
    // confidence radius above.
    writeFormatted(out, "(//' THE 95% ISODENSITY CIRCLE AROUND EACH CENTROID'/ ' HAS A RADIUS OF 2.45 '//)", {});
  }
}

void writeObjectScoreSection(RecordSink& out, std::span<const float> scores, std::int32_t variates,
                             std::span<const std::int32_t> sizes, ScoreType type,
                             const std::vector<std::string>& objectLabels) {
  // The sum of the sizes serves as the column length of scores, so it must equal the N with which
  // the scores were stored; otherwise every variate after the first would be read from the wrong
  // place.
  std::int32_t n = 0;
  for (std::int32_t s : sizes) n += s;
  const ConstColumnMajorView<float> byVariate(scores, n, variates);
  writeFormatted(out,
                 type == ScoreType::Spherized ? "(/' SPHERIZED SCORES OF OBJECTS ON CANONICAL VARIATES')"
                                              : "(/' NON-SPHERIZED SCORES OF OBJECTS ON CANONICAL VARIATES')",
                 {});
  // i runs on across groups and is not reset: with sizes 3 and 4 the second group starts at i = 3,
  // printed as object 4. Scores and labels are both looked up by this running number.
  std::int32_t i = 0;
  for (std::size_t g = 0; g < sizes.size(); ++g) {
    writeFormatted(out, "(/' GROUP ',I5)", {static_cast<std::int32_t>(g + 1)});
    for (std::int32_t o = 0; o < sizes[g]; ++o, ++i) {
      std::vector<FormatItem> items{i + 1};
      if (!objectLabels.empty()) items.emplace_back(std::string_view(objectLabels[static_cast<std::size_t>(i)]));
      for (std::int32_t k = 0; k < variates; ++k) items.emplace_back(byVariate(i, k));
      writeFormatted(out,
                     objectLabels.empty() ? "(' ',4X,I4,5(4X,F7.3) / (9X,5(4X, F7.3)))"
                                          : "(I5,1X,A8,5(4X,F7.3) / (14X,5(4X, F7.3)))",
                     items);
    }
  }
}

}  // namespace kv
