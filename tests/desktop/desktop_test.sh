#!/usr/bin/env bash
# Starts a program's real window under Xvfb with openbox, takes a screenshot
# that must not be blank, closes the window through the window manager (a
# close request) and checks the exit code and the listener's counts.
# Usage: desktop_test.sh PROBE_EXECUTABLE          (counts the listener's events)
#        desktop_test.sh --program QUINTAVO        (the real program on a used
#        database: closing the window leaves one automatic copy)
#        desktop_test.sh --signals PROBE QUINTAVO  (SIGTERM and SIGINT end the
#        window's run with exit 0 within a second, a runaway query running,
#        with no close request and no automatic copy)
set -euo pipefail
mode=probe
if [ "$1" = "--program" ]; then mode=program; shift; fi
if [ "$1" = "--signals" ]; then mode=signals; shift; fi
probe=$1
source "$(dirname "$0")/support.sh"
start_display --wm

export QUINTAVO_DATA_DIR="$work/data"
# The page's update check and usage reports go to a closed local port: tests never call out.
export QUINTAVO_TEST_UPDATER_ENDPOINT=http://127.0.0.1:1 QUINTAVO_TEST_ACTIVITY_URL=http://127.0.0.1:1
export PROBE_EVENTS_FILE="$work/events.txt"

title="Quintavo — Sua adega sob controle"

# Whether process $1 runs (a child that ended but is not yet waited for does not).
alive() {
  local state
  state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null || true)
  [ -n "$state" ] && [ "$state" != Z ]
}

# Starts "$@" in the background as $run_pid and waits for its window.
start_window() {
  for _ in $(seq 50); do wmctrl -l 2>/dev/null | grep -qF "$title" || break; sleep 0.1; done
  "$@" >"$work/run.log" 2>&1 &
  run_pid=$!
  for _ in $(seq 200); do
    if wmctrl -l 2>/dev/null | grep -qF "$title"; then return 0; fi
    alive "$run_pid" || break
    sleep 0.1
  done
  echo "FAIL: no window titled '$title'"; cat "$work/run.log"; exit 1
}

# Sends signal $1 to $run_pid; fails unless the run ends with exit 0 within a second.
stop_with() {
  local start end code=0
  start=$(date +%s%N)
  kill "-$1" "$run_pid"
  for _ in $(seq 300); do alive "$run_pid" || break; sleep 0.01; done
  end=$(date +%s%N)
  if alive "$run_pid"; then
    echo "FAIL: still running $(( (end - start) / 1000000 )) ms after SIG$1"; cat "$work/run.log"; exit 1
  fi
  wait "$run_pid" || code=$?
  if [ "$code" -ne 0 ]; then echo "FAIL: SIG$1 ended the run with exit code $code"; cat "$work/run.log"; exit 1; fi
  if [ $(( (end - start) / 1000000 )) -ge 1000 ]; then
    echo "FAIL: SIG$1 took $(( (end - start) / 1000000 )) ms"; exit 1
  fi
}

# Uses the database through a loopback run of program $1, then leaves a copy
# made just now, so that the page's start-up check finds no copy due.
prepare_used_database() {
  local program=$1
  QUINTAVO_SERVE=127.0.0.1:0 "$program" >"$work/serve.out" 2>"$work/serve.err" &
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
  mkdir -p "$work/data/backups"
  cp "$work/data/quintavo.db" "$work/data/backups/Quintavo-auto-$(date +%s%3N).db"
}

if [ "$mode" = signals ]; then
  program=$2
  for sig in TERM INT; do
    rm -rf "$work/data" "$work/events.txt" "$work/marker"
    PROBE_RUNAWAY_MARKER="$work/marker" start_window "$probe"
    for _ in $(seq 200); do [ -s "$work/marker" ] && break; sleep 0.1; done
    [ -s "$work/marker" ] || { echo "FAIL: the runaway query did not start"; cat "$work/run.log"; exit 1; }
    # Past the page's first frames: drawn in software under Xvfb, one can hold
    # the main loop, and with it the signal's handler, for about a second.
    sleep 3
    stop_with "$sig"
    grep -qx 'close_requested=0' "$work/events.txt" || { echo "FAIL: SIG$sig raised a close request"; cat "$work/events.txt"; exit 1; }
    grep -q 'runaway query answered' "$work/run.log" || { echo "FAIL: the runaway query was never stopped"; cat "$work/run.log"; exit 1; }
  done
  # The real program, once the page has made its start-up reads: no copy.
  rm -rf "$work/data"
  prepare_used_database "$program"
  start_window "$program"
  sleep 3
  stop_with TERM
  copies=$(find "$work/data/backups" -maxdepth 1 -name 'Quintavo-auto-*.db' | wc -l)
  [ "$copies" -eq 1 ] || { echo "FAIL: SIGTERM made $((copies - 1)) automatic copies"; ls -la "$work/data/backups"; exit 1; }
  echo "desktop signals: SIGTERM and SIGINT during a runaway query and SIGTERM of the program end with exit 0 within a second, no close request"
  exit 0
fi

if [ "$mode" = program ]; then prepare_used_database "$probe"; fi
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
