// The numerical core of canonical correspondence analysis: the sums of the two passes over the
// table, the reduced eigenproblem, the normalized weights and the scores of both variable sets and
// of the objects.
//
// The diagonal block of the left-set totals is never inverted by elimination: its inverse is the
// reciprocals (0 for a total of 0), and the products with it are scalings, which give the floats of
// the full elimination and products. The data text is parsed once: the first pass copies the left-
// set values into the unformatted scratch file `T.TMP`, which the cross-products pass and the one
// pass for the scores of every axis read (each axis's sums still in object order; the correlation
// sums in double).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "jacobi_eigen.h"
#include "symmetric_eigen.h"

namespace kv {

// An eigenvalue at or below this fraction of the largest one can be is rounding, not an axis: it is
// not kept, like a negative one (exactly 0 would divide the left-set scores by zero). The
// eigenvalues lie between 0 and 1 whatever the table's totals, so the rounding of the single-
// precision analysis is relative to 1, also when every eigenvalue is rounding (a left set of one
// variable, or constraining variables that explain nothing).
inline constexpr float kNegligibleEigenvalueRatio = 1.0e-6f;

// The first value of an object that the analysis cannot take: a left-set value that is negative or
// not finite, or a right-set value that is not finite. Object and variable count from 1; 0: none.
struct BadValue {
  std::int32_t object = 0;
  std::int32_t variable = 0;
  float value = 0.0f;
};

// The sums of the first pass and the starting matrix of the second. The left-set values are not
// kept: each pass takes them one object at a time. S11 is the diagonal of the column totals, so
// only its diagonal is held; S21 is the transpose of S12 and is not held either.
class CorrespondenceSums {
 public:
  CorrespondenceSums(std::int32_t objects, std::int32_t left, std::int32_t right);

  // First pass, object by object in file order: `left` holds the object's NL values, `right` its
  // NR values. Returns false (and records the value) at the first value it cannot take.
  bool addObject(std::span<const float> left, std::span<const float> right);
  // After the first pass: the weighted means, and the right-set values centred on them.
  void centre();
  // The objects whose left-set total is 0 (numbers from 1), in order.
  std::vector<std::int32_t> zeroTotalObjects() const;
  // Whether some right-set variable holds one value in every object. Judged on the values as read:
  // their weighted mean, summed in single precision, need not be that value exactly, and the
  // rounding left after centring would pass for a spread once S22 is scaled to unit diagonal.
  bool constantRightVariable() const;

  // Second pass, the objects again in the same order: S12 += y(i, j) * z'(i, k).
  void addCrossProducts(std::int32_t object, std::span<const float> left);
  // After the second pass: S22, the row-total-weighted cross-products of the centred values.
  void weightedCrossProducts();

  std::int32_t objects() const { return n_; }
  std::int32_t left() const { return nl_; }
  std::int32_t right() const { return nr_; }
  const BadValue& badValue() const { return bad_; }
  const std::vector<float>& rowTotals() const { return rowTotals_; }        // r(i)
  const std::vector<float>& columnTotals() const { return columnTotals_; }  // c(j)
  float grandTotal() const { return grandTotal_; }                          // W
  const std::vector<float>& means() const { return means_; }                // m(k)
  // Z(i, k) at k * N + i: the right-set values, centred after centre().
  const std::vector<float>& centred() const { return z_; }
  // S12(j, k) at k * NL + j.
  const std::vector<float>& s12() const { return s12_; }
  // S22(k, l) at l * NR + k.
  const std::vector<float>& s22() const { return s22_; }

 private:
  std::int32_t n_, nl_, nr_;
  std::int32_t added_ = 0;
  BadValue bad_;
  std::vector<float> rowTotals_, columnTotals_, means_, z_, s12_, s22_;
  float grandTotal_ = 0.0f;
};

// C^-1 as the elimination of a diagonal matrix with full pivoting leaves it: 1/c(j), and 0 for a
// total of 0 (every non-zero pivot comes before the singular stage, and no exchange happens).
std::vector<float> reciprocalTotals(std::span<const float> columnTotals);

// The reduced matrix S21 C^-1 S12 (NR x NR, leading dimension NR) and C^-1 S12 (NL x NR, leading
// dimension NL), each element the float of the plain products with the zeros of C^-1 included.
std::vector<float> reducedMatrix(const CorrespondenceSums& s, std::span<const float> reciprocals);
std::vector<float> scaledCrossProducts(const CorrespondenceSums& s, std::span<const float> reciprocals);

// The canonical axes: eigenvalues in decreasing order, the right-set weights B (NR x NR, column l
// for axis l) normalized so that every axis's LC scores have a row-total-weighted sum of squares
// of 1, and the axes kept.
struct CanonicalAxes {
  std::vector<float> eigenvalues;  // lambda(l), NR
  std::vector<float> roots;        // rho(l) = sqrt(|lambda(l)|)
  std::vector<float> weights;      // B(k, l) at l * NR + k
  std::vector<float> dispersions;  // d(l) = b(l)' S22 b(l), before the normalization
  std::vector<bool> negative;      // lambda(l) < 0
  std::vector<bool> negligible;    // 0 <= lambda(l) <= kNegligibleEigenvalueRatio * max(lambda(1), 1)
  std::int32_t kept = 0;           // NPOS: axes 1 to kept
  std::int32_t badDispersion = 0;  // the first axis (from 1) whose dispersion is not positive; 0: none
};

// The dispersions of the unit eigenvectors `vectors` (column l for eigenvalues[l]), the weights
// normalized with them, and the axes kept. With a dispersion that is not positive the weights are
// normalized up to that axis only.
CanonicalAxes canonicalAxes(std::span<const float> eigenvalues, std::span<const float> vectors,
                            std::span<const float> s22, std::int32_t nr);

// The left-set scores U (NL x NR, U(j, l) at l * NL + j) from `scaled` = C^-1 S12:
// (C^-1 S12 B)(j, l) / rho(l), each kept
// axis then multiplied by the factor; the columns of the axes not kept stay unscaled (and are not
// divided when rho is 0). `factor` receives F: 1, 10 or 100 by the largest magnitude on the first
// two kept axes.
std::vector<float> leftScores(std::span<const float> scaled, const CanonicalAxes& axes, std::int32_t nl,
                              float& factor);

// The biplot scores of the right set (NR x kept, (k, l) at l * NR + k): S22 B over the kept axes,
// each row scaled to unit length (a row of zeros stays zeros).
std::vector<float> biplotScores(std::span<const float> s22, const CanonicalAxes& axes);

// The object scores of the kept axes (N x kept, (i, l) at l * N + i): WA scores divided by the
// option's divisor (1 for options 0 and 3, rho for 1, lambda for 2) for options 0 to 2, LC scores
// for option 3; and for each kept axis the unweighted correlation between WA and LC scores.
struct ObjectScores {
  std::vector<float> scores;
  std::vector<float> correlations;
};

// The objects' left-set values in file order, one call per object into `left` (NL values).
using LeftValues = std::function<void(std::span<float> left)>;

// One pass over the objects for all kept axes; each axis's sums run in object order as a pass of
// its own would, and the correlation sums are kept in double precision.
// `u` holds the left-set scores of leftScores.
ObjectScores objectScores(const CorrespondenceSums& s, std::span<const float> u, const CanonicalAxes& axes,
                          std::int32_t option, const LeftValues& next);

// The objects' left-set values read again: `restart` goes back to the first object, `next` gives
// the following one.
struct LeftValuePasses {
  std::function<void()> restart;
  LeftValues next;
};

// The analysis after the first pass (the sums centred): the cross-products pass, the reduced
// eigenproblem, the axes and their scores. It ends at the first of: an eigen-analysis that is not
// Solved, a dispersion that is not positive, no axis kept; the members after it stay empty.
struct CanonicalCorrespondence {
  GeneralizedEigenResult eigen;
  std::vector<float> eigenvalues;  // lambda, NR, decreasing
  std::vector<float> percentages;  // of their sum, negative ones included; 0 where the sum is 0
  CanonicalAxes axes;
  float factor = 1.0f;             // F of leftScores
  std::vector<float> leftScores;   // U of leftScores
  std::vector<float> biplot;       // biplotScores
  ObjectScores objects;            // objectScores with the score option

  bool complete() const {
    return eigen.status == GeneralizedEigenStatus::Solved && axes.badDispersion == 0 && axes.kept > 0;
  }
};

CanonicalCorrespondence analyseCanonicalCorrespondence(CorrespondenceSums& sums, std::int32_t option,
                                                       const LeftValuePasses& passes,
                                                       const JacobiProgress& progress = {});

}  // namespace kv
