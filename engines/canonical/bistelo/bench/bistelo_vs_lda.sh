#!/usr/bin/env bash
# Side by side: the whole BISTELO run (group pass, eigenproblem, report, score files) on 5,000
# objects x 100 variables in 10 groups against R MASS::lda on the same data, in the same run, each
# on one core.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine BISTELO
require_r MASS
objects=5000 variables=100 groups=10

# Groups of 500 objects with their own means, the sizes on the counts line.
/usr/bin/python3 - "$objects" "$variables" "$groups" "$work/bench.dat" <<'PY'
import random, sys
n, p, g, path = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
rnd = random.Random(n)
with open(path, "w", newline="") as f:
    f.write("benchmark data\r\n%d %d %d %s\r\n" % (n, p, g, " ".join([str(n // g)] * g)))
    for k in range(g):
        centre = [100 + j + 3 * rnd.gauss(0, 1) for j in range(p)]
        for _ in range(n // g):
            f.write(" ".join("%.3f" % (c + rnd.gauss(0, 1)) for c in centre) + "\r\n")
PY

best=""
for _ in 1 2 3; do
  printf '%10d%10d%10d%4d%3d%3d\r\nbench.dat\r\nobjscores\r\nvarscores\r\nnothing\r\nnothing\r\n0\r\n' \
    "$variables" "$groups" "$objects" 1 0 0 > "$work/BISTELO.kv\$"
  t0=$(date +%s.%N)
  (cd "$work" && "${pin[@]}" "$program" >/dev/null)
  t1=$(date +%s.%N)
  [ -f "$work/SUCCES.KV\$" ] || { echo "BISTELO did not complete" >&2; exit 1; }
  t=$(echo "$t1 - $t0" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
done
read -r theirs theirs_read < <(cd "$work" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" Rscript --vanilla -e '
  suppressMessages(library(MASS))
  sizes <- rep(500, 10); g <- factor(rep(1:10, sizes))
  x <- as.matrix(read.table("bench.dat", skip = 2))
  a <- min(sapply(1:3, function(i) system.time(predict(lda(x, g))$x)[["elapsed"]]))
  b <- min(sapply(1:3, function(i) system.time(predict(lda(as.matrix(read.table("bench.dat", skip = 2)), g))$x)[["elapsed"]]))
  cat(a, b, "\n")')
printf '%-12s %12s %16s %22s %8s\n' objects "BISTELO s" "R lda+predict s" "R read+lda+predict s" ratio
printf '%-12d %12.3f %16.3f %22.3f %7.2fx\n' "$objects" "$best" "$theirs" "$theirs_read" "$(echo "$theirs / $best" | bc -l)"
echo "(BISTELO: the whole program run, reading and writing files included; ratio = R time / BISTELO time)"
