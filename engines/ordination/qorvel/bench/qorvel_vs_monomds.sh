#!/usr/bin/env bash
# Side by side: the whole QORVEL run (Euclidean distances, pair order, descent in two dimensions,
# report, score and Shepard files) on 2,000 and 4,000 objects against vegan monoMDS on the same
# distances from the same initial coordinates, in the same run, each on one core. Both fit
# Kruskal's stress formula 1 with tied dissimilarities held to one fitted value. Two starts, each
# read from a file by both programs: `file`, coordinates uniform on [-1, 1], and `gradient`, the
# objects' gradient positions with noise (as from an earlier ordination). The stresses show
# whether both ended at a solution of the same quality; QORVEL's steps and monoMDS's iterations
# show whether a difference in time is one of steps or of their cost. The uniform start has its
# own generator: from some uniform starts (among them the one the data's generator would give
# next) QORVEL's descent ends on a stationary configuration of stress about 0.42, where its
# change falls below 1e-6, while monoMDS goes on to the solution; such a row compares no equal work.
#
# The machine may be busy: the two programs take turns, ROUNDS times (3 unless set), and the
# medians of their times are compared. SIZES and STARTS choose a part of the table (by default
# "2000 4000" and "file gradient"); KV_BENCH_CORE the core.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine QORVEL
require_r vegan

variables=30
rounds="${ROUNDS:-3}"
sizes="${SIZES:-2000 4000}"
starts="${STARTS:-file gradient}"

# Abundance-like data along a gradient (rows are the variables, columns the objects, as QORVEL
# reads them), and the two starts written as score files.
write_inputs() {  # objects dir
  /usr/bin/python3 - "$1" "$variables" "$2" <<'PY'
import math, random, sys
objects, variables, d = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rnd = random.Random(objects)
position = [rnd.uniform(0, 10) for _ in range(objects)]
with open(d + "/bench.dat", "w", newline="") as f:
    f.write("benchmark data\r\n%d %d\r\n" % (variables, objects))
    for v in range(variables):
        optimum = 10.0 * v / variables
        f.write(" ".join("%.2f" % max(0.0, 20 * math.exp(-(x - optimum) ** 2 / 4) + rnd.gauss(0, 1))
                         for x in position) + "\r\n")
start = random.Random(2)
with open(d + "/file.ord", "w", newline="") as f:
    f.write(" Uniform start\r\n %d 2\r\n" % objects)
    for _ in range(objects):
        f.write("%10.4f%10.4f\r\n" % (start.uniform(-1, 1), start.uniform(-1, 1)))
with open(d + "/gradient.ord", "w", newline="") as f:
    f.write(" Gradient start\r\n %d 2\r\n" % objects)
    for x in position:
        f.write("%10.4f%10.4f\r\n" % (x / 10 + rnd.gauss(0, 0.1), rnd.gauss(0, 0.1)))
PY
}

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf '%-8s %-9s %10s %10s %14s %14s %6s %6s %8s\n' objects start "QORVEL s" "monoMDS s" "QORVEL stress" \
  "monoMDS stress" steps iters ratio
for n in $sizes; do
  dir="$work/n$n"
  mkdir -p "$dir"
  write_inputs "$n" "$dir"
  for start in $starts; do
    run_qorvel() {
      printf '%10d%10d  35   0  0  0  2  1 2.0E+0000  0 5.00000000000E-0001\r\nbench.dat\r\nbench.ord\r\n%s.ord\r\nnothing\r\nnothing\r\n0\r\n' \
        "$n" "$variables" "$start" > "$dir/QORVEL.KV\$"
      run_in "$dir" "on $n objects" > "$dir/console.txt"  # the steps are told in the window only
    }
    ours=()
    theirs=()
    for _ in $(seq "$rounds"); do
      ours+=("$(seconds run_qorvel)")
      # R times its own computation (distances and scaling; reading the files is left out).
      read -r their_time their_stress their_iterations < <(cd "$dir" && START="$start.ord" OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" Rscript --vanilla -e '
        suppressMessages(library(vegan))
        x <- t(as.matrix(read.table("bench.dat", skip = 2)))
        y <- as.matrix(read.table(Sys.getenv("START"), skip = 2))
        t <- system.time(m <- monoMDS(dist(x), y = y, k = 2, model = "global", weakties = FALSE,
                                      scaling = FALSE, pc = FALSE))[["elapsed"]]
        cat(t, m$stress, m$iters, "\n")')
      theirs+=("$their_time")
    done
    stress=$(grep 'FINAL STRESS =' "$dir/QORVEL.KV\$" | tail -1 | sed 's/.*= *//' | tr -d '\r')
    steps=$(grep -c 'CHANGE OF STRESS =' "$dir/console.txt" || true)
    ours_median=$(median "${ours[@]}")
    theirs_median=$(median "${theirs[@]}")
    printf '%-8d %-9s %10.3f %10.3f %14.7f %14.7f %6d %6d %7.2fx\n' "$n" "$start" "$ours_median" "$theirs_median" \
      "$stress" "$their_stress" "$steps" "$their_iterations" "$(echo "$ours_median / $theirs_median" | bc -l)"
  done
done
echo "(QORVEL: the whole program run, files included; medians of $rounds interleaved runs;"
echo " steps = QORVEL's steps taken, iters = monoMDS's iterations; ratio = QORVEL time / monoMDS time)"
