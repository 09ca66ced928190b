#!/usr/bin/env bash
# One program window per user, under Xvfb with openbox, on the session bus of
# the test (run it inside dbus-run-session): a second start brings the first
# window back from minimised and ends with exit 0, leaving one window and one
# process; a loopback run beside the window still serves; once the window is
# closed a start opens its own; with no session bus the program still starts.
# Usage: single_instance_test.sh QUINTAVO
set -euo pipefail
program=$(readlink -f "$1")
source "$(dirname "$0")/support.sh"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "FAIL: no session bus: run inside dbus-run-session"; exit 1; }
start_display --wm

export QUINTAVO_DATA_DIR="$work/data"
# The page's update check and usage reports go to a closed local port: tests never call out.
export QUINTAVO_TEST_UPDATER_ENDPOINT=http://127.0.0.1:1 QUINTAVO_TEST_ACTIVITY_URL=http://127.0.0.1:1
title="Quintavo — Sua adega sob controle"

fail() {
  echo "FAIL: $1"
  for f in "$work"/*.log; do echo "--- $f"; tail -20 "$f"; done
  exit 1
}
alive() {
  local state
  state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null || true)
  [ -n "$state" ] && [ "$state" != Z ]
}
windows() { wmctrl -l | grep -cF "$title" || true; }
# Processes of this executable (of this build: other trees have their own).
processes() {
  local n=0
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$program" ] && n=$((n + 1))
  done
  echo "$n"
}

# Starts the program as $1 (its log $work/$1.log) and waits for its window.
start_window() {
  "$program" >"$work/$1.log" 2>&1 &
  eval "$1=$!"
  pids+=($!)
  for _ in $(seq 300); do
    [ "$(windows)" -ge 1 ] && return 0
    alive "${!1}" || fail "$1 ended before its window"
    sleep 0.1
  done
  fail "no window for $1"
}
close_window() {
  local pid=$1 code=0
  wmctrl -c "$title"
  wait "$pid" || code=$?
  [ "$code" -eq 0 ] || fail "closing the window ended with exit code $code"
}

start_window first
wid=$(xdotool search --name "^$title\$" | head -n1)
xdotool windowminimize --sync "$wid"

"$program" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
for _ in $(seq 300); do alive "$second" || break; sleep 0.1; done
alive "$second" && fail "the second start kept running ($(windows) windows)"
code=0
wait "$second" || code=$?
[ "$code" -eq 0 ] || fail "the second start ended with exit code $code"
grep -q "já está aberto" "$work/second.log" || fail "the second start did not say why it ended"
alive "$first" || fail "the first run ended"
[ "$(windows)" -eq 1 ] || fail "$(windows) windows"
[ "$(processes)" -eq 1 ] || fail "$(processes) processes"
# The first window came back to the front.
shown=""
for _ in $(seq 100); do
  if xdotool search --onlyvisible --name "^$title\$" >/dev/null && [ "$(xdotool getactivewindow)" = "$wid" ]; then
    shown=yes; break
  fi
  sleep 0.1
done
[ -n "$shown" ] || fail "the first window was not brought to the front"

# The loopback transport is not guarded: it serves beside the window.
QUINTAVO_SERVE=127.0.0.1:0 "$program" >"$work/serve.out" 2>"$work/serve.log" &
serve=$!
pids+=("$serve")
for _ in $(seq 100); do [ -s "$work/serve.out" ] && break; alive "$serve" || break; sleep 0.1; done
grep -q '^QUINTAVO_URL=http://127.0.0.1:' "$work/serve.out" || fail "the loopback run did not serve"
kill -TERM "$serve"
wait "$serve" || fail "the loopback run did not stop cleanly"

close_window "$first"
# The closed window gave the id up: the next start opens its own.
start_window third
close_window "$third"

# Without a session bus the window opens all the same, unguarded, and says so.
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" start_window unguarded
grep -q "janela única não garantida" "$work/unguarded.log" || fail "no line on standard error for the missing bus"
close_window "$unguarded"
echo "desktop single instance: a second start raised the first window and ended with exit 0; loopback unaffected; no bus, no guard"
