#!/usr/bin/env bash
# Side by side: the whole WENDULOT run (Euclidean distances, double centring, all eigenvalues and
# eigenvectors, report and files) on 500 to 4,000 objects against R cmdscale(dist(x), eig = TRUE)
# and against numpy.linalg.eigh of the same double-centred matrix, on the same data, in the same
# run, each on one core. WENDULOT_BENCH_SIZES replaces the list of
# orders (e.g. "2000 4000 6000"); from 2,000 objects on each side runs once.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine WENDULOT
require_r

variables=30

# Abundance-like data, rows are the variables and columns the objects, as WENDULOT reads them.
write_data() {  # objects file
  /usr/bin/python3 - "$1" "$variables" "$2" <<'PY'
import random, sys
objects, variables, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rnd = random.Random(objects)
with open(path, "w", newline="") as f:
    f.write("benchmark data\r\n%d %d\r\n" % (variables, objects))
    for _ in range(variables):
        f.write(" ".join("0" if rnd.random() < 0.3 else "%.2f" % rnd.uniform(0.5, 20) for _ in range(objects)) + "\r\n")
PY
}

printf '%-10s %12s %14s %8s %12s %8s\n' objects "WENDULOT s" "R cmdscale s" ratio "numpy eigh s" ratio
for n in ${WENDULOT_BENCH_SIZES:-500 1000 2000 4000}; do
  runs=3
  [ "$n" -ge 2000 ] && runs=1
  dir="$work/n$n"
  mkdir -p "$dir"
  write_data "$n" "$dir/bench.dat"
  run_wendulot() {
    printf '  35\r\n%10d%10d  0    0  0  0     2  2.0E+0000    2  0\r\nbench.dat\r\nbench.ord\r\nnothing\r\nnothing\r\n0\r\n' \
      "$variables" "$n" > "$dir/WENDULOT.KV\$"
    run_in "$dir" "on $n objects"
  }
  ours=$(best_of "$runs" run_wendulot)
  # R times its own computation (reading the file is left out), best of the runs, one thread.
  theirs=$(cd "$dir" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" Rscript --vanilla -e '
    x <- t(as.matrix(read.table("bench.dat", skip = 2)))
    cat(min(sapply(seq_len(as.integer(commandArgs(TRUE)[1])), function(i) system.time(cmdscale(dist(x), k = 2, eig = TRUE))[["elapsed"]])))' "$runs")
  # numpy: the matrix WENDULOT diagonalises (-0.5 times the squared distances, double-centred),
  # built outside the timing; eigh alone is timed.
  numpy=$(cd "$dir" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" /usr/bin/python3 - "$runs" <<'PY'
import sys, time
import numpy as np
x = np.loadtxt("bench.dat", skiprows=2).T
g = x @ x.T
sq = np.diag(g)
a = -0.5 * (sq[:, None] + sq[None, :] - 2.0 * g)
a -= a.mean(axis=0)[None, :]
a -= a.mean(axis=1)[:, None]
best = float("inf")
for _ in range(int(sys.argv[1])):
    t = time.perf_counter()
    np.linalg.eigh(a)
    best = min(best, time.perf_counter() - t)
print(best)
PY
)
  printf '%-10d %12.3f %14.3f %7.2fx %12.3f %7.2fx\n' "$n" "$ours" "$theirs" \
    "$(echo "$ours / $theirs" | bc -l)" "$numpy" "$(echo "$ours / $numpy" | bc -l)"
done
echo "(WENDULOT: the whole program run, reading and writing files included; ratio = WENDULOT time /"
echo " peer time, as for the other speed goals: at or below 1 WENDULOT is as fast or faster)"
