#!/usr/bin/env bash
# The canonical inversion and generalized eigen-analysis beside LAPACK (numpy.linalg.inv,
# scipy.linalg.eigh(A, B)) on matrices like the benchmark's, one thread.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${KV_BUILD_DIR:-$root/build}"
bench="$build/bench/canonical_algebra_bench"
if [ ! -x "$bench" ]; then
  echo "canonical_vs_scipy: $bench is not built (Google Benchmark missing?), skipped"
  exit 0
fi
json="$(mktemp)"
log="$(mktemp)"
trap 'rm -f "$json" "$log"' EXIT
if ! "$bench" --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>"$log"; then
  cat "$log" >&2
  exit 1
fi
OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 MKL_NUM_THREADS=1 /usr/bin/python3 - "$json" <<'PY'
import json, sys, time
import numpy as np
import scipy.linalg

runs = json.load(open(sys.argv[1]))["benchmarks"]
def ms(prefix, n):
    for r in runs:
        if r["name"] == f"{prefix}/{n}":
            return r["real_time"] * {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[r["time_unit"]]
    return float("nan")

def matrix(n, seed, symmetric):
    rng = np.random.default_rng(seed)
    a = rng.uniform(-1.0, 1.0, (n, n))
    if symmetric:
        a = np.tril(a) + np.tril(a, -1).T
    return (a + n * np.eye(n)).astype(np.float32)

def best_ms(f):
    best = float("inf")
    for _ in range(3):
        t = time.perf_counter()
        f()
        best = min(best, (time.perf_counter() - t) * 1e3)
    return best

print("Gauss-Jordan, full pivoting vs LAPACK getrf/getri (numpy.linalg.inv, float32), ms")
for n in (50, 200, 500):
    a = matrix(n, 1, False)
    print(f"{n:>6} {ms('BM_InvertMatrixGaussJordan', n):>10.2f} {best_ms(lambda: np.linalg.inv(a)):>10.2f}")
print("Generalized symmetric eigen-analysis (two Jacobi runs) vs scipy.linalg.eigh(A, B) float32, ms")
for n in (50, 200):
    a, b = matrix(n, 2, True), matrix(n, 3, True)
    print(f"{n:>6} {ms('BM_GeneralizedSymmetricEigen', n):>10.2f} "
          f"{best_ms(lambda: scipy.linalg.eigh(a, b)):>10.2f}")
PY
