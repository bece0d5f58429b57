#!/usr/bin/env bash
# Side by side: the whole PUTHAL run (reading n objects of 10 variables, farthest points as seeds
# for 10 clusters, relocation one move a step, report and partition file) against R kmeans
# (Hartigan-Wong) and sklearn KMeans(n_init = 1) started from the same seed objects, each on one
# core, for 10,000 and 100,000 objects. The sums of squares of the three partitions are shown.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine PUTHAL
require_r
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 MKL_NUM_THREADS=1

variables=10
clusters=10

printf '%-10s %10s %10s %8s %10s %8s   %s\n' objects "PUTHAL s" "R HW s" "ratio" "sklearn s" ratio \
  "SSQ: PUTHAL / R / sklearn"
for objects in 10000 100000; do
  # Overlapping Gaussian blobs; rows are the variables and columns the objects, as PUTHAL reads them.
  /usr/bin/python3 - "$objects" "$variables" "$work/bench.dat" <<'PY'
import random, sys
objects, variables, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rnd = random.Random(11)
centres = [[rnd.uniform(-10, 10) for _ in range(variables)] for _ in range(15)]
x = [[centres[j % 15][v] + rnd.gauss(0, 4) for j in range(objects)] for v in range(variables)]
with open(path, "w", newline="") as f:
    f.write("benchmark data\r\n%d %d\r\n" % (variables, objects))
    for row in x:
        f.write(" ".join("%.3f" % value for value in row) + "\r\n")
PY
  runs=3
  [ "$objects" -ge 100000 ] && runs=1
  run_puthal() {
    printf '%10d%10d%5d%5d 1 %10d%3d%3d%3d%20s\r\nbench.dat\r\nnothing\r\nnothing\r\nbench.par\r\n0\r\n' \
      "$variables" "$objects" "$clusters" 4 1 0 0 0 " 5.00000000000E-0001" > "$work/PUTHAL.kv\$"
    run_in "$work"
  }
  best=$(best_of "$runs" run_puthal)
  # The seeds as the report lists them, one line after its caption.
  grep -A1 "SEED OBJECTS:" "$work/PUTHAL.kv\$" | tail -1 > "$work/seeds.txt"

  # R and sklearn time their own computation only (reading the files is left out), best of runs.
  r_out=$(cd "$work" && "${pin[@]}" Rscript --vanilla -e '
    x <- t(as.matrix(read.table("bench.dat", skip = 2)))
    seeds <- scan("seeds.txt", quiet = TRUE)
    ours <- scan("bench.par", quiet = TRUE)[-1]
    ssq <- function(p) sum(sapply(unique(p), function(c) { y <- x[p == c, , drop = FALSE]; sum(sweep(y, 2, colMeans(y))^2) }))
    fit <- NULL
    elapsed <- min(sapply(1:'"$runs"', function(i) system.time(
      fit <<- kmeans(x, centers = x[seeds, ], algorithm = "Hartigan-Wong", iter.max = 1000))[["elapsed"]]))
    cat(elapsed, ssq(ours), fit$tot.withinss)')
  read -r r_seconds our_ssq r_ssq <<<"$r_out"
  py_out=$(cd "$work" && "${pin[@]}" /usr/bin/python3 - "$runs" <<'PY'
import sys, time
import numpy as np
from sklearn.cluster import KMeans
x = np.loadtxt("bench.dat", skiprows=2, ndmin=2).T.copy()
seeds = np.loadtxt("seeds.txt", dtype=int, ndmin=1) - 1
best, fit = None, None
for _ in range(int(sys.argv[1])):
    t0 = time.perf_counter()
    fit = KMeans(n_clusters=len(seeds), init=x[seeds], n_init=1, max_iter=1000).fit(x)
    t = time.perf_counter() - t0
    best = t if best is None else min(best, t)
print(best, fit.inertia_)
PY
)
  read -r py_seconds py_ssq <<<"$py_out"
  printf '%-10s %10.3f %10.3f %7.2fx %10.3f %7.2fx   %.6g / %.6g / %.6g\n' "$objects" "$best" "$r_seconds" \
    "$(echo "$best / $r_seconds" | bc -l)" "$py_seconds" "$(echo "$best / $py_seconds" | bc -l)" \
    "$our_ssq" "$r_ssq" "$py_ssq"
done
echo "(PUTHAL: the whole program run, files and seed search included, one move a step by definition;"
echo " R and sklearn: their k-means from PUTHAL's seed objects; ratio = PUTHAL time / theirs."
echo " The seed search (the farthest pair, pruned by the triangle inequality) and the relocation alone"
echo " are timed apart by puthal_bench: farthestPoints and relocation/Cached.)"
