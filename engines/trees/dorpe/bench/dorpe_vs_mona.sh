#!/usr/bin/env bash
# Side by side, for timing context only: the whole DORPE run (2,000 objects x 300 presence-absence
# variables in eight groups, clusters of up to 60 objects left whole, report, tree and sequence
# files) under both criteria, and R cluster::mona on the same data, which divides monothetically
# by another criterion (association sums) and down to single objects.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine DORPE
require_r

objects=2000
variables=300

# Eight groups, each with its own presence frequency per variable; rows are the variables.
/usr/bin/python3 - "$objects" "$variables" "$work/bench.dat" <<'PY'
import random, sys
objects, variables, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rnd = random.Random(17)
freq = [[rnd.choice((0.05, 0.2, 0.5, 0.8, 0.95)) for _ in range(variables)] for _ in range(8)]
with open(path, "w", newline="") as f:
    f.write("benchmark data\r\n%d %d\r\n" % (variables, objects))
    for v in range(variables):
        f.write(" ".join("1" if rnd.random() < freq[j % 8][v] else "0" for j in range(objects)) + "\r\n")
PY

run_dorpe() {  # algorithm
  printf '%10d%10d%3d\r\n%10d%3d%3d%3d%3d%3d\r\nbench.dat\r\nbench.den\r\nbench.seq\r\nnothing\r\nnothing\r\n' \
    "$variables" "$objects" 0 60 2 0 0 "$1" 0 > "$work/dorpe.KV\$"
  rm -f "$work/SUCCES.KV\$"
  (cd "$work" && "${pin[@]}" "$program" >/dev/null) || true
  [ -f "$work/SUCCES.KV\$" ] || { echo "DORPE did not complete" >&2; tail -5 "$work/dorpe.KV\$" >&2; exit 1; }
}

best_of_three() {  # algorithm
  local best="" t0 t1 t
  for _ in 1 2 3; do
    t0=$(date +%s.%N); run_dorpe "$1"; t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

mutual=$(best_of_three 1)
divisions=$(grep -c 'IS NOT POSSESSED BY' "$work/dorpe.KV\$" || true)
fall=$(best_of_three 2)

# R times its own computation only (reading the file is left out), best of three.
theirs=$(cd "$work" && OMP_NUM_THREADS=1 "${pin[@]}" Rscript --vanilla -e '
  suppressMessages(library(cluster))
  x <- t(as.matrix(read.table("bench.dat", skip = 2)))
  x <- x[, apply(x, 2, function(v) length(unique(v)) == 2), drop = FALSE]
  cat(min(sapply(1:3, function(i) system.time(mona(x))[["elapsed"]])))')
printf '%-34s %12s\n' "2,000 objects x 300 variables" seconds
printf '%-34s %12.3f\n' "DORPE, mutual information" "$mutual"
printf '%-34s %12.3f\n' "DORPE, information fall" "$fall"
printf '%-34s %12.3f\n' "R cluster::mona" "$theirs"
echo "(DORPE: the whole program run, files included, $divisions divisions under mutual information;"
echo " mona divides by its association criterion down to single objects, so the work differs)"
