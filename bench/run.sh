#!/usr/bin/env bash
# The SQL bridge benchmark in one command: builds it, installs its Node
# reference, generates the large shop database once, and prints the ratios.
#   bash bench/run.sh            (QUINTAVO_BENCH_DIR moves the database)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${JOBS:-3}" --target quintavo_bench >/dev/null
if [ ! -e bench/node_modules/better-sqlite3/build/Release/better_sqlite3.node ]; then
  # The addon is compiled here against the installed Node's headers.
  (cd bench && npm_config_nodedir=/usr npm ci --no-audit --no-fund --loglevel=error)
fi
exec build/bench/quintavo_bench "${QUINTAVO_BENCH_DIR:-build/bench-data}" bench/read_movements.mjs
