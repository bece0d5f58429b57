#!/usr/bin/env bash
# Side by side: the whole PELDUAR run (reading, correlations, canonical solution, weights, the
# standardized data and scores, report and files) on 5,000 observations of 100 left and 100 right
# variables against R cancor(x, y) on the same data file, in the same run, each on one core.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine PELDUAR
require_r
n=5000
left=100
right=100

# Both sets load on two shared factors with noise of their own, the observations as rows.
/usr/bin/python3 - "$n" "$((left + right))" "$work/bench.dat" <<'PY'
import random, sys
objects, variables, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rnd = random.Random(objects)
with open(path, "w", newline="") as f:
    f.write("benchmark data\r\n%d %d\r\n" % (objects, variables))
    for _ in range(objects):
        a, b = rnd.gauss(0, 1), rnd.gauss(0, 1)
        f.write(" ".join("%.3f" % (100 + j + (1 + j % 7) * (rnd.gauss(0, 1) + (a if j % 3 == 0 else b)))
                         for j in range(variables)) + "\r\n")
PY

run_pelduar() {
  printf '%10d%10d%10d%3d%3d%3d\r\nbench.dat\r\nobjscores\r\nvarscores\r\nnothing\r\nnothing\r\nnothing\r\n' \
    "$n" "$left" "$right" 0 0 0 > "$work/PELDUAR.KV\$"
  run_in "$work"
}
ours=$(best_of 3 run_pelduar)

# R times cancor alone and with the reading of the file, best of three, one thread; and gives its
# first canonical correlation to set beside PELDUAR's.
read -r theirs theirs_read first < <(cd "$work" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" Rscript --vanilla -e '
  nl <- '"$left"'
  go <- function(x) cancor(x[, 1:nl], x[, -(1:nl)])
  x <- as.matrix(read.table("bench.dat", skip = 2))
  a <- min(sapply(1:3, function(i) system.time(go(x))[["elapsed"]]))
  b <- min(sapply(1:3, function(i) system.time(go(as.matrix(read.table("bench.dat", skip = 2))))[["elapsed"]]))
  cat(a, b, go(x)$cor[1], "\n")')
# PELDUAR's first canonical correlation: the first number after its heading in the report.
ours_first=$(awk '{ sub(/\r$/, "") } found && NF { print $1; exit } /CANONICAL CORRELATIONS/ { found = 1 }' \
  "$work/PELDUAR.KV\$")

printf '%-22s %12s %16s %21s %8s\n' "observations x L + R" "PELDUAR s" "R cancor s" "R read+cancor s" ratio
printf '%-22s %12.3f %16.3f %21.3f %7.2fx\n' "$n x $left + $right" "$ours" "$theirs" "$theirs_read" \
  "$(echo "$theirs / $ours" | bc -l)"
echo "first canonical correlation: PELDUAR $ours_first, R $first"
echo "(PELDUAR: the whole program run, reading and writing files included; ratio = R cancor time / PELDUAR time)"
