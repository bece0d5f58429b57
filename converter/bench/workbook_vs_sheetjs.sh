#!/usr/bin/env bash
# The workbook reader beside XLSX.readFile of the npm package xlsx: both read the same
# 20,000 x 50 BIFF8 workbook of numbers and strings, written by that package in a scratch folder
# outside the sources. Goal: the reader in at most half the package's time.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${KV_BUILD_DIR:-$root/build}"
bench="$build/bench/workbook_read_bench"
if [ ! -x "$bench" ]; then
  echo "workbook_vs_sheetjs: $bench is not built (Google Benchmark missing?), skipped"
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
NODE_PATH="$work/node_modules" node - "$work/big.xls" > "$work/sheetjs_ms" <<'JS'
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
JS

KV_BENCH_WORKBOOK="$work/big.xls" "$bench" --benchmark_filter=BM_ReadWorkbook --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_out="$work/ours.json" --benchmark_out_format=json \
  >/dev/null 2>"$work/bench.log" || { cat "$work/bench.log" >&2; exit 1; }
/usr/bin/python3 - "$work/ours.json" "$(cat "$work/sheetjs_ms")" "$(stat -c %s "$work/big.xls")" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}
ours = min(r["real_time"] * scale[r["time_unit"]] for r in runs if r.get("aggregate_name") in ("mean", "median", None))
cells = next(r["cells"] for r in runs if "cells" in r)
theirs = float(sys.argv[2])
print(f"20,000 x 50 BIFF8 workbook ({int(sys.argv[3]):,} bytes, {int(cells):,} cell events), ms")
print(f"{'TXLSRead':>14} {'XLSX.readFile':>14} {'ratio':>7}  goal <= 0.50")
print(f"{ours:>14.1f} {theirs:>14.1f} {ours / theirs:>7.2f}")
PY
