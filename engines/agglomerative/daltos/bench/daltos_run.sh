#!/usr/bin/env bash
# The whole DALTOS run on 2,000 objects: Euclidean distances from a data file of 10 variables,
# the global-optimization agglomeration with its report, the dendrogram file and the text
# dendrogram, on one core. No library implements the method, so there is nothing to set beside
# it; the time is the whole program run, reading and writing files included. Measured on a shared
# 8-core machine under a load of about 20: 1.3 to 3.1 s (1.0 to 1.4 s of processor time); scoring
# every candidate at every step, as the class-pair sums alone do, took 6.7 to 7.5 s there.
set -euo pipefail
. "$(dirname "$0")/../../../common/bench/engine_bench.bash"
bench_engine DALTOS

objects=2000
variables=10
uniform_data "$objects" "$variables" "$work/bench.dat"

run_daltos() {
  # Mode 0 as the front-end writes it: code 35, single-link resolution of ties, no labels.
  printf ' 0 \r\n%4d%10d%10d%3d%5d%3d%3d%3d %s %3d%3d\r\nbench.dat\r\nbench.den\r\nnothing\r\nnothing\r\nnothing\r\n0\r\n' \
    35 "$variables" "$objects" 0 0 0 0 0 ' 2.0E+0000' 0 0 > "$work/DALTOS.KV\$"
  run_in "$work" "on $objects objects"
}

seconds=$(best_of 2 run_daltos)
printf '%-8s %10s\n' objects "DALTOS s"
printf '%-8d %10.3f\n' "$objects" "$seconds"
echo "(the whole program run: distances, agglomeration, report, dendrogram file and text dendrogram)"
