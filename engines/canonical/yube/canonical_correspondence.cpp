// Canonical correspondence analysis: sums, reduced matrix, normalized axes and scores. Every sum is
// a float accumulated from 0 in the order the analysis defines (objects in file order, variables in
// ascending order), except the correlation sums, which are doubles.
#include "canonical_correspondence.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "column_steps.h"
#include "matrix_view.h"
#include "unit_diagonal_eigen.h"

namespace kv {

// Reduces a table of non-negative left values and a table of right variables to weighted sums,
// solves an eigenproblem of the order of the right variables, and turns its vectors into scores.
// CorrespondenceSums is filled in a fixed order: addObject for each object, centre,
// addCrossProducts for each object, weightedCrossProducts. analyseCanonicalCorrespondence takes
// over after centre and goes through the left values twice more, one object at a time: once for
// the cross products and once for the object scores. Matrices are stored column by column.
CorrespondenceSums::CorrespondenceSums(std::int32_t objects, std::int32_t left, std::int32_t right)
    : n_(objects),
      nl_(left),
      nr_(right),
      columnTotals_(static_cast<std::size_t>(left), 0.0f),
      means_(static_cast<std::size_t>(right), 0.0f),
      z_(static_cast<std::size_t>(objects) * static_cast<std::size_t>(right), 0.0f),
      s12_(static_cast<std::size_t>(left) * static_cast<std::size_t>(right), 0.0f),
      s22_(static_cast<std::size_t>(right) * static_cast<std::size_t>(right), 0.0f) {
  // Space is reserved but no element is made: addObject appends, so the length of rowTotals_ is
  // the number of objects accepted.
  rowTotals_.reserve(static_cast<std::size_t>(objects));
}

bool CorrespondenceSums::addObject(std::span<const float> left, std::span<const float> right) {
  // The index counts a refused object too. Row i of z_ must exist, so there may be no more calls
  // than the number of objects given to the constructor.
  const std::int32_t i = added_++;
  const ColumnMajorView<float> z(std::span<float>(z_), n_, nr_);
  float total = 0.0f;
  for (std::int32_t j = 0; j < nl_; ++j) {
    const float y = left[static_cast<std::size_t>(j)];
    // Written as a negation so that NaN, for which y >= 0 is false, is refused along with negative
    // values. The column totals of the variables before this one already include the object, so
    // the sums cannot be continued after a false return.
    if (!(y >= 0.0f) || !std::isfinite(y)) {
      bad_ = {i + 1, j + 1, y};
      return false;
    }
    total = total + y;
    columnTotals_[static_cast<std::size_t>(j)] = columnTotals_[static_cast<std::size_t>(j)] + y;
  }
  for (std::int32_t k = 0; k < nr_; ++k) {
    const float value = right[static_cast<std::size_t>(k)];
    if (!std::isfinite(value)) {
      // Positions are reported from 1, with the right variables numbered after the left ones: with
      // 500 left variables the first right one is 501.
      bad_ = {i + 1, nl_ + k + 1, value};
      return false;
    }
    z(i, k) = value;
  }
  rowTotals_.push_back(total);
  // The grand total adds up the rounded row totals rather than the single values, and centre
  // divides by this float.
  grandTotal_ = grandTotal_ + total;
  return true;
}

// Subtracts from each right variable its mean weighted by the row totals. With totals 1 and 3 and
// values 2 and 6 the mean is (2 + 18) / 4 = 5, leaving -3 and 1, whose weighted sum is 0. At least
// one row total must be positive, or the division is 0 / 0. A second call would replace the stored
// means by those of the centred values.
void CorrespondenceSums::centre() {
  const ColumnMajorView<float> z(std::span<float>(z_), n_, nr_);
  for (std::int32_t k = 0; k < nr_; ++k) {
    float sum = 0.0f;
    for (std::int32_t i = 0; i < n_; ++i) sum = sum + rowTotals_[static_cast<std::size_t>(i)] * z(i, k);
    const float mean = sum / grandTotal_;
    means_[static_cast<std::size_t>(k)] = mean;
    for (std::int32_t i = 0; i < n_; ++i) z(i, k) = z(i, k) - mean;
  }
}

// The numbers returned start at 1. Accepted values are not negative, so a total is exactly 0 only
// when all the object's left values are 0. objectScores divides by these totals.
std::vector<std::int32_t> CorrespondenceSums::zeroTotalObjects() const {
  std::vector<std::int32_t> zero;
  for (std::size_t i = 0; i < rowTotals_.size(); ++i)
    if (rowTotals_[i] == 0.0f) zero.push_back(static_cast<std::int32_t>(i) + 1);
  return zero;
}

// Compares exactly with the first object. Equal values stay equal when centre subtracts the same
// mean from them. With fewer than two objects there is nothing to compare, and the first right
// variable counts as constant.
bool CorrespondenceSums::constantRightVariable() const {
  const ConstColumnMajorView<float> z(std::span<const float>(z_), n_, nr_);
  for (std::int32_t k = 0; k < nr_; ++k) {
    bool constant = true;
    for (std::int32_t i = 1; i < added_ && constant; ++i) constant = z(i, k) == z(0, k);
    if (constant) return true;
  }
  return false;
}

// Adds one object's share to S12: its left values times its centred value of variable k, for
// column k. The object index starts at 0 and must belong to the row passed in. S12 is not cleared
// here, so passing an object twice would count it twice.
void CorrespondenceSums::addCrossProducts(std::int32_t object, std::span<const float> left) {
  const ColumnMajorView<float> s12(std::span<float>(s12_), nl_, nr_);
  const ConstColumnMajorView<float> z(std::span<const float>(z_), n_, nr_);
  for (std::int32_t k = 0; k < nr_; ++k) {
    const std::span<float> column = s12.column(k);
    detail::addScaled(column.data(), left.data(), z(object, k), column.size());
  }
}

void CorrespondenceSums::weightedCrossProducts() {
  // S22 is started afresh, so unlike the accumulation of S12 this step can be repeated.
  std::fill(s22_.begin(), s22_.end(), 0.0f);
  const ConstColumnMajorView<float> z(std::span<const float>(z_), n_, nr_);
  const ColumnMajorView<float> s22(std::span<float>(s22_), nr_, nr_);
  for (std::int32_t i = 0; i < n_; ++i) {
    const float r = rowTotals_[static_cast<std::size_t>(i)];
    for (std::int32_t k = 0; k < nr_; ++k) {
      // The row total is multiplied in before the second factor. In floats (z(k) * r) * z(l) and
      // (z(l) * r) * z(k) can differ in the last bit, so changing the order can change the
      // results.
      const float t = z(i, k) * r;
      for (std::int32_t l = 0; l < nr_; ++l) s22(k, l) = s22(k, l) + t * z(i, l);
    }
  }
}

std::vector<float> reciprocalTotals(std::span<const float> columnTotals) {
  std::vector<float> r(columnTotals.size());
  // A left variable with total 0 has only zeros. Its reciprocal is set to 0 so that it drops out
  // of the products, where an infinity times 0 would give NaN.
  for (std::size_t j = 0; j < columnTotals.size(); ++j) r[j] = columnTotals[j] != 0.0f ? 1.0f / columnTotals[j] : 0.0f;
  return r;
}

// Forms S21 C^-1 S12, a matrix of order nr, where C is the diagonal matrix of the left variables'
// totals. Multiplying by the reciprocals avoids building or inverting a matrix of order nl.
std::vector<float> reducedMatrix(const CorrespondenceSums& s, std::span<const float> reciprocals) {
  const std::int32_t nl = s.left();
  const std::int32_t nr = s.right();
  const std::vector<float>& s12 = s.s12();
  // P = S21 C^-1: the only non-zero term of row k, column m is S21(k, m) / c(m); the zeros the
  // sum adds leave it as it is, and a sum that starts from 0 has no negative zero.
  std::vector<float> p(s12.size());
  const ConstColumnMajorView<float> s12m(std::span<const float>(s12), nl, nr);
  // P is held transposed, with P(k, m) at pm(m, k), so that the sum over m below runs down
  // adjacent elements of both factors.
  const ColumnMajorView<float> pm(std::span<float>(p), nl, nr);
  for (std::int32_t k = 0; k < nr; ++k)
    for (std::int32_t m = 0; m < nl; ++m) pm(m, k) = 0.0f + s12m(m, k) * reciprocals[static_cast<std::size_t>(m)];
  std::vector<float> reduced(static_cast<std::size_t>(nr) * static_cast<std::size_t>(nr), 0.0f);
  const ColumnMajorView<float> reducedm(std::span<float>(reduced), nr, nr);
  for (std::int32_t k = 0; k < nr; ++k)
    for (std::int32_t l = 0; l < nr; ++l) {
      float sum = 0.0f;
      for (std::int32_t m = 0; m < nl; ++m) sum = sum + pm(m, k) * s12m(m, l);
      reducedm(k, l) = sum;
    }
  return reduced;
}

// Gives C^-1 S12, the factor leftScores needs: row j of S12 times the reciprocal of total j. A
// variable with total 0 gets a row of zeros. Adding 0 turns a negative zero into a positive one.
std::vector<float> scaledCrossProducts(const CorrespondenceSums& s, std::span<const float> reciprocals) {
  const std::int32_t nl = s.left();
  const std::vector<float>& s12 = s.s12();
  std::vector<float> scaled(s12.size());
  const ConstColumnMajorView<float> s12m(std::span<const float>(s12), nl, s.right());
  const ColumnMajorView<float> scaledm(std::span<float>(scaled), nl, s.right());
  for (std::int32_t l = 0; l < s.right(); ++l)
    for (std::int32_t j = 0; j < nl; ++j)
      scaledm(j, l) = 0.0f + reciprocals[static_cast<std::size_t>(j)] * s12m(j, l);
  return scaled;
}

// Copies the solver's vectors and rescales each so that b'S22 b = 1. The eigenvalues must come in
// descending order: the largest is taken from the front, and later steps treat the first `kept`
// columns as the kept axes.
CanonicalAxes canonicalAxes(std::span<const float> eigenvalues, std::span<const float> vectors,
                            std::span<const float> s22, std::int32_t nr) {
  CanonicalAxes a;
  const auto n = static_cast<std::size_t>(nr);
  a.eigenvalues.assign(eigenvalues.begin(), eigenvalues.begin() + static_cast<std::ptrdiff_t>(n));
  a.weights.assign(vectors.begin(), vectors.begin() + static_cast<std::ptrdiff_t>(n * n));
  a.roots.resize(n);
  a.dispersions.resize(n);
  a.negative.resize(n);
  a.negligible.resize(n);
  const ColumnMajorView<float> weights(std::span<float>(a.weights), nr, nr);
  const ConstColumnMajorView<float> s22m(s22, nr, nr);
  // d(l) = b(l)' S22 b(l), the diagonal of (B' S22) B with the products' order.
  for (std::int32_t l = 0; l < nr; ++l) {
    float d = 0.0f;
    for (std::int32_t m = 0; m < nr; ++m) {
      float p = 0.0f;
      // p is element m of b'S22; the line after multiplies it by b(m). For a single variable with
      // weight 1 and S22 = 4, d is 4, the scale is 0.5, and 0.5 * 4 * 0.5 = 1.
      for (std::int32_t q = 0; q < nr; ++q) p = p + weights(q, l) * s22m(q, m);
      d = d + p * weights(m, l);
    }
    a.dispersions[static_cast<std::size_t>(l)] = d;
  }
  // The reference is at least 1, so when all eigenvalues are small the limit for a negligible one
  // does not shrink with them.
  const float largest = std::max(nr > 0 ? a.eigenvalues[0] : 0.0f, 1.0f);
  for (std::size_t l = 0; l < n; ++l) {
    const float lambda = a.eigenvalues[l];
    // The absolute value gives a negative eigenvalue a usable root instead of NaN; the flag beside
    // it records the sign.
    a.roots[l] = std::sqrt(std::fabs(lambda));
    a.negative[l] = lambda < 0.0f;
    // An eigenvalue of exactly 0 counts as negligible, a negative one only as negative, so an axis
    // never carries both flags.
    a.negligible[l] = lambda >= 0.0f && lambda <= kNegligibleEigenvalueRatio * largest;
    if (!a.negative[l] && !a.negligible[l]) ++a.kept;
  }
  for (std::int32_t l = 0; l < nr; ++l) {
    const float d = a.dispersions[static_cast<std::size_t>(l)];
    // The negation catches NaN as well as 0 and negative values. The axis is recorded counting
    // from 1, and the columns from this one on stay unscaled.
    if (!(d > 0.0f)) {
      a.badDispersion = l + 1;
      break;
    }
    const float scale = 1.0f / std::sqrt(d);
    for (std::int32_t k = 0; k < nr; ++k) weights(k, l) = weights(k, l) * scale;
  }
  return a;
}

// Each score is a row of the scaled cross products times an axis's weights, divided by the root of
// the eigenvalue. All nr columns are filled, but only the kept ones are multiplied by the common
// factor, which is handed back through `factor`.
std::vector<float> leftScores(std::span<const float> scaled, const CanonicalAxes& axes, std::int32_t nl,
                              float& factor) {
  const auto nr = static_cast<std::int32_t>(axes.eigenvalues.size());
  std::vector<float> u(static_cast<std::size_t>(nl) * static_cast<std::size_t>(nr));
  const ColumnMajorView<float> um(std::span<float>(u), nl, nr);
  const ConstColumnMajorView<float> scaledm(scaled, nl, nr);
  const ConstColumnMajorView<float> weights(std::span<const float>(axes.weights), nr, nr);
  float largest = 0.0f;
  // Only the first two kept axes decide the factor, or fewer if fewer are kept; larger scores on
  // later axes do not affect it.
  const std::int32_t decisive = std::min(axes.kept, 2);
  for (std::int32_t l = 0; l < nr; ++l) {
    const float rho = axes.roots[static_cast<std::size_t>(l)];
    for (std::int32_t j = 0; j < nl; ++j) {
      float sum = 0.0f;
      for (std::int32_t m = 0; m < nr; ++m) sum = sum + scaledm(j, m) * weights(m, l);
      // For a root of 0 the sum is left undivided, which avoids an infinity or NaN in a column
      // that is not kept.
      if (rho != 0.0f) sum = sum / rho;
      um(j, l) = sum;
      if (l < decisive) largest = std::max(largest, std::fabs(sum));
    }
  }
  factor = 1.0f;
  // The two tests build on each other: a largest score of 2 leaves the factor at 1, 0.4 gives 10,
  // and 0.05 passes both and ends at 100.
  if (largest < 1.0f) factor = 10.0f;
  if (largest < 0.1f) factor = 100.0f;
  for (std::int32_t l = 0; l < axes.kept; ++l)
    for (std::int32_t j = 0; j < nl; ++j) um(j, l) = factor * um(j, l);
  return u;
}

// Takes S22 times the kept weights and brings each variable's row to length 1 over the kept axes:
// a row (3, 4) becomes (0.6, 0.8). The length covers kept axes only, so the scores depend on how
// many are kept. A row of zeros stays as it is.
std::vector<float> biplotScores(std::span<const float> s22, const CanonicalAxes& axes) {
  const auto nr = static_cast<std::int32_t>(axes.eigenvalues.size());
  const std::int32_t kept = axes.kept;
  std::vector<float> w(static_cast<std::size_t>(nr) * static_cast<std::size_t>(kept));
  const ColumnMajorView<float> wm(std::span<float>(w), nr, kept);
  const ConstColumnMajorView<float> s22m(s22, nr, nr);
  const ConstColumnMajorView<float> weights(std::span<const float>(axes.weights), nr, nr);
  for (std::int32_t k = 0; k < nr; ++k) {
    float length = 0.0f;
    for (std::int32_t l = 0; l < kept; ++l) {
      float sum = 0.0f;
      for (std::int32_t m = 0; m < nr; ++m) sum = sum + s22m(k, m) * weights(m, l);
      wm(k, l) = sum;
      length = length + sum * sum;
    }
    if (length > 0.0f) {
      const float root = std::sqrt(length);
      for (std::int32_t l = 0; l < kept; ++l) wm(k, l) = wm(k, l) / root;
    }
  }
  return w;
}

// Calls `next` once per object, so the source must stand at the first object and deliver the rows
// in the order used for the sums; the row totals and centred values are taken by position.
ObjectScores objectScores(const CorrespondenceSums& s, std::span<const float> u, const CanonicalAxes& axes,
                          std::int32_t option, const LeftValues& next) {
  const std::int32_t n = s.objects();
  const std::int32_t nl = s.left();
  const std::int32_t nr = s.right();
  const std::int32_t kept = axes.kept;
  const auto kk = static_cast<std::size_t>(kept);
  // The kept columns of U row by row, so that one object's sums of every axis take one sweep.
  std::vector<float> rows(static_cast<std::size_t>(nl) * kk);
  const ColumnMajorView<float> byVariable(std::span<float>(rows), kept, nl);
  const ConstColumnMajorView<float> um(u, nl, nr);
  for (std::int32_t j = 0; j < nl; ++j)
    for (std::int32_t l = 0; l < kept; ++l) byVariable(l, j) = um(j, l);
  std::vector<float> divisor(kk, 1.0f);
  for (std::size_t l = 0; l < kk; ++l) {
    // Option 1 divides by the root and option 2 by the eigenvalue; other options leave the divisor
    // at 1. Kept eigenvalues are above the negligible limit, so neither divisor is 0.
    if (option == 1) divisor[l] = axes.roots[l];
    if (option == 2) divisor[l] = axes.eigenvalues[l];
  }

  ObjectScores out;
  out.scores.resize(static_cast<std::size_t>(n) * kk);
  out.correlations.resize(kk);
  struct Sums {
    double a = 0, aa = 0, x = 0, xx = 0, ax = 0;
  };
  std::vector<Sums> sums(kk);
  std::vector<float> y(static_cast<std::size_t>(nl));
  std::vector<float> acc(kk);
  const ConstColumnMajorView<float> z(std::span<const float>(s.centred()), n, nr);
  const ConstColumnMajorView<float> weights(std::span<const float>(axes.weights), nr, nr);
  const ColumnMajorView<float> scores(std::span<float>(out.scores), n, kept);
  for (std::int32_t i = 0; i < n; ++i) {
    next(y);
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (std::int32_t j = 0; j < nl; ++j) {
      const float v = y[static_cast<std::size_t>(j)];
      const float* r = byVariable.column(j).data();
      for (std::size_t l = 0; l < kk; ++l) acc[l] = acc[l] + v * r[l];
    }
    const float total = s.rowTotals()[static_cast<std::size_t>(i)];
    for (std::size_t l = 0; l < kk; ++l) {
      // The average of the left scores weighted by the object's values, then divided according to
      // the option. The factor applied in leftScores is still contained in it. The row total must
      // not be 0.
      const float a = acc[l] / total / divisor[l];
      float x = 0.0f;
      for (std::int32_t k = 0; k < nr; ++k) x = x + z(i, k) * weights(k, static_cast<Index>(l));
      // Option 3 returns x, the combination of the centred right variables, in place of a. Both
      // are computed under each option because the correlation below is between the two.
      scores(i, static_cast<Index>(l)) = option == 3 ? x : a;
      Sums& t = sums[l];
      const double da = a;
      const double dx = x;
      t.a += da;
      t.aa += da * da;
      t.x += dx;
      t.xx += dx * dx;
      t.ax += da * dx;
    }
  }
  const double count = n;
  for (std::size_t l = 0; l < kk; ++l) {
    const Sums& t = sums[l];
    // The ordinary correlation of a and x, each object counting once whatever its total. For a =
    // 1, 2, 3 and x = 2, 4, 6 the numerator is 28 - 24 = 4 and the root is sqrt(2 * 8) = 4, so r =
    // 1.
    const double r = (t.ax - t.x * t.a / count) / std::sqrt((t.aa - t.a * t.a / count) * (t.xx - t.x * t.x / count));
    out.correlations[l] = static_cast<float>(r);
  }
  return out;
}

// Expects sums that hold all objects and have been centred, and adds the cross products itself. It
// is meant for one call per set of sums, since S12 would otherwise accumulate twice.
CanonicalCorrespondence analyseCanonicalCorrespondence(CorrespondenceSums& sums, std::int32_t option,
                                                       const LeftValuePasses& passes, const JacobiProgress& progress) {
  const std::int32_t nl = sums.left();
  const std::int32_t nr = sums.right();
  std::vector<float> left(static_cast<std::size_t>(nl));
  passes.restart();
  for (std::int32_t i = 0; i < sums.objects(); ++i) {
    passes.next(left);
    sums.addCrossProducts(i, left);
  }
  sums.weightedCrossProducts();

  // The reduced matrix against S22. C is diagonal: its inverse is the reciprocals of the totals.
  CanonicalCorrespondence a;
  const std::vector<float> reciprocals = reciprocalTotals(sums.columnTotals());
  std::vector<float> reduced = reducedMatrix(sums, reciprocals);
  // A copy, because the solver overwrites it with the whitening matrix; canonicalAxes and
  // biplotScores read the untouched S22 from the sums.
  std::vector<float> s22 = sums.s22();
  std::vector<float> lambda(static_cast<std::size_t>(nr));
  std::vector<float> vectors(static_cast<std::size_t>(nr) * static_cast<std::size_t>(nr));
  a.eigen = generalizedEigenUnitDiagonal(nr, nr, reduced, s22, lambda, vectors, progress);
  // On failure only the solver's result is filled in; the eigenvalues, percentages, axes and
  // scores keep their initial state.
  if (a.eigen.status != GeneralizedEigenStatus::Solved) return a;
  // The total takes in all eigenvalues, also those of axes that are not kept. With 0.6, 0.3 and
  // 0.1 the shares are 60, 30 and 10 percent.
  float total = 0.0f;
  for (float v : lambda) total = total + v;
  a.percentages.resize(lambda.size());
  // A sum of 0 (every eigenvalue 0) has no shares: the percentages are 0 rather than undefined.
  for (std::size_t l = 0; l < lambda.size(); ++l) a.percentages[l] = total != 0.0f ? 100.0f * lambda[l] / total : 0.0f;
  a.eigenvalues = lambda;

  a.axes = canonicalAxes(lambda, vectors, sums.s22(), nr);
  // The return comes after the axes are stored, so a caller can still read the eigenvalues,
  // percentages and axis flags when no scores were worked out.
  if (!a.complete()) return a;
  a.leftScores = leftScores(scaledCrossProducts(sums, reciprocals), a.axes, nl, a.factor);
  a.biplot = biplotScores(sums.s22(), a.axes);
  // The first pass has used up the left values, so the source is set back before objectScores
  // reads them again.
  passes.restart();
  a.objects = objectScores(sums, a.leftScores, a.axes, option, passes.next);
  return a;
}

}  // namespace kv
