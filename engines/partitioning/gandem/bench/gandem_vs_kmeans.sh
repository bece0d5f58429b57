#!/usr/bin/env bash
# Side by side: the whole GANDEM run (reading 100,000 objects of 10 variables, partitions into 2 to
# 10 clusters, report and partition file) against R kmeans(algorithm = "Lloyd") started from the
# same centroids for every K (rebuilt from GANDEM's seeds and partitions), each on one core. R's
# partitions are compared with GANDEM's on the way.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine GANDEM
require_r

objects=100000
variables=10
maximum=10

# Overlapping Gaussian blobs; rows are the variables and columns the objects, as GANDEM reads them.
/usr/bin/python3 - "$objects" "$variables" "$work/bench.dat" <<'PY'
import random, sys
objects, variables, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rnd = random.Random(11)
centres = [[rnd.uniform(-10, 10) for _ in range(variables)] for _ in range(15)]
x = [[centres[j % 15][v] + rnd.gauss(0, 4) for j in range(objects)] for v in range(variables)]
with open(path, "w", newline="") as f:
    f.write("benchmark data\r\n%d %d\r\n" % (variables, objects))
    for row in x:
        f.write(" ".join("%.3f" % value for value in row) + "\r\n")
PY

run_gandem() {
  printf '%10d%10d%6d%3d%3d%3d\r\nbench.dat\r\nnothing\r\nbench.par\r\n0\r\n' "$variables" "$objects" "$maximum" 0 0 1 \
    > "$work/gandem.KV\$"
  rm -f "$work/SUCCES.KV\$"
  (cd "$work" && "${pin[@]}" "$program" >/dev/null)
  [ -f "$work/SUCCES.KV\$" ] || { echo "GANDEM did not complete" >&2; exit 1; }
}

best=""
for _ in 1 2 3; do
  t0=$(date +%s.%N); run_gandem; t1=$(date +%s.%N)
  t=$(echo "$t1 - $t0" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
done

# R times its own computation only (reading the files is left out), best of three, one thread.
theirs=$(cd "$work" && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" Rscript --vanilla -e '
  x <- t(as.matrix(read.table("bench.dat", skip = 2)))
  n <- nrow(x)
  report <- readLines("gandem.KV$")
  seeds <- as.integer(sub(".*IS *", "", grep("SEED OBJECT IS", report, value = TRUE)))
  blocks <- matrix(scan("bench.par", quiet = TRUE), nrow = n + 1)[-1, , drop = FALSE]
  starts <- list()
  starts[[2]] <- rbind(colMeans(x[-seeds[1], , drop = FALSE]), x[seeds[1], ])
  for (k in seq_len(ncol(blocks) - 1) + 2) {
    p <- blocks[, k - 2]; s <- seeds[k - 1]; p[s] <- k
    starts[[k]] <- rbind(t(sapply(1:(k - 1), function(c) colMeans(x[p == c, , drop = FALSE]))), x[s, ])
  }
  ks <- seq_len(ncol(blocks)) + 1
  run <- function() lapply(ks, function(k) kmeans(x, starts[[k]], iter.max = 1000, algorithm = "Lloyd"))
  fits <- run()
  differ <- sum(sapply(ks, function(k) sum(fits[[k - 1]]$cluster != blocks[, k - 1])))
  elapsed <- min(sapply(1:3, function(i) system.time(run())[["elapsed"]]))
  cat(elapsed, differ)')
read -r r_seconds differ <<<"$theirs"
printf '%-28s %12s %14s %8s\n' "objects x variables, K" "GANDEM s" "R kmeans s" ratio
printf '%-28s %12.3f %14.3f %7.2fx\n' "$objects x $variables, 2..$maximum" "$best" "$r_seconds" \
  "$(echo "$r_seconds / $best" | bc -l)"
echo "(GANDEM: the whole program run, files included; R: kmeans Lloyd for every K from GANDEM's starts;"
echo " ratio = R time / GANDEM time; objects R places otherwise than GANDEM, all K together: $differ)"
