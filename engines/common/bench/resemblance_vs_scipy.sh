#!/usr/bin/env bash
# Side by side: our Euclidean, Bray-Curtis and Jaccard semimatrices of 4,000 objects by 200
# variables against scipy pdist on the same data, in the same run, each on one core.
set -euo pipefail
build="${KV_BUILD_DIR:-$(cd "$(dirname "$0")/../../.." && pwd)/build}"
bench="$build/bench/resemblance_bench"
py=/usr/bin/python3
if [ ! -x "$bench" ]; then echo "resemblance_vs_scipy: $bench not built (Google Benchmark missing?)"; exit 0; fi
if ! "$py" -c "import scipy.spatial.distance" 2>/dev/null; then
  echo "resemblance_vs_scipy: scipy not installed for $py; skipped"; exit 0
fi
pin=()
command -v taskset >/dev/null && pin=(taskset -c "${KV_BENCH_CORE:-0}")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/bench.dat"

# The data: abundance-like counts with about 40 % zeros, written as a raw data file
# (rows are the variables, columns the objects).
"$py" - "$data" <<'PY'
import sys
import numpy as np
rng = np.random.default_rng(2024)
objects, variables = 4000, 200
O = np.where(rng.random((objects, variables)) < 0.4, 0, rng.poisson(5, (objects, variables)))
with open(sys.argv[1], "w", newline="") as f:
    f.write("benchmark data\r\n%d %d\r\n" % (variables, objects))
    for row in O.T:
        f.write(" ".join(str(v) for v in row) + "\r\n")
PY

KV_BENCH_DATA="$data" "${pin[@]}" "$bench" --benchmark_filter='BM_ResemblanceFile' \
  --benchmark_min_time=1 --benchmark_format=json --benchmark_out="$work/ours.json" \
  --benchmark_out_format=json >/dev/null

OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" "$py" - "$data" "$work/ours.json" <<'PY'
import json, sys, time
import numpy as np
from scipy.spatial.distance import pdist
X = np.loadtxt(sys.argv[1], skiprows=2)
O = X.T
ours = {}
for b in json.load(open(sys.argv[2]))["benchmarks"]:
    code = int(b["name"].split("code:")[1].split("/")[0])
    ours[code] = b["real_time"] if b.get("time_unit") == "ms" else b["real_time"] / 1e6

def best(f, repeats=3):
    times = []
    for _ in range(repeats):
        t = time.perf_counter()
        f()
        times.append(time.perf_counter() - t)
    return 1000 * min(times)

rows = [("EUCLIDEAN DISTANCE (35)", 35, lambda: pdist(O, "euclidean")),
        ("PERCENTAGE DIFFERENCE (22)", 22, lambda: pdist(O, "braycurtis")),
        ("JACCARD (4)", 4, lambda: pdist(O > 0, "jaccard"))]
print("%d objects x %d variables, one core" % O.shape)
print("%-28s %14s %18s %8s" % ("coefficient", "KAL-VOR ms", "scipy pdist ms", "ratio"))
for name, code, f in rows:
    theirs = best(f)
    print("%-28s %14.1f %18.1f %7.2fx" % (name, ours[code], theirs, theirs / ours[code]))
PY
