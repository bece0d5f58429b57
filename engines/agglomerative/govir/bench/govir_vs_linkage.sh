#!/usr/bin/env bash
# Side by side: the whole GOVIR run (Euclidean distances from a data file, the agglomeration, the
# report, the dendrogram file, the cophenetic correlation and the text dendrogram) by average
# link (UPGMA) and centroid on 2,000 and 5,000 objects, against scipy linkage(pdist(x)) and R
# hclust(dist(x)) (squared distances for centroid) on the same data, in the same run, each on one
# core. The references time their computation only (reading the file left out).
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine GOVIR
python=/usr/bin/python3
have_python=1; "$python" -c 'import scipy' 2>/dev/null || have_python=0
have_r=1; command -v Rscript >/dev/null || have_r=0

variables=10

printf '%-8s %-9s %10s %12s %10s %10s\n' objects strategy "GOVIR s" "scipy s" "R s" "scipy/GOVIR"
for n in 2000 5000; do
  dir="$work/n$n"
  mkdir -p "$dir"
  uniform_data "$n" "$variables" "$dir/bench.dat"
  runs=3; [ "$n" -gt 2000 ] && runs=2
  for strategy in 3 4; do
    if [ "$strategy" = 3 ]; then name=upgma; scipy=average; r='hclust(d, "average")'
    else name=centroid; scipy=centroid; r='hclust(d^2, "centroid")'; fi
    run_govir() {
      printf '%10d%10d  0\r\n%d\r\n  35  0    0  0  0  0  0  2.0E+0000  0.0E+0000\r\nbench.dat\r\nbench.den\r\n\r\nnothing\r\n  \r\n0\r\n' \
        "$variables" "$n" "$strategy" > "$dir/GOVIR.kv\$"
      run_in "$dir" "on $n objects"
    }
    ours=$(best_of "$runs" run_govir)
    theirs_py=nan
    if [ "$have_python" = 1 ]; then
      theirs_py=$(cd "$dir" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" "$python" -c "
import time, numpy as np
from scipy.cluster.hierarchy import linkage
from scipy.spatial.distance import pdist
x = np.loadtxt('bench.dat', skiprows=2).T
best = 1e9
for _ in range($runs):
    t = time.perf_counter(); linkage(pdist(x), '$scipy'); best = min(best, time.perf_counter() - t)
print(best)")
    fi
    theirs_r=nan
    if [ "$have_r" = 1 ]; then
      theirs_r=$(cd "$dir" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" Rscript --vanilla -e "
        x <- t(as.matrix(read.table('bench.dat', skip = 2)))
        cat(min(sapply(1:$runs, function(i) system.time({ d <- dist(x); $r })[['elapsed']])))")
    fi
    ratio=nan
    [ "$theirs_py" != nan ] && ratio=$(echo "$theirs_py / $ours" | bc -l)
    printf '%-8d %-9s %10.3f %12.3f %10.3f %9.2fx\n' "$n" "$name" "$ours" "$theirs_py" "$theirs_r" "$ratio"
  done
done
echo "(GOVIR: the whole program run, reading and writing files included; scipy and R: pdist/dist and linkage/hclust)"
