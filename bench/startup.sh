#!/usr/bin/env bash
# The start-up benchmarks in one command: generates the three-year shop and
# the ten-year one once each (as bench/run.sh does; again only when the
# generator changed), builds the page, the program and the window bench, then
# prints the figures of both shops side by side in chromium over loopback, and
# through the real window for each.
#   bash bench/startup.sh [runs] [figure rounds]
#       (QUINTAVO_BENCH_DIR moves the three-year database, QUINTAVO_BENCH_DIR_10Y
#        the other; QUINTAVO_BENCH_PARTS=page skips the window, =window the page,
#        =none only generates)
set -euo pipefail
cd "$(dirname "$0")/.."
three="${QUINTAVO_BENCH_DIR:-build/bench-data}"
ten="${QUINTAVO_BENCH_DIR_10Y:-build/bench-data-10y}"
parts="${QUINTAVO_BENCH_PARTS:-page,window}"

# The generator's version is its source: a shop it did not write as it is now,
# or of other years, is written again; a current one is kept.
generator_version() { cat bench/shop_generator.cpp bench/shop_generator.h | sha256sum | cut -c1-16; }
generate_once() {
  local data="$1" years="$2"
  local stamp="$data/app/generator.txt" want
  want="generator $(generator_version), $years years"
  if [ -e "$data/app/quintavo.db" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$want" ]; then return 0; fi
  echo "generating the $years-year shop under $data ($want)"
  rm -rf "$data/app/prepared"
  rm -f "$data/app/quintavo.db" "$data/app/quintavo.db-wal" "$data/app/quintavo.db-shm" "$stamp"
  QUINTAVO_BENCH_DIR="$data" QUINTAVO_BENCH_YEARS="$years" QUINTAVO_BENCH_PARTS=none bash bench/run.sh
  echo "$want" >"$stamp"
}
generate_once "$three" 3
generate_once "$ten" 10
[ "$parts" = none ] && exit 0

(cd frontend && npm run build --silent) >/dev/null
cmake --build build -j"${JOBS:-3}" --target quintavo quintavo_window_startup_bench >/dev/null
if [[ "$parts" == *page* ]]; then
  node bench/startup.mjs "$three/app/quintavo.db" "$ten/app/quintavo.db" "${1:-5}" "${2:-1}"
  echo
fi
if [[ "$parts" == *window* ]]; then
  if command -v Xvfb >/dev/null; then
    for data in "$three" "$ten"; do
      echo "the window, $(basename "$data"):"
      node bench/window.mjs "$data/app/quintavo.db" "${1:-5}"
    done
  else
    echo "Xvfb is not installed: the window start-up was not measured"
  fi
fi
