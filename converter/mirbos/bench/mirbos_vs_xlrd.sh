#!/usr/bin/env bash
# Open XLS beside python3-xlrd: the converter opens a 20,000 x 50 BIFF8 workbook of numbers into
# its grid (mirbos_open_bench, both reading passes and the grid), and xlrd opens the same file and
# reads every cell of its first sheet. Goal: ours in at most half xlrd's time.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${KV_BUILD_DIR:-$root/build}"
bench="$build/bench/mirbos_open_bench"
if [ ! -x "$bench" ]; then
  echo "mirbos_vs_xlrd: $bench is not built (Google Benchmark missing?), skipped"
  exit 0
fi
if ! /usr/bin/python3 -c 'import xlrd' 2>/dev/null; then
  echo "mirbos_vs_xlrd: python3-xlrd is not installed (./kv test installs it), skipped"
  exit 0
fi
work="$(mktemp -d /tmp/kv-mirbos-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

KV_MIRBOS_BENCH_WORKBOOK="$work/large.xls" "$bench" --benchmark_filter=BM_OpenLargeWorkbook \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_out="$work/ours.json" \
  --benchmark_out_format=json >/dev/null 2>"$work/bench.log" || { cat "$work/bench.log" >&2; exit 1; }

/usr/bin/python3 - "$work/large.xls" "$work/ours.json" <<'PY'
import json, os, sys, time
import xlrd
path = sys.argv[1]
best, cells = float("inf"), 0
for _ in range(3):
    t = time.perf_counter()
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    cells = sum(len(sheet.row_values(r)) for r in range(sheet.nrows))
    best = min(best, time.perf_counter() - t)
theirs = best * 1000
scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}
runs = json.load(open(sys.argv[2]))["benchmarks"]
ours = min(r["real_time"] * scale[r["time_unit"]] for r in runs if r.get("aggregate_name") in ("mean", "median", None))
print(f"Open XLS of a 20,000 x 50 BIFF8 workbook ({os.path.getsize(path):,} bytes, {cells:,} cells), ms")
print(f"{'Mirbos':>14} {'python xlrd':>14} {'ratio':>7}  goal <= 0.50")
print(f"{ours:>14.1f} {theirs:>14.1f} {ours / theirs:>7.2f}")
PY
