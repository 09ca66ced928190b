#!/usr/bin/env bash
# The dashboard benchmark in one command: generates the large shop with its
# history up to today once (QUINTAVO_BENCH_END_DAY=YYYY-MM-DD picks another
# day), builds the page and the program, and prints the figures.
#   bash bench/dashboard.sh [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
day="${QUINTAVO_BENCH_END_DAY:-$(date -u +%F)}"
data="build/bench-data-$day"
if [ ! -e "$data/app/quintavo.db" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"${JOBS:-3}" --target quintavo_bench >/dev/null
  QUINTAVO_BENCH_END_DAY="$day" QUINTAVO_BENCH_PARTS=none build/bench/quintavo_bench "$data" bench/read_movements.mjs
fi
(cd frontend && npm run build --silent) >/dev/null
cmake --build build -j"${JOBS:-3}" --target quintavo >/dev/null
exec node bench/dashboard.mjs "$data/app/quintavo.db" "${1:-3}"
