#!/usr/bin/env bash
# The SQL bridge benchmark in one command: builds it, installs its Node
# reference, generates the large shop database once, prints the loopback
# figures, then the window path's under a private Xvfb display.
#   bash bench/run.sh            (QUINTAVO_BENCH_DIR moves the database,
#                                 QUINTAVO_BENCH_YEARS sets its years)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${JOBS:-3}" --target quintavo_bench quintavo_window_bench quintavo_backup_bench >/dev/null
if [ ! -e bench/node_modules/better-sqlite3/build/Release/better_sqlite3.node ]; then
  # The addon is compiled here against the installed Node's headers.
  (cd bench && npm_config_nodedir=/usr npm ci --no-audit --no-fund --loglevel=error)
fi
data="${QUINTAVO_BENCH_DIR:-build/bench-data}"
# The shop is generated once (QUINTAVO_BENCH_YEARS sets its length); the parts
# below sell into a scratch copy, so the generated shop stays as generated.
QUINTAVO_BENCH_PARTS=none build/bench/quintavo_bench "$data" bench/read_movements.mjs
[ "${QUINTAVO_BENCH_PARTS:-}" = none ] && exit 0
work=$(mktemp -d "${TMPDIR:-/tmp}/quintavo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/app"
cp "$data/app/quintavo.db" "$work/app/"
for extra in quintavo.db-wal quintavo.db-shm; do
  if [ -e "$data/app/$extra" ]; then cp "$data/app/$extra" "$work/app/"; fi
done
build/bench/quintavo_bench "$work" bench/read_movements.mjs

echo
echo "(d) the window path: script messages to the real window under Xvfb (median of 5 rounds)"
window_path() {
  if ! command -v Xvfb >/dev/null; then
    echo "  Xvfb is not installed: the window path was not measured"
    return 0
  fi
  scratch=$(mktemp -d)
  xvfb_pid=""
  cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch" "$work"
  }
  trap cleanup EXIT
  exec 3>"$scratch/display"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  DISPLAY=":$(head -n1 "$scratch/display")" WAYLAND_DISPLAY= build/bench/quintavo_window_bench "$work/app" \
    2>"$scratch/window.err" || { echo "  the window bench failed:"; tail -20 "$scratch/window.err"; exit 1; }
}
window_path

echo
echo "(e) one-row commits during an automatic copy of the shop, against none (one every 20 ms, full syncs)"
build/bench/quintavo_backup_bench "$work/app"
