#!/usr/bin/env bash
# The workbook reader and writer beside the npm package xlsx, installed in a scratch folder
# outside the sources. Reading: TXLSRead and XLSX.readFile read the same 20,000 x 50 BIFF8
# workbook of numbers and strings, written by the package. Writing: TXLSWrite and XLSX.writeFile
# (bookType 'biff8') write that grid, and the package reads our file back and compares every
# cell. Goal for both: ours in at most half the package's time. python3-xlrd also opens the read
# workbook and reads every cell, beside TXLSRead; goal: at most half xlrd's time.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${KV_BUILD_DIR:-$root/build}"
bench="$build/bench/workbook_read_bench"
write_bench="$build/bench/workbook_write_bench"
if [ ! -x "$bench" ] || [ ! -x "$write_bench" ]; then
  echo "workbook_vs_sheetjs: $bench or $write_bench is not built (Google Benchmark missing?), skipped"
  exit 0
fi
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "workbook_vs_sheetjs: node and npm are needed, skipped"
  exit 0
fi
work="$(mktemp -d /tmp/kv-workbook-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
if ! (cd "$work" && npm init -y >/dev/null && npm install --no-audit --no-fund --silent xlsx >/dev/null 2>&1); then
  echo "workbook_vs_sheetjs: the npm package xlsx could not be installed, skipped"
  exit 0
fi

# Column 0 and every fifth column hold strings, the others numbers with fractions.
NODE_PATH="$work/node_modules" node - "$work/big.xls" "$work/sheetjs_write.xls" > "$work/sheetjs_ms" <<'JS'
const XLSX = require('xlsx');
const file = process.argv[2];
const rows = [];
for (let i = 0; i < 20000; ++i) {
  const row = [];
  for (let j = 0; j < 50; ++j) row.push(j % 5 === 0 ? `Site ${i} v${j}` : ((i * 7919 + j * 104729) % 100003) / 7);
  rows.push(row);
}
const wb = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(wb, XLSX.utils.aoa_to_sheet(rows), 'Data');
XLSX.writeFile(wb, file, { bookType: 'biff8' });
let best = Infinity;
for (let k = 0; k < 3; ++k) {
  const t = process.hrtime.bigint();
  XLSX.readFile(file);
  best = Math.min(best, Number(process.hrtime.bigint() - t) / 1e6);
}
console.log(best.toFixed(1));
best = Infinity;
for (let k = 0; k < 3; ++k) {
  const t = process.hrtime.bigint();
  XLSX.writeFile(wb, process.argv[3], { bookType: 'biff8' });
  best = Math.min(best, Number(process.hrtime.bigint() - t) / 1e6);
}
console.log(best.toFixed(1));
JS

KV_BENCH_WORKBOOK="$work/big.xls" "$bench" --benchmark_filter=BM_ReadWorkbook --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_out="$work/ours.json" --benchmark_out_format=json \
  >/dev/null 2>"$work/bench.log" || { cat "$work/bench.log" >&2; exit 1; }
KV_BENCH_WRITE="$work/ours_write.xls" "$write_bench" --benchmark_filter=BM_WriteWorkbook --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_out="$work/ours_write.json" --benchmark_out_format=json \
  >/dev/null 2>"$work/bench.log" || { cat "$work/bench.log" >&2; exit 1; }

# xlrd's open-and-read of the same workbook, best of three ("" without xlrd).
/usr/bin/python3 - "$work/big.xls" > "$work/xlrd_ms" 2>/dev/null <<'PY' || true
import sys, time
import xlrd
best = float("inf")
for _ in range(3):
    t = time.perf_counter()
    sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
    sum(len(sheet.row_values(r)) for r in range(sheet.nrows))
    best = min(best, time.perf_counter() - t)
print(f"{best * 1000:.1f}")
PY

# The package reads our workbook back: every cell of the grid, equal in kind and value.
NODE_PATH="$work/node_modules" node - "$work/ours_write.xls" > "$work/readback" <<'JS'
const XLSX = require('xlsx');
const ws = XLSX.readFile(process.argv[2]).Sheets['Sheet1'];
let bad = 0, first = '';
for (let i = 0; i < 20000; ++i) {
  for (let j = 0; j < 50; ++j) {
    const want = j % 5 === 0 ? `Site ${i} v${j}` : ((i * 7919 + j * 104729) % 100003) / 7;
    const cell = ws[XLSX.utils.encode_cell({ r: i, c: j })];
    if (!cell || cell.v !== want || cell.t !== (j % 5 === 0 ? 's' : 'n')) {
      if (!bad++) first = `${XLSX.utils.encode_cell({ r: i, c: j })}: ${cell ? cell.v : 'missing'}, expected ${want}`;
    }
  }
}
const range = XLSX.utils.decode_range(ws['!ref']);
if (range.e.r !== 19999 || range.e.c !== 49) { ++bad; first = first || `range ${ws['!ref']}`; }
console.log(bad === 0 ? 'equal' : `${bad} cells differ, first ${first}`);
JS

/usr/bin/python3 - "$work/ours.json" "$(sed -n 1p "$work/sheetjs_ms")" "$(stat -c %s "$work/big.xls")" \
  "$work/ours_write.json" "$(sed -n 2p "$work/sheetjs_ms")" "$(stat -c %s "$work/ours_write.xls")" \
  "$(stat -c %s "$work/sheetjs_write.xls")" "$(cat "$work/readback")" "$(cat "$work/xlrd_ms")" <<'PY'
import json, sys
scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}
def best(path):
    runs = json.load(open(path))["benchmarks"]
    t = min(r["real_time"] * scale[r["time_unit"]] for r in runs if r.get("aggregate_name") in ("mean", "median", None))
    return t, runs
ours, runs = best(sys.argv[1])
cells = next(r["cells"] for r in runs if "cells" in r)
theirs = float(sys.argv[2])
print(f"20,000 x 50 BIFF8 workbook ({int(sys.argv[3]):,} bytes, {int(cells):,} cell events), ms")
print(f"{'TXLSRead':>14} {'XLSX.readFile':>14} {'ratio':>7}  goal <= 0.50")
print(f"{ours:>14.1f} {theirs:>14.1f} {ours / theirs:>7.2f}")
if len(sys.argv) > 9 and sys.argv[9]:
    xlrd_ms = float(sys.argv[9])
    print(f"{'TXLSRead':>14} {'python xlrd':>14} {'ratio':>7}  goal <= 0.50")
    print(f"{ours:>14.1f} {xlrd_ms:>14.1f} {ours / xlrd_ms:>7.2f}")
else:
    print("python3-xlrd is not installed: no comparison with it")
ours_w, _ = best(sys.argv[4])
theirs_w = float(sys.argv[5])
print(f"Writing it, saved to disk (ours {int(sys.argv[6]):,} bytes, the package's {int(sys.argv[7]):,}), ms")
print(f"{'TXLSWrite':>14} {'XLSX.writeFile':>14} {'ratio':>7}  goal <= 0.50")
print(f"{ours_w:>14.1f} {theirs_w:>14.1f} {ours_w / theirs_w:>7.2f}")
print(f"XLSX.readFile of our workbook: {sys.argv[8]}")
if sys.argv[8] != "equal":
    sys.exit(1)
PY
