# Sourced by the engines' side-by-side benchmark scripts (never run on its own; ./kv bench runs
# only *.sh): the program under test, one pinned core, a scratch folder, and timing by best run.

# bench_engine NAME: `build` (KV_BUILD_DIR, else the tree's build/) and `program` (its bin/NAME);
# a script whose program is not built says so and ends with status 0. Then `pin` (one core when
# taskset is there: KV_BENCH_CORE, else core 0) and `work`, a scratch folder removed when the
# script ends.
bench_engine() {
  build="${KV_BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/build}"
  program="$build/bin/$1"
  if [ ! -x "$program" ]; then echo "$(basename "$0" .sh): $program not built"; exit 0; fi
  pin=()
  command -v taskset >/dev/null && pin=(taskset -c "${KV_BENCH_CORE:-0}")
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
}

# seconds COMMAND...: the wall-clock seconds of one run of the command (its output dropped).
seconds() {
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}

# best_of RUNS COMMAND...: the seconds of the fastest of RUNS runs of the command (its output dropped).
best_of() {
  local runs=$1 best="" t
  shift
  for _ in $(seq "$runs"); do
    t=$(seconds "$@")
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

# run_in DIR [WHAT]: the program run in DIR on the parameter file written there; a run that leaves
# no success marker ends the script saying "NAME did not complete[ WHAT]"; the marker goes, for
# the next run.
run_in() {
  (cd "$1" && "${pin[@]}" "$program")
  [ -f "$1/SUCCES.KV\$" ] || { echo "$(basename "$program") did not complete${2:+ $2}" >&2; exit 1; }
  rm -f "$1/SUCCES.KV\$"
}

# uniform_data OBJECTS VARIABLES FILE: a data file of VARIABLES rows by OBJECTS columns, the values
# uniform on 0 to 100 from a generator seeded with OBJECTS, so the same file on every machine.
uniform_data() {
  /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import random, sys
objects, variables, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rnd = random.Random(objects)
with open(path, "w", newline="") as f:
    f.write("benchmark data\r\n%d %d\r\n" % (variables, objects))
    for _ in range(variables):
        f.write(" ".join("%.4f" % rnd.uniform(0, 100) for _ in range(objects)) + "\r\n")
PY
}

# require_r [PACKAGE...]: R's Rscript and each package, or the script says which is missing and
# ends with status 0 (the peer is optional on a developer's machine; ./kv test installs it).
require_r() {
  local name p
  name="$(basename "$0" .sh)"
  command -v Rscript >/dev/null || { echo "$name: Rscript not installed; skipped"; exit 0; }
  for p in "$@"; do
    Rscript -e "library($p)" >/dev/null 2>&1 || { echo "$name: R package $p not installed; skipped"; exit 0; }
  done
}
