// Canonical variates of grouped data: the generalized eigenproblem B v = lambda W v and everything
// BISTELO derives from it (tests, coefficients, correlations, centroids, scores).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "jacobi_eigen.h"
#include "symmetric_eigen.h"

namespace kv {

enum class ScoreType : std::int32_t { NonSpherized = 0, Spherized = 1 };

// The first pass's results as the rest of the run works with them: single precision, P x P
// matrices full and column by column, the group means one vector per group.
struct GroupSscp {
  std::int32_t variables = 0;
  std::vector<float> total;   // T, about the grand mean
  std::vector<float> within;  // W, pooled within groups
  std::vector<std::vector<float>> groupMeans;
  std::vector<float> grandMean;
};

// Matrices P x K are column by column (variable i on variate k at k * P + i).
struct CanonicalVariates {
  GeneralizedEigenStatus status = GeneralizedEigenStatus::Solved;
  JacobiResult eigenanalysis;
  std::int32_t variables = 0;
  std::int32_t variates = 0;              // K = min(P, G - 1)
  std::vector<float> eigenvalues;         // the K leading ones
  std::vector<float> percentages;         // 100 lambda_k / (lambda_1 + ... + lambda_K)
  std::vector<float> canonicalCorrelations;
  std::vector<float> wilksLambda;         // Lambda_k: variates 1 .. k - 1 removed
  std::vector<float> chiSquare;           // Bartlett's -M ln Lambda_k
  std::vector<std::int32_t> degreesOfFreedom;  // (G - k)(P - k + 1)
  std::vector<float> weights;             // a: P x K, the printed discriminant weights
  std::vector<float> totalSd;             // sd_i over the total sample
  std::vector<float> correlations;        // R: P x P
  std::vector<float> structure;           // c: P x K, correlations of variables with variates
  std::vector<float> communalities;       // h_i
  std::vector<float> traceShares;         // e_k
  std::vector<float> centroids;           // z: G x K, group g on variate k at k * G + g
  std::vector<float> radii;               // spherized: sqrt(5.99 / size_g)
};

// Everything but the object scores. `sizes` are the group sizes as read (reals); `objects` is N.
// With a within-group matrix singular up to rounding, or a failed Jacobi run, only status (and
// eigenanalysis) are meaningful. `progress` receives the two Jacobi runs' steps.
CanonicalVariates computeCanonicalVariates(const GroupSscp& sscp, std::span<const double> sizes,
                                           std::int32_t objects, ScoreType type,
                                           const JacobiProgress& progress = {});

// One object's scores y_k = sum_j (x_j - m_j) a_jk, k = 1 .. K.
void objectScores(const CanonicalVariates& cv, std::span<const float> grandMean, std::span<const float> x,
                  std::span<float> scores);

}  // namespace kv
