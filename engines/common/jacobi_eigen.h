// Eigenvalues and eigenvectors of a packed symmetric matrix by cyclic Jacobi rotations.
#pragma once

#include <cstdint>
#include <span>

#include "record_sink.h"

namespace kv {

// Sweeps at one threshold after which the analysis is abandoned. A matrix that converges needs a
// handful per threshold; one whose rotations no longer reduce the pivots (elements too large to
// square in single precision, or rounding that cycles) would otherwise sweep for ever.
inline constexpr int kJacobiMaxSweepsPerThreshold = 100;

// Diagonalises the symmetric matrix of order n held packed in a: element (i, j), i <= j, counted
// from 1, at position i + j(j-1)/2, n(n+1)/2 values. Threshold Jacobi: whole sweeps rotate away every
// off-diagonal element at least the current threshold, which falls by the factor n per stage down to
// 1.0e-6 of the off-diagonal norm divided by n.
//
// On return the diagonal of a holds the eigenvalues in descending order; the off-diagonal positions
// hold what the rotations left. Column j of r (n x n, column by column) holds the eigenvector of the
// j-th eigenvalue. Progress lines go to the console ("EIGENANALYSIS UNDERWAY" with the final
// threshold, then one "+CURRENT V.=" line per stage); an already diagonal matrix writes nothing.
//
// Every stored value is the float that the plain packed algorithm gives: the same operations on each
// element in the same order. The work is done on a full symmetric copy with contiguous rows, so that
// each rotation updates two rows and two eigenvector columns as vectors.
//
// Throws EngineError when the off-diagonal holds an infinite or undefined value, when its norm is
// beyond single precision, or when a threshold stage does not end within
// kJacobiMaxSweepsPerThreshold sweeps.
void JacobiEigen(RecordSink& console, std::int32_t n, std::span<float> a, std::span<float> r);

namespace detail {
// The vector width of the rotation loop, chosen from the processor at first use. Tests and the
// benchmark force each width in turn: all of them store the same floats.
enum class JacobiKernel { Automatic, Sse, Avx2, Avx512 };
// Returns false (and changes nothing) when the processor lacks the instructions.
bool setJacobiKernel(JacobiKernel kernel);
}  // namespace detail

}  // namespace kv
