#!/usr/bin/env bash
# Side by side: the whole TELIRAB run (the semimatrix file read, the spanning tree, its report, the
# layout and the spanning-tree file) on 500, 2,000 and 5,000 objects, against scipy
# minimum_spanning_tree on the dense matrix (shifted by 1, since a zero is a missing edge) and R
# ape::mst on the same matrix, in the same run, each on one core. The references time their
# computation only (reading the file left out). ape::mst grows as n^3 (about two minutes for 1,000
# objects, a quarter of an hour for 2,000): it runs on 500 objects, and on the larger sizes once
# when KV_BENCH_APE=1.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine TELIRAB
python=/usr/bin/python3
if ! "$python" -c 'import scipy' 2>/dev/null; then echo "telirab_vs_mst: scipy missing (./kv test installs it)"; exit 0; fi
have_r=1; Rscript --vanilla -e 'suppressPackageStartupMessages(library(ape))' >/dev/null 2>&1 || have_r=0

# The Euclidean distances of random points in ten dimensions, as a semimatrix file.
write_matrix() {  # objects file
  "$python" - "$1" "$2" <<'PY'
import sys
import numpy as np
from scipy.spatial.distance import pdist, squareform
n, path = int(sys.argv[1]), sys.argv[2]
x = np.random.default_rng(n).uniform(0, 100, size=(n, 10))
d = squareform(pdist(x))
with open(path, "w", newline="") as f:
    f.write("benchmark matrix\r\n%d\r\n" % n)
    for i in range(n):
        f.write(" ".join("%.4f" % v for v in d[i, : i + 1]) + "\r\n")
PY
}

printf '%-8s %10s %12s %10s %15s\n' objects "TELIRAB s" "scipy s" "ape s" "faster/TELIRAB"
for n in 500 2000 5000; do
  dir="$work/n$n"
  mkdir -p "$dir"
  write_matrix "$n" "$dir/bench.dis"
  runs=3
  run_telirab() {
    printf '%10d%10d  0\r\n%10d\r\n%5d%3d%3d %s\r\nbench.dis\r\nbench.mst\r\nnothing\r\n  \r\n0\r\n' \
      0 "$n" 0 0 0 0 ' 2.0E+0000' > "$dir/TELIRAB.kv\$"
    run_in "$dir" "on $n objects"
  }
  ours=$(best_of "$runs" run_telirab)
  theirs_py=$(cd "$dir" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" "$python" -c "
import time, numpy as np
from scipy.sparse.csgraph import minimum_spanning_tree
with open('bench.dis') as f:
    f.readline(); n = int(f.readline().split()[0]); v = np.array(f.read().split(), dtype=float)
m = np.zeros((n, n)); m[np.tril_indices(n)] = v; m = m + m.T + 1.0; np.fill_diagonal(m, 0.0)
best = 1e9
for _ in range($runs):
    t = time.perf_counter(); minimum_spanning_tree(m); best = min(best, time.perf_counter() - t)
print(best)")
  theirs_r=nan
  if [ "$have_r" = 1 ] && { [ "$n" -le 500 ] || [ "${KV_BENCH_APE:-0}" = 1 ]; }; then
    ape_runs=$runs; [ "$n" -gt 500 ] && ape_runs=1
    theirs_r=$(cd "$dir" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" Rscript --vanilla -e "
      suppressPackageStartupMessages(library(ape))
      v <- scan('bench.dis', skip = 2, quiet = TRUE); n <- $n
      m <- matrix(0, n, n); m[upper.tri(m, diag = TRUE)] <- v; m <- t(m); m[upper.tri(m)] <- t(m)[upper.tri(m)]
      d <- as.dist(m)
      cat(min(sapply(1:$ape_runs, function(i) system.time(mst(d))[['elapsed']])))")
  fi
  faster=$theirs_py
  [ "$theirs_r" != nan ] && [ "$(echo "$theirs_r < $faster" | bc -l)" = 1 ] && faster=$theirs_r
  printf '%-8d %10.3f %12.3f %10.3f %13.2fx\n' "$n" "$ours" "$theirs_py" "$theirs_r" "$(echo "$faster / $ours" | bc -l)"
done
echo "(TELIRAB: the whole program run, reading the semimatrix file and writing the report and the tree file;"
echo " scipy and ape: the tree alone on a matrix already in memory)"
