#!/usr/bin/env bash
# The page's start-up benchmark in one command: generates the large shop once
# (as bench/run.sh does), builds the page and the program, and prints the ratios.
#   bash bench/startup.sh            (QUINTAVO_BENCH_DIR moves the database)
set -euo pipefail
cd "$(dirname "$0")/.."
data="${QUINTAVO_BENCH_DIR:-build/bench-data}"
if [ ! -e "$data/app/quintavo.db" ]; then
  QUINTAVO_BENCH_PARTS=none bash bench/run.sh
fi
(cd frontend && npm run build --silent) >/dev/null
cmake --build build -j"${JOBS:-3}" --target quintavo >/dev/null
exec node bench/startup.mjs "$data/app/quintavo.db" "${QUINTAVO_BENCH_RUNS:-1}"
