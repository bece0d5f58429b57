#!/usr/bin/env bash
# Side by side: the whole HASKORIN run (correlations, all eigenvalues and eigenvectors, two
# components, report and files) on 2,000 and 5,000 objects x 200 variables against R
# prcomp(x, scale. = TRUE) on the same data, in the same run, each on one core.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine HASKORIN
require_r

variables=200

# Correlated measurements, the objects as rows of the data file.
write_data() {  # objects file
  /usr/bin/python3 - "$1" "$variables" "$2" <<'PY'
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
}

printf '%-10s %14s %20s %20s %8s\n' objects "HASKORIN s" "R prcomp s" "R read+prcomp s" ratio
for n in 2000 5000; do
  dir="$work/n$n"
  mkdir -p "$dir"
  write_data "$n" "$dir/bench.dat"
  run_haskorin() {
    printf '%10d%10d  3  0    2 \r\n   1  0  0  0  0  0  1\r\nbench.dat\r\nobjscores\r\nvarscores\r\nnothing\r\nnothing\r\nnothing\r\n0\r\n' \
      "$n" "$variables" > "$dir/HASKORIN.KV\$"
    run_in "$dir" "on $n objects"
  }
  ours=$(best_of 3 run_haskorin)
  # R times its computation alone and with the reading of the file, best of three, one thread.
  read -r theirs theirs_read < <(cd "$dir" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" Rscript --vanilla -e '
    x <- as.matrix(read.table("bench.dat", skip = 2))
    a <- min(sapply(1:3, function(i) system.time(prcomp(x, scale. = TRUE))[["elapsed"]]))
    b <- min(sapply(1:3, function(i) system.time(prcomp(as.matrix(read.table("bench.dat", skip = 2)), scale. = TRUE))[["elapsed"]]))
    cat(a, b, "\n")')
  printf '%-10d %14.3f %20.3f %20.3f %7.2fx\n' "$n" "$ours" "$theirs" "$theirs_read" "$(echo "$theirs / $ours" | bc -l)"
done
echo "(HASKORIN: the whole program run, reading and writing files included; ratio = R prcomp time / HASKORIN time)"
