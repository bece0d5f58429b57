#!/usr/bin/env bash
# Side by side: the whole ZURK run by Ward's minimum increase of the sum of squares (Euclidean
# distances from a data file, the agglomeration, the report, the dendrogram file and the text
# dendrogram) on 2,000 and 5,000 objects, by reciprocal nearest neighbours (as the front-end asks)
# and by closest pairs, against scipy linkage(pdist(x), "ward") and R hclust(dist(x), "ward.D2")
# on the same data, in the same run, each on one core. The references time their computation
# only (reading the file left out).
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine ZURK
python=/usr/bin/python3
have_python=1; "$python" -c 'import scipy' 2>/dev/null || have_python=0
have_r=1; command -v Rscript >/dev/null || have_r=0

variables=10

printf '%-8s %10s %10s %10s %10s %14s\n' objects "ZURK rnn s" "ZURK cp s" "scipy s" "R s" "scipy/ZURK cp"
for n in 2000 5000; do
  dir="$work/n$n"
  mkdir -p "$dir"
  uniform_data "$n" "$variables" "$dir/bench.dat"
  runs=3; [ "$n" -gt 2000 ] && runs=2
  run_zurk() {  # fusion algorithm
    printf '%10d%10d  0\r\n6\r\n  35  0    0  0  0  0 %d   0  2.0E+0000  0.0E+0000\r\nbench.dat\r\nbench.den\r\n\r\nnothing\r\n  \r\n0\r\n' \
      "$variables" "$n" "$1" > "$dir/ZURK.kv\$"
    run_in "$dir" "on $n objects"
  }
  rnn=$(best_of "$runs" run_zurk 0)
  cp=$(best_of "$runs" run_zurk 1)
  theirs_py=nan
  if [ "$have_python" = 1 ]; then
    theirs_py=$(cd "$dir" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" "$python" -c "
import time, numpy as np
from scipy.cluster.hierarchy import linkage
from scipy.spatial.distance import pdist
x = np.loadtxt('bench.dat', skiprows=2).T
best = 1e9
for _ in range($runs):
    t = time.perf_counter(); linkage(pdist(x), 'ward'); best = min(best, time.perf_counter() - t)
print(best)")
  fi
  theirs_r=nan
  if [ "$have_r" = 1 ]; then
    theirs_r=$(cd "$dir" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" Rscript --vanilla -e "
      x <- t(as.matrix(read.table('bench.dat', skip = 2)))
      cat(min(sapply(1:$runs, function(i) system.time({ d <- dist(x); hclust(d, 'ward.D2') })[['elapsed']])))")
  fi
  ratio=nan
  [ "$theirs_py" != nan ] && ratio=$(echo "$theirs_py / $cp" | bc -l)
  printf '%-8d %10.3f %10.3f %10.3f %10.3f %13.2fx\n' "$n" "$rnn" "$cp" "$theirs_py" "$theirs_r" "$ratio"
done
echo "(ZURK: the whole program run, reading and writing files included; scipy and R: pdist/dist and linkage/hclust)"
