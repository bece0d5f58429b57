#!/usr/bin/env bash
# Side by side: the whole RAUNEK run (reading the semimatrix of n objects, ranking it, one random
# start in 5 clusters, relocation by T(k), report and partition file) against R
# cluster::pam(d, 5, diss = TRUE) on the same ranks (rank(ties.method = "average") of the same
# values), each on one core, for 1,000 and 2,000 objects. pam's time is its own computation only
# (the file read, as.dist and the ranking left out); the adjusted Rand index of the two partitions
# is shown for context.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine RAUNEK
require_r cluster
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 MKL_NUM_THREADS=1

printf '%-8s %10s %10s %8s   %s\n' objects "RAUNEK s" "pam s" ratio "adjusted Rand"
for objects in 1000 2000; do
  # Euclidean distances between points of eight overlapping blobs in the plane, as a semimatrix.
  /usr/bin/python3 - "$objects" "$work/bench.dis" <<'PY'
import sys
import numpy as np
n, path = int(sys.argv[1]), sys.argv[2]
rnd = np.random.default_rng(13)
i = np.arange(n)
x = np.column_stack([6.0 * (i % 8), 4.0 * (i % 3)]) + rnd.normal(0, 3, (n, 2))
d = np.sqrt(((x[:, None, :] - x[None, :, :]) ** 2).sum(axis=2))
with open(path, "w", newline="") as f:
    f.write("benchmark distances\r\n%d\r\n" % n)
    for k in range(n):
        f.write(" ".join("%.4f" % v for v in d[k, :k + 1]) + "\r\n")
PY
  run_raunek() {
    # Semimatrix input, one random start, K = 5, no labels, no detail.
    printf '%10d%10d%5d%10d%6d%3d%10d%3d%3d%3d%s\r\nbench.dis\r\nnothing\r\nnothing\r\nbench.par\r\n0\r\n' \
      0 "$objects" 1 0 5 0 1 0 0 0 '  4.71100000000E-0001' > "$work/RAUNEK.KV\$"
    run_in "$work"
  }
  best=$(best_of 3 run_raunek)
  r_out=$(cd "$work" && "${pin[@]}" Rscript --vanilla -e '
    suppressPackageStartupMessages(library(cluster))
    lines <- readLines("bench.dis")
    n <- as.integer(strsplit(trimws(lines[2]), " +")[[1]][1])
    v <- as.numeric(unlist(strsplit(trimws(lines[-(1:2)]), " +")))
    m <- matrix(0, n, n)
    m[upper.tri(m, diag = TRUE)] <- v
    d <- as.dist(t(m))
    d[] <- rank(as.vector(d), ties.method = "average")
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
echo "(RAUNEK: the whole program run, the semimatrix file read and the ranking included;"
echo " pam: BUILD and SWAP on the same ranks; ratio = RAUNEK time / pam's)"
