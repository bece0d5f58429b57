// The plain packed Jacobi eigen-analysis: one element at a time, straight from the packed triangle.
#include "jacobi_packed_reference.h"

#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "engine_error.h"
#include "format.h"
#include "jacobi_eigen.h"
#include "packed_triangle.h"

namespace kv::reference {

// Turns a packed symmetric matrix into its eigenvalues, left on the diagonal of a, and its
// eigenvectors, left in the columns of r. R starts as the identity and takes the same rotations as
// A, so column j stays paired with A(j, j). Sweeps rotate away off-diagonal elements that reach a
// threshold, which falls until a sweep at or below the final one finds nothing to rotate. A last
// pass sorts the pairs into descending order.
void jacobiEigenPacked(RecordSink& console, std::int32_t n, std::span<float> a,
                       std::span<float> r) {
  // Element (i, j) of the packed matrix and R(i, j) of the eigenvectors, both counted from 1.
  auto A = [&](std::int64_t i, std::int64_t j) -> float& {
    return a[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)];
  };
  // Column after column: with n = 3, R(2, 3) is r[7].
  auto R = [&](std::int64_t i, std::int64_t j) -> float& {
    return r[static_cast<std::size_t>((j - 1) * n + i - 1)];
  };

  for (std::int64_t j = 1; j <= n; ++j) {
    for (std::int64_t i = 1; i <= n; ++i) R(i, j) = i == j ? 1.0f : 0.0f;
  }

  float sum = 0.0f;
  for (std::int64_t j = 2; j <= n; ++j) {
    for (std::int64_t i = 1; i < j; ++i) sum += A(i, j) * A(i, j);
  }
  float norm = 0.0f;
  bool diagonal = false;
  if (std::isfinite(sum)) {
    // Nothing off the diagonal, as for n = 1, skips the rotations and their messages but not the
    // sort.
    diagonal = !(sum > 0.0f);
    norm = 1.414f * std::sqrt(sum);
  } else {
    // An element of 1e20 squares to 1e40, too large for float but not for double, so the sum is
    // retaken before the matrix is refused.
    double wide = 0.0;
    for (std::int64_t j = 2; j <= n; ++j) {
      for (std::int64_t i = 1; i < j; ++i) wide += double(A(i, j)) * double(A(i, j));
    }
    if (!std::isfinite(wide)) {
      throw EngineError("EIGENANALYSIS IMPOSSIBLE: THE MATRIX HOLDS AN INFINITE OR UNDEFINED VALUE");
    }
    const double root = std::sqrt(wide);
    if (root > FLT_MAX || !std::isfinite(1.414f * float(root))) {
      throw EngineError("EIGENANALYSIS IMPOSSIBLE: THE MATRIX VALUES EXCEED SINGLE PRECISION");
    }
    norm = 1.414f * float(root);
  }

  if (!diagonal) {
    const float finalThreshold = norm * 1.0e-6f / float(n);
    writeFormatted(console, Layout::parse("(/' EIGENANALYSIS UNDERWAY'//' THRESHOLD =',F25.15/)"),
                   {finalThreshold});
    float threshold = norm;
    bool rotated = false;
    int sweeps = 0;
    threshold = threshold / float(n);
    writeFormatted(console, Layout::parse("(1H+,'CURRENT V.=',F25.15)"), {threshold});
    for (;;) {
      // The limit counts sweeps at one threshold, since the count restarts whenever the threshold
      // drops.
      if (++sweeps > kJacobiMaxSweepsPerThreshold) {
        throw EngineError("EIGENANALYSIS ABANDONED: NO CONVERGENCE");
      }
      for (std::int64_t p = 1; p <= n - 1; ++p) {
        for (std::int64_t q = p + 1; q <= n; ++q) {
          if (!(std::fabs(A(p, q)) >= threshold)) continue;
          rotated = true;
          const float app = A(p, p);
          const float aqq = A(q, q);
          const float apq = A(p, q);
          float x = 0.5f * (app - aqq);
          // y is the sine of twice the rotation angle, and s and c are the sine and cosine of the
          // angle itself. With app = aqq = 2 and apq = 1, y = -1, s = -0.707 and c = 0.707, giving
          // diagonal values 3 and 1 and a zero at (p, q).
          float y = -apq / std::sqrt(apq * apq + x * x);
          if (x < 0.0f) y = -y;
          const float s = y / std::sqrt(2.0f * (1.0f + std::sqrt(1.0f - y * y)));
          const float s2 = s * s;
          const float c = std::sqrt(1.0f - s2);
          const float c2 = c * c;
          const float sc = s * c;
          for (std::int64_t i = 1; i <= n; ++i) {
            if (i != p && i != q) {
              float& u = A(i, p);
              float& w = A(i, q);
              // x holds the new u because w still needs the old one.
              x = u * c - w * s;
              w = u * s + w * c;
              u = x;
            }
            x = R(i, p) * c - R(i, q) * s;
            R(i, q) = R(i, p) * s + R(i, q) * c;
            R(i, p) = x;
          }
          x = 2.0f * apq * sc;
          A(p, p) = app * c2 + aqq * s2 - x;
          A(q, q) = app * s2 + aqq * c2 + x;
          A(p, q) = (app - aqq) * sc + apq * (c2 - s2);
        }
      }
      if (rotated) {
        rotated = false;
      } else if (threshold > finalThreshold) {
        threshold = threshold / float(n);
        writeFormatted(console, Layout::parse("(1H+,'CURRENT V.=',F25.15)"), {threshold});
        sweeps = 0;
      } else {
        break;
      }
    }
  }

  // Each exchange moves the eigenvector columns along with the eigenvalues.
  for (std::int64_t i = 1; i <= n; ++i) {
    for (std::int64_t j = i; j <= n; ++j) {
      if (A(i, i) < A(j, j)) {
        std::swap(A(i, i), A(j, j));
        for (std::int64_t k = 1; k <= n; ++k) std::swap(R(k, i), R(k, j));
      }
    }
  }
}

}  // namespace kv::reference
