#!/usr/bin/env bash
# Side by side: the whole HASKORIN run of correspondence analysis (type 4, objects at the centroid
# of the variables, all eigenvalues and eigenvectors, two axes, report and files) on a 2,000 x 200
# table of counts against R ca::ca on the same table, in the same run, each on one core.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine HASKORIN
require_r
if ! Rscript --vanilla -e 'quit(status = !requireNamespace("ca", quietly = TRUE))' >/dev/null 2>&1; then
  echo "haskorin_vs_ca: R package ca not installed (./kv test installs r-cran-ca); skipped"; exit 0
fi

objects=2000
variables=200

# Species counts along two gradients, the plots as rows of the data file; every margin positive.
/usr/bin/python3 - "$objects" "$variables" "$work/bench.dat" <<'PY'
import math, random, sys
objects, variables, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rnd = random.Random(objects)
optima = [(rnd.random(), rnd.random()) for _ in range(variables)]
with open(path, "w", newline="") as f:
    f.write("benchmark counts\r\n%d %d\r\n" % (objects, variables))
    for _ in range(objects):
        x, y = rnd.random(), rnd.random()
        row = []
        for a, b in optima:
            mean = 30 * math.exp(-((x - a) ** 2 + (y - b) ** 2) / 0.08)
            row.append(int(mean + rnd.random() * 2))
        row[rnd.randrange(variables)] += 1
        f.write(" ".join(str(v) for v in row) + "\r\n")
PY

run_haskorin() {
  printf '%10d%10d  4  0    2 \r\n   0  0  0  0  1  1  1\r\nbench.dat\r\nobjscores\r\nvarscores\r\nnothing\r\nnothing\r\nnothing\r\n0\r\n' \
    "$objects" "$variables" > "$work/HASKORIN.KV\$"
  run_in "$work"
}
ours=$(best_of 3 run_haskorin)
# R times ca::ca alone and with the reading of the file, best of three, one thread.
read -r theirs theirs_read < <(cd "$work" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" Rscript --vanilla -e '
  x <- as.matrix(read.table("bench.dat", skip = 2))
  a <- min(sapply(1:3, function(i) system.time(ca::ca(x))[["elapsed"]]))
  b <- min(sapply(1:3, function(i) system.time(ca::ca(as.matrix(read.table("bench.dat", skip = 2))))[["elapsed"]]))
  cat(a, b, "\n")')
printf '%-14s %14s %16s %20s %8s\n' table "HASKORIN s" "R ca::ca s" "R read+ca::ca s" ratio
printf '%-14s %14.3f %16.3f %20.3f %7.2fx\n' "${objects}x${variables}" "$ours" "$theirs" "$theirs_read" \
  "$(echo "$theirs / $ours" | bc -l)"
echo "(HASKORIN: the whole program run, reading and writing files included; ratio = R ca::ca time / HASKORIN time)"
