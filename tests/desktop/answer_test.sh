#!/usr/bin/env bash
# Runs answer_probe's window under a private Xvfb display; the probe checks
# what its page received and exits 0 when every check held.
# Usage: answer_test.sh ANSWER_PROBE
set -euo pipefail
probe=$1
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" QUINTAVO_DATA_DIR="$work/data"
unset WAYLAND_DISPLAY QUINTAVO_SERVE
code=0
"$probe" >"$work/probe.out" 2>"$work/probe.err" || code=$?
cat "$work/probe.out"
if [ "$code" -ne 0 ]; then echo "FAIL: exit code $code"; tail -20 "$work/probe.err"; exit 1; fi
