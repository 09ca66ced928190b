#!/usr/bin/env bash
# Starts a program's real window under Xvfb with openbox, takes a screenshot
# that must not be blank, closes the window through the window manager (a
# close request) and checks the exit code and the listener's counts.
# Usage: desktop_test.sh PROBE_EXECUTABLE
set -euo pipefail
probe=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 0.5

export QUINTAVO_DATA_DIR="$work/data"
export PROBE_EVENTS_FILE="$work/events.txt"
unset QUINTAVO_SERVE
title="Quintavo — Sua adega sob controle"
"$probe" >"$work/probe.log" 2>&1 &
probe_pid=$!

found=""
for _ in $(seq 200); do
  if wmctrl -l 2>/dev/null | grep -qF "$title"; then found=yes; break; fi
  kill -0 "$probe_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$found" ]; then
  echo "FAIL: no window titled '$title'"; cat "$work/probe.log"; exit 1
fi

# Give the page time to render, then look at it.
sleep 3
import -window root "$work/shot.png"
colours=$(convert "$work/shot.png" -format '%k' info:)
if [ "$colours" -lt 8 ]; then
  echo "FAIL: the screenshot is blank ($colours colours)"; exit 1
fi
if [ -n "${DESKTOP_TEST_SHOT:-}" ]; then cp "$work/shot.png" "$DESKTOP_TEST_SHOT"; fi

wmctrl -c "$title"
code=0
wait "$probe_pid" || code=$?
if [ "$code" -ne 0 ]; then
  echo "FAIL: exit code $code"; cat "$work/probe.log"; exit 1
fi
if ! grep -qx 'close_requested=1' "$work/events.txt"; then
  echo "FAIL: close requests seen by the listener:"; cat "$work/events.txt"; exit 1
fi
echo "desktop window: shown ($colours colours), closed by request once, exit 0"
