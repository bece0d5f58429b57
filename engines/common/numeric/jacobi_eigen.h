// Eigenvalues and eigenvectors of a packed symmetric matrix by cyclic Jacobi rotations.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace kv {

// Sweeps at one threshold after which the analysis is abandoned. A matrix that converges needs a
// handful per threshold; one whose rotations no longer reduce the pivots (rounding that cycles)
// would otherwise sweep for ever.
inline constexpr int kJacobiMaxSweepsPerThreshold = 100;

// How a run of JacobiEigen ended. Anything but Converged leaves a and r unusable.
enum class JacobiStatus {
  Converged,
  NotFinite,              // the off-diagonal holds an infinite or undefined value
  BeyondSinglePrecision,  // an eigenvalue does not fit a float (or cannot be shown as one)
  NoConvergence,          // a threshold stage did not end within the sweep limit
};

struct JacobiResult {
  JacobiStatus status = JacobiStatus::Converged;
  float threshold = 0.0f;  // NoConvergence: the threshold of the stage that did not end
  int sweeps = 0;          // NoConvergence: the sweeps made at that threshold
};

// Progress the caller may show: Underway once with the final threshold before the first stage,
// then Stage once per threshold stage with that stage's threshold. An already diagonal matrix
// reports nothing.
enum class JacobiStep { Underway, Stage };
using JacobiProgress = std::function<void(JacobiStep step, float threshold)>;

// Diagonalises the symmetric matrix of order n held packed in a: element (i, j), i <= j, counted
// from 1, at position i + j(j-1)/2, n(n+1)/2 values. Threshold Jacobi: whole sweeps rotate away every
// off-diagonal element at least the current threshold, which falls by the factor n per stage down to
// 1.0e-6 of the off-diagonal norm divided by n.
//
// A matrix whose sums of squares, or whose last pivots' squares, would leave the normal range of a
// float is first multiplied by a power of two (power_of_two_scaling.h), and the eigenvalues (with
// the thresholds shown and returned) by its inverse afterwards. Beyond that range the sums of
// squares overflow (elements of 1e20, as a double-centred matrix of distances of 1e10 holds) or
// underflow, and the rotations stall or turn undefined. Scaling by a power of two is exact, and a
// matrix within the range is not touched, so its results are those of the plain algorithm bit for
// bit.
//
// On success the diagonal of a holds the eigenvalues in descending order; the off-diagonal positions
// hold what the rotations left. Column j of r (n x n, column by column) holds the eigenvector of the
// j-th eigenvalue. Precondition: a holds n(n+1)/2 values and r n*n.
//
// Every stored value is the float that the plain packed algorithm gives: the same operations on each
// element in the same order. The work is done on a copy of the triangle by columns, with the pivot
// rows and a block of 16 later rows held contiguous, so that each rotation updates two rows and two
// eigenvector columns as vectors; on large matrices 16 pivot rows share each pass over the
// triangle.
[[nodiscard]] JacobiResult JacobiEigen(std::int32_t n, std::span<float> a, std::span<float> r,
                                       const JacobiProgress& progress = {});

// The progress of an eigen-analysis of a matrix that the caller multiplied by 2^(-power), shown in
// the caller's units: each threshold times 2^power. power 0 gives `progress` itself.
JacobiProgress progressInCallerUnits(const JacobiProgress& progress, int power);

// The bytes JacobiEigen allocates for a matrix of order n (its working copies and rotation
// records), besides the caller's a and r: what an engine adds to its own arrays when it checks
// its memory need before it starts.
std::uint64_t JacobiEigenWorkspaceBytes(std::int32_t n);

namespace detail {
// The vector width of the rotation loop, chosen from the processor at first use. Tests and the
// benchmark force each width in turn: all of them store the same floats.
enum class JacobiKernel { Automatic, Sse, Avx2, Avx512 };
// Returns false (and changes nothing) when the processor lacks the instructions.
bool setJacobiKernel(JacobiKernel kernel);
// Pivot rows per pass over the triangle: 0, the default, chooses by the order (one row while the
// working copy stays in cache, 16 beyond); tests force 1 or 16 in turn, which store the same
// floats. Returns false (and changes nothing) for a count that is not a divisor of 16.
bool setJacobiRowsPerPass(int rows);
// The sweeps allowed at one threshold: kJacobiMaxSweepsPerThreshold unless a test forces fewer to
// see the failure path (0 restores the default).
void setJacobiSweepLimit(int sweeps);
}  // namespace detail

}  // namespace kv
