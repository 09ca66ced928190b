#!/usr/bin/env bash
# The start-up benchmarks in one command: generates the large shop once (as
# bench/run.sh does), builds the page, the program and the window bench, then
# prints the figures in chromium over loopback and through the real window.
#   bash bench/startup.sh [runs]      (QUINTAVO_BENCH_DIR moves the database)
set -euo pipefail
cd "$(dirname "$0")/.."
data="${QUINTAVO_BENCH_DIR:-build/bench-data}"
if [ ! -e "$data/app/quintavo.db" ]; then
  QUINTAVO_BENCH_PARTS=none bash bench/run.sh
fi
(cd frontend && npm run build --silent) >/dev/null
cmake --build build -j"${JOBS:-3}" --target quintavo quintavo_window_startup_bench >/dev/null
node bench/startup.mjs "$data/app/quintavo.db" "${1:-5}"
echo
if command -v Xvfb >/dev/null; then
  node bench/window.mjs "$data/app/quintavo.db" "${1:-5}"
else
  echo "Xvfb is not installed: the window start-up was not measured"
fi
