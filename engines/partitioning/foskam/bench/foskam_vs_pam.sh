#!/usr/bin/env bash
# Side by side: the whole FOSKAM run (reading the semimatrix of n objects, farthest points as
# seeds for 5 clusters, relocation by the ratio criterion one move a step, report and partition
# file) against R cluster::pam(d, 5, diss = TRUE) on the same dissimilarities, each on one core,
# for 1,000 and 3,000 objects. pam's time is its own computation only (the file read and as.dist
# left out); the adjusted Rand index of the two partitions is shown for context.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine FOSKAM
require_r cluster
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 MKL_NUM_THREADS=1

printf '%-8s %10s %10s %8s   %s\n' objects "FOSKAM s" "pam s" ratio "adjusted Rand"
for objects in 1000 3000; do
  # Euclidean distances of overlapping Gaussian groups in four dimensions, as a semimatrix file.
  /usr/bin/python3 - "$objects" "$work/bench.dis" <<'PY'
import sys
import numpy as np
n, path = int(sys.argv[1]), sys.argv[2]
rnd = np.random.default_rng(17)
x = (np.arange(n)[:, None] % 8) * np.arange(1, 5)[None, :] * 0.7 + rnd.normal(0, 2, (n, 4))
d = np.sqrt(((x[:, None, :] - x[None, :, :]) ** 2).sum(axis=2))
with open(path, "w", newline="") as f:
    f.write("benchmark distances\r\n%d\r\n" % n)
    for i in range(n):
        f.write(" ".join("%.4f" % v for v in d[i, :i + 1]) + "\r\n")
PY
  run_foskam() {
    printf ' 0    0\r\n%10d%10d%5d%10d%5d%10d%5d%3d%3d  2.00000000000000E+0000   0 5.00000000000E-0001\r\nbench.dis\r\nnothing\r\nnothing\r\nnothing\r\nbench.par\r\n' \
      1 "$objects" 0 5 4 1 0 0 0 > "$work/FOSKAM.kv\$"
    run_in "$work"
  }
  best=$(best_of 3 run_foskam)
  r_out=$(cd "$work" && "${pin[@]}" Rscript --vanilla -e '
    suppressPackageStartupMessages(library(cluster))
    lines <- readLines("bench.dis")
    n <- as.integer(strsplit(trimws(lines[2]), " +")[[1]][1])
    v <- as.numeric(unlist(strsplit(trimws(lines[-(1:2)]), " +")))
    m <- matrix(0, n, n)
    m[upper.tri(m, diag = TRUE)] <- v
    d <- as.dist(t(m))
    ours <- scan("bench.par", skip = 1, quiet = TRUE)
    fit <- NULL
    elapsed <- min(sapply(1:3, function(i) system.time(fit <<- pam(d, 5, diss = TRUE))[["elapsed"]]))
    tab <- table(ours, fit$clustering)
    pairs <- function(x) sum(x * (x - 1) / 2)
    e <- pairs(rowSums(tab)) * pairs(colSums(tab)) / (n * (n - 1) / 2)
    ari <- (pairs(tab) - e) / ((pairs(rowSums(tab)) + pairs(colSums(tab))) / 2 - e)
    cat(elapsed, ari)')
  read -r pam_seconds ari <<<"$r_out"
  printf '%-8s %10.3f %10.3f %7.2fx   %.4f\n' "$objects" "$best" "$pam_seconds" \
    "$(echo "$best / $pam_seconds" | bc -l)" "$ari"
done
echo "(FOSKAM: the whole program run, the semimatrix file read and the farthest-point seeds included;"
echo " pam: BUILD and SWAP on the same dissimilarities; ratio = FOSKAM time / pam's)"
