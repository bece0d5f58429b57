#!/usr/bin/env bash
# Side by side: whole GOVIR runs by single link (strategy 1, Euclidean distances from a data file
# of 10 variables, arbitrary ties) against whole Python runs of scipy linkage(pdist(x), "single")
# on the same file, on 2,000 and 8,000 objects. Both sides are whole program runs on one core:
# GOVIR reads its file and writes its report, dendrogram file and text dendrogram; Python starts,
# imports numpy and scipy, reads the file and saves the linkage matrix. The runs alternate, three
# of each, and the medians are compared: ratio = GOVIR time / scipy time.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine GOVIR
python=/usr/bin/python3
if ! "$python" -c 'import scipy' 2>/dev/null; then echo "govir_vs_scipy: python3-scipy not installed; skipped"; exit 0; fi

variables=10
runs=3

# median VALUE...: the middle value (the lower middle of an even count).
median() {
  printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"
}

printf '%-8s %10s %10s %14s\n' objects "GOVIR s" "scipy s" "GOVIR/scipy"
for n in 2000 8000; do
  dir="$work/n$n"
  mkdir -p "$dir"
  uniform_data "$n" "$variables" "$dir/bench.dat"
  cat > "$dir/single.py" <<'PY'
import numpy as np
from scipy.cluster.hierarchy import linkage
from scipy.spatial.distance import pdist
x = np.loadtxt("bench.dat", skiprows=2).T
np.savetxt("single.linkage", linkage(pdist(x), "single"))
PY
  run_govir() {
    printf '%10d%10d  0\r\n1\r\n  35  0    0  0  0  0  0  2.0E+0000  0.0E+0000\r\nbench.dat\r\nbench.den\r\n\r\nnothing\r\n  \r\n0\r\n' \
      "$variables" "$n" > "$dir/GOVIR.kv\$"
    run_in "$dir" "on $n objects"
  }
  run_scipy() {
    (cd "$dir" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" "$python" single.py)
  }
  ours=()
  theirs=()
  for _ in $(seq "$runs"); do
    ours+=("$(seconds run_govir)")
    theirs+=("$(seconds run_scipy)")
  done
  a=$(median "${ours[@]}")
  b=$(median "${theirs[@]}")
  printf '%-8d %10.3f %10.3f %13.2fx\n' "$n" "$a" "$b" "$(echo "$a / $b" | bc -l)"
done
echo "(whole runs, medians of $runs alternating runs each; below 1.00x GOVIR is the faster)"
