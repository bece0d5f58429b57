#!/usr/bin/env bash
# Side by side: the whole TIRVEC run (reading the semimatrix, joining, the unrooted layout or the
# midpoint root with its files and diagram) on 500, 1,000 and 2,000 objects against R ape::nj on the
# same dissimilarities, each on one core. scikit-bio's nj is not compared: it is not packaged for
# this system.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine TIRVEC
require_r ape

# Euclidean distances of random points in 10 dimensions, as a semimatrix file.
write_semimatrix() {  # objects file
  /usr/bin/python3 - "$1" "$2" <<'PY'
import math, random, sys
n, path = int(sys.argv[1]), sys.argv[2]
rnd = random.Random(n)
x = [[rnd.gauss(0, 1) for _ in range(10)] for _ in range(n)]
with open(path, "w", newline="") as f:
    f.write("benchmark distances\r\n%d\r\n" % n)
    for i in range(n):
        f.write(" ".join("%.6g" % math.dist(x[i], x[j]) for j in range(i)) + (" 0\r\n" if i else "0\r\n"))
PY
}

printf '%-10s %16s %16s %14s %10s\n' objects "TIRVEC unrooted" "TIRVEC midpoint" "R ape::nj s" "ratio"
for n in 500 1000 2000; do
  dir="$work/n$n"
  mkdir -p "$dir"
  write_semimatrix "$n" "$dir/bench.dis"
  run_tirvec() {  # tree format
    printf '%10d%3d%3d%10d%3d%3d\r\nbench.dis\r\nbench.tree\r\nbench.within\r\nnothing\r\n' "$n" "$1" 0 0 0 0 \
      > "$dir/TIRVEC.kv\$"
    run_in "$dir" "on $n objects"
  }
  unrooted=$(best_of 3 run_tirvec 0)
  midpoint=$(best_of 3 run_tirvec 1)
  # R times nj alone (reading the file is left out), best of three.
  theirs=$(cd "$dir" && OMP_NUM_THREADS=1 "${pin[@]}" Rscript --vanilla -e '
    suppressPackageStartupMessages(library(ape))
    v <- scan("bench.dis", skip = 2, quiet = TRUE); n <- as.integer(readLines("bench.dis", n = 2)[2])
    m <- matrix(0, n, n); m[upper.tri(m, diag = TRUE)] <- v; m <- m + t(m)
    d <- as.dist(m)
    cat(min(sapply(1:3, function(i) system.time(nj(d))[["elapsed"]])))')
  printf '%-10d %16.3f %16.3f %14.3f %9.2fx\n' "$n" "$unrooted" "$midpoint" "$theirs" "$(echo "$theirs / $midpoint" | bc -l)"
done
echo "(TIRVEC: the whole program run, files included; ratio = ape::nj time / TIRVEC midpoint-rooted run time)"
