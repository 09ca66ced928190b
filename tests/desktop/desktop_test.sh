#!/usr/bin/env bash
# Starts a program's real window under Xvfb with openbox, takes a screenshot
# that must not be blank, closes the window through the window manager (a
# close request) and checks the exit code and the listener's counts.
# Usage: desktop_test.sh PROBE_EXECUTABLE          (counts the listener's events)
#        desktop_test.sh --program QUINTAVO        (the real program on a used
#        database: closing the window leaves one automatic copy)
set -euo pipefail
mode=probe
if [ "$1" = "--program" ]; then mode=program; shift; fi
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
# The page's update check and usage reports go to a closed local port: tests never call out.
export QUINTAVO_TEST_UPDATER_ENDPOINT=http://127.0.0.1:1 QUINTAVO_TEST_ACTIVITY_URL=http://127.0.0.1:1
export PROBE_EVENTS_FILE="$work/events.txt"
unset QUINTAVO_SERVE

if [ "$mode" = program ]; then
  # Use the database first, through a loopback run of the same program.
  QUINTAVO_SERVE=127.0.0.1:0 "$probe" >"$work/serve.out" 2>"$work/serve.err" &
  serve_pid=$!
  for _ in $(seq 100); do [ -s "$work/serve.out" ] && break; sleep 0.1; done
  url=$(head -n1 "$work/serve.out"); url=${url#QUINTAVO_URL=}
  base=${url%%/\?token=*}; token=${url##*token=}
  invoke() {
    curl -sf -X POST -H "X-Quintavo-Token: $token" -H 'Content-Type: application/json' -d "$1" "$base/ipc/invoke"
  }
  invoke '{"cmd":"shell:sql.load","args":{"db":"sqlite:quintavo.db"}}' >/dev/null
  invoke '{"cmd":"shell:sql.execute","args":{"db":"sqlite:quintavo.db","query":"INSERT INTO categories (id, name, icon, color) VALUES ($1, $2, $3, $4)","values":["desktop-test","Teste","Package","#888888"]}}' | grep -q '"ok":true' \
    || { echo "FAIL: could not write to the database"; cat "$work/serve.err"; exit 1; }
  kill -TERM "$serve_pid"; wait "$serve_pid" || true
  if ls "$work/data/backups"/Quintavo-auto-* >/dev/null 2>&1; then
    echo "FAIL: the loopback run made an automatic copy"; exit 1
  fi
  # A copy made just now, so that the page's start-up check finds no copy due
  # and the only new copy is the close-time one.
  mkdir -p "$work/data/backups"
  cp "$work/data/quintavo.db" "$work/data/backups/Quintavo-auto-$(date +%s%3N).db"
fi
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
if [ "$mode" = program ]; then
  copies=$(find "$work/data/backups" -maxdepth 1 -name 'Quintavo-auto-*.db' | wc -l)
  if [ "$copies" -ne 2 ]; then
    echo "FAIL: $((copies - 1)) automatic copies made by the run that closed the window"; ls -la "$work/data/backups" || true; exit 1
  fi
  echo "desktop program: shown ($colours colours), closed by request, one automatic copy, exit 0"
  exit 0
fi
if ! grep -qx 'close_requested=1' "$work/events.txt"; then
  echo "FAIL: close requests seen by the listener:"; cat "$work/events.txt"; exit 1
fi
echo "desktop window: shown ($colours colours), closed by request once, exit 0"
