#!/usr/bin/env bash
# The start-up benchmarks in one command: generates the three-year shop and
# the ten-year one once (as bench/run.sh does), builds the page, the program
# and the window bench, then prints the figures of both shops side by side in
# chromium over loopback, and through the real window for each.
#   bash bench/startup.sh [runs]      (QUINTAVO_BENCH_DIR moves the three-year
#                                      database, QUINTAVO_BENCH_DIR_10Y the other)
set -euo pipefail
cd "$(dirname "$0")/.."
three="${QUINTAVO_BENCH_DIR:-build/bench-data}"
ten="${QUINTAVO_BENCH_DIR_10Y:-build/bench-data-10y}"
if [ ! -e "$three/app/quintavo.db" ]; then
  QUINTAVO_BENCH_DIR="$three" QUINTAVO_BENCH_YEARS=3 QUINTAVO_BENCH_PARTS=none bash bench/run.sh
fi
if [ ! -e "$ten/app/quintavo.db" ]; then
  QUINTAVO_BENCH_DIR="$ten" QUINTAVO_BENCH_YEARS=10 QUINTAVO_BENCH_PARTS=none bash bench/run.sh
fi
(cd frontend && npm run build --silent) >/dev/null
cmake --build build -j"${JOBS:-3}" --target quintavo quintavo_window_startup_bench >/dev/null
node bench/startup.mjs "$three/app/quintavo.db" "$ten/app/quintavo.db" "${1:-5}"
echo
if command -v Xvfb >/dev/null; then
  for data in "$three" "$ten"; do
    echo "the window, $(basename "$data"):"
    node bench/window.mjs "$data/app/quintavo.db" "${1:-5}"
  done
else
  echo "Xvfb is not installed: the window start-up was not measured"
fi
