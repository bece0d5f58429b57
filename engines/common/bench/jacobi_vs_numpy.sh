#!/usr/bin/env bash
# JacobiEigen beside the plain packed algorithm and LAPACK (numpy.linalg.eigh), orders 250 to 1000.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${KV_BUILD_DIR:-$root/build}"
bench="$build/bench/jacobi_bench"
if [ ! -x "$bench" ]; then
  echo "jacobi_vs_numpy: $bench is not built (Google Benchmark missing?), skipped"
  exit 0
fi
json="$(mktemp)"
log="$(mktemp)"
trap 'rm -f "$json" "$log"' EXIT
if ! "$bench" --benchmark_filter='BM_Jacobi(Fast|Packed)/' --benchmark_out="$json" \
  --benchmark_out_format=json >/dev/null 2>"$log"; then
  cat "$log" >&2
  exit 1
fi
# LAPACK on one thread, like the engines.
OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 MKL_NUM_THREADS=1 /usr/bin/python3 - "$json" <<'PY'
import json, sys, time
import numpy as np

runs = json.load(open(sys.argv[1]))["benchmarks"]
def ms(prefix, n):
    for r in runs:
        if r["name"].startswith(f"{prefix}/{n}"):
            return r["real_time"] * {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[r["time_unit"]]
    return float("nan")

def eigh_ms(n, dtype):
    rng = np.random.default_rng(n)
    a = rng.uniform(-1.0, 1.0, (n, n))
    a = np.tril(a) + np.tril(a, -1).T
    a = a.astype(dtype)
    best = float("inf")
    for _ in range(3):
        t = time.perf_counter()
        np.linalg.eigh(a)
        best = min(best, (time.perf_counter() - t) * 1e3)
    return best

print("JacobiEigen vs plain packed Jacobi vs LAPACK syevd (numpy.linalg.eigh), one thread, ms")
print(f"{'N':>6} {'fast':>10} {'packed':>10} {'speedup':>8} {'eigh f32':>10} {'eigh f64':>10}")
for n in (250, 500, 1000):
    fast, packed = ms("BM_JacobiFast", n), ms("BM_JacobiPacked", n)
    print(f"{n:>6} {fast:>10.1f} {packed:>10.1f} {packed / fast:>7.1f}x "
          f"{eigh_ms(n, np.float32):>10.1f} {eigh_ms(n, np.float64):>10.1f}")
PY
