#!/usr/bin/env bash
# Side by side: the whole QYX run (reading 10,000 objects of 10 variables, the farthest-point
# start, the iterations for 5 clusters with m = 2, report and membership file) against R
# e1071::cmeans from the same starting centroids for 50 iterations, and on 2,000 objects against
# cluster::fanny (squared Euclidean, the same objective), each on one core.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine QYX
require_r
if ! Rscript -e 'quit(status = !requireNamespace("e1071", quietly = TRUE))' 2>/dev/null; then
  echo "qyx_vs_cmeans: R package e1071 not installed (./kv test installs it); skipped"; exit 0
fi
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 MKL_NUM_THREADS=1

variables=10
clusters=5

# The fastest of three whole QYX runs on bench.dat in $work, in seconds; the step count in steps.txt.
run_qyx() {  # objects
  printf '%10d%10d%10d  2.00000000000000E+0000     0  0.00000000000000E+0000   0  0\r\nbench.dat\r\nnothing\r\nFuzPart.ord\r\n 0 \r\n' \
    "$1" "$variables" "$clusters" > "$work/QYX.kv\$"
  run_in "$work"
}
time_qyx() {
  local best
  best=$(best_of 3 run_qyx "$1")
  awk '/STEP +MAX. CHANGE/ {on = 1; next} on && NF == 3 {n++} on && NF == 0 && n {exit} END {print n}' \
    "$work/QYX.kv\$" > "$work/steps.txt"
  echo "$best"
}

# Overlapping Gaussian blobs, rows the variables and columns the objects as QYX reads them, and
# the farthest-point start (the farthest pair, then the largest sum of d2^0.15) for R.
make_data() {
  /usr/bin/python3 - "$1" "$variables" "$clusters" "$work" <<'PY'
import sys
import numpy as np
objects, variables, k, work = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
rnd = np.random.default_rng(17)
centres = rnd.uniform(-10, 10, size=(8, variables))
x = np.round(centres[np.arange(objects) % 8] + rnd.normal(0, 1.5, size=(objects, variables)), 3)
with open(work + "/bench.dat", "w", newline="") as f:
    f.write("benchmark data\r\n%d %d\r\n" % (variables, objects))
    for row in x.T:
        f.write(" ".join("%.3f" % value for value in row) + "\r\n")
x = x.astype(np.float32).astype(np.float64)
best, pair = 0.0, (0, 1)
for i in range(objects - 1):
    d = ((x[i + 1:] - x[i]) ** 2).sum(axis=1)
    j = int(np.argmax(d))
    if d[j] > best:
        best, pair = d[j], (i, i + 1 + j)
seeds = list(pair)
sums = np.zeros(objects)
for c in range(2, k):
    for s in (seeds if c == 2 else seeds[-1:]):
        sums += ((x - x[s]) ** 2).sum(axis=1) ** 0.15
    masked = sums.copy()
    masked[seeds] = -1
    seeds.append(int(np.argmax(masked)))
np.savetxt(work + "/v0.txt", x[seeds])
PY
}

printf '%-8s %-22s %10s %10s %8s   %s\n' objects reference "QYX s" "theirs s" ratio "QYX steps; F: QYX / theirs"
make_data 10000
qyx_seconds=$(time_qyx 10000)
steps=$(cat "$work/steps.txt")
F=$(awk '/BEZDEK PARTITION COEFFICIENT=/ {print $NF}' "$work/QYX.kv\$")
r_out=$(cd "$work" && "${pin[@]}" Rscript --vanilla -e '
  x <- t(as.matrix(read.table("bench.dat", skip = 2)))
  v0 <- as.matrix(read.table("v0.txt")) + 1e-7
  fit <- NULL
  elapsed <- min(sapply(1:3, function(i) system.time(fit <<- e1071::cmeans(x, centers = v0, m = 2, iter.max = 50,
    method = "cmeans", control = list(reltol = .Machine$double.xmin)))[["elapsed"]]))
  cat(elapsed, sum(fit$membership^2) / nrow(x))')
read -r r_seconds r_F <<<"$r_out"
printf '%-8s %-22s %10.3f %10.3f %7.2fx   %s; %s / %.5f\n' 10000 "e1071::cmeans (50 it.)" "$qyx_seconds" "$r_seconds" \
  "$(echo "$qyx_seconds / $r_seconds" | bc -l)" "$steps" "$F" "$r_F"

make_data 2000
qyx_seconds=$(time_qyx 2000)
steps=$(cat "$work/steps.txt")
F=$(awk '/BEZDEK PARTITION COEFFICIENT=/ {print $NF}' "$work/QYX.kv\$")
r_out=$(cd "$work" && "${pin[@]}" Rscript --vanilla -e '
  suppressPackageStartupMessages(library(cluster))
  x <- t(as.matrix(read.table("bench.dat", skip = 2)))
  fit <- NULL
  elapsed <- system.time(fit <- fanny(x, 5, memb.exp = 2, metric = "SqEuclidean", maxit = 500))[["elapsed"]]
  cat(elapsed, fit$coeff[[1]])')
read -r r_seconds r_F <<<"$r_out"
printf '%-8s %-22s %10.3f %10.3f %7.2fx   %s; %s / %.5f\n' 2000 "cluster::fanny" "$qyx_seconds" "$r_seconds" \
  "$(echo "$qyx_seconds / $r_seconds" | bc -l)" "$steps" "$F" "$r_F"
echo "(QYX: the whole program run, files and farthest-point start included, stopping when no weight"
echo " changes by 0.01; cmeans: its 50 iterations alone from QYX's start; fanny: its own start and"
echo " stop; ratio = QYX time / theirs)"
