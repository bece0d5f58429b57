#!/usr/bin/env bash
# Side by side: the whole YUBE run (2,000 plots, 500 species, 10 constraining variables, two axes,
# report and files) against R vegan cca(Y ~ ., data = Z) on the same table, in the same run, each
# on one core.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine YUBE
require_r
if ! Rscript --vanilla -e 'quit(status = !requireNamespace("vegan", quietly = TRUE))' >/dev/null 2>&1; then
  echo "yube_vs_cca: R package vegan not installed (./kv test installs r-cran-vegan); skipped"; exit 0
fi
objects=2000
species=500
right=10

# Species counts peaking along two combinations of ten soil variables; no plot empty.
/usr/bin/python3 - "$objects" "$species" "$right" "$work/bench.dat" <<'PY'
import math, random, sys
objects, species, right, path = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
rnd = random.Random(objects)
optima = [(rnd.random(), rnd.random()) for _ in range(species)]
with open(path, "w", newline="") as f:
    f.write("benchmark counts and soil\r\n%d %d %d %d\r\n" % (objects, species + right, species, right))
    for _ in range(objects):
        env = [rnd.random() for _ in range(right)]
        x = 0.5 * env[0] + 0.3 * env[1] + 0.2 * env[2]
        y = 0.6 * env[3] + 0.4 * env[4]
        row = []
        for a, b in optima:
            mean = 30 * math.exp(-((x - a) ** 2 + (y - b) ** 2) / 0.05)
            row.append(int(mean + rnd.random() * 2))
        row[rnd.randrange(species)] += 1
        f.write(" ".join(str(v) for v in row) + " " + " ".join("%.4f" % e for e in env) + "\r\n")
PY

run_yube() {
  printf '%10d%10d%10d%3d%3d%3d%3d\r\nbench.dat\r\nobjscores\r\nvarscores\r\nnothing\r\nnothing\r\n0\r\n' \
    "$objects" "$species" "$right" 1 0 0 2 > "$work/YUBE.KV\$"
  run_in "$work"
}
ours=$(best_of 3 run_yube)
# R times cca alone and with the reading of the file, best of three, one thread.
read -r theirs theirs_read < <(cd "$work" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" Rscript --vanilla -e '
  suppressPackageStartupMessages(library(vegan))
  fit <- function() {
    x <- as.matrix(read.table("bench.dat", skip = 2))
    list(Y = x[, 1:'"$species"'], Z = as.data.frame(x[, -(1:'"$species"')]))
  }
  d <- fit()
  a <- min(sapply(1:3, function(i) system.time(cca(d$Y ~ ., data = d$Z))[["elapsed"]]))
  b <- min(sapply(1:3, function(i) system.time({ e <- fit(); cca(e$Y ~ ., data = e$Z) })[["elapsed"]]))
  cat(a, b, "\n")')
printf '%-16s %10s %14s %18s %8s\n' table "YUBE s" "R cca s" "R read+cca s" ratio
printf '%-16s %10.3f %14.3f %18.3f %7.2fx\n' "${objects}x${species}+${right}" "$ours" "$theirs" "$theirs_read" \
  "$(echo "$theirs / $ours" | bc -l)"
echo "(YUBE: the whole program run, reading and writing files included; ratio = R cca time / YUBE time)"
