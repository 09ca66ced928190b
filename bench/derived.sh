#!/usr/bin/env bash
# The derived values benchmark in one command: generates the large shop once
# (as bench/run.sh does), builds the program, and prints the figures.
#   bash bench/derived.sh
set -euo pipefail
cd "$(dirname "$0")/.."
work="${QUINTAVO_BENCH_DIR:-build/bench-data}"
if [ ! -e "$work/app/quintavo.db" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"${JOBS:-3}" --target quintavo_bench >/dev/null
  QUINTAVO_BENCH_PARTS=none build/bench/quintavo_bench "$work" bench/read_movements.mjs
fi
(cd frontend && npm run build --silent) >/dev/null
cmake --build build -j"${JOBS:-3}" --target quintavo >/dev/null
exec node bench/derived.mjs "$work/app/quintavo.db"
