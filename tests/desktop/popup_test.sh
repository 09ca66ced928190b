#!/usr/bin/env bash
# A page's window.open of 760 × 820 in the real window under Xvfb with
# openbox: a second window of that size appears, holding the written page; an
# outside address opens nothing; the page's window.close() removes it.
# Usage: popup_test.sh POPUP_PROBE_EXECUTABLE
set -euo pipefail
probe=$1
source "$(dirname "$0")/support.sh"
start_display --wm

export QUINTAVO_DATA_DIR="$work/data" PROBE_CONTROL_DIR="$work"
# The page's update check and usage reports go to a closed local port: tests never call out.
export QUINTAVO_TEST_UPDATER_ENDPOINT=http://127.0.0.1:1 QUINTAVO_TEST_ACTIVITY_URL=http://127.0.0.1:1
"$probe" >"$work/probe.log" 2>&1 &
probe_pid=$!
pids+=($probe_pid)

title="Conferência de caixa"
line=""
for _ in $(seq 300); do
  line=$(wmctrl -lG 2>/dev/null | grep -F "$title" || true)
  [ -n "$line" ] && break
  kill -0 "$probe_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$line" ]; then
  echo "FAIL: no window titled '$title'"; wmctrl -lG || true; cat "$work/probe.log"; cat "$work/page.txt" 2>/dev/null || true; exit 1
fi
read -r _ _ _ _ width height _ <<<"$line"
if [ "$width" != 760 ] || [ "$height" != 820 ]; then
  echo "FAIL: the popup is ${width}x${height}, not 760x820"; exit 1
fi
page=$(cat "$work/page.txt")
if [ "$page" != '{"outside":true,"popup":true,"heading":"Conferência de caixa"}' ]; then
  echo "FAIL: the page saw $page"; exit 1
fi
windows=$(wmctrl -l | wc -l)
if [ "$windows" -ne 2 ]; then
  echo "FAIL: $windows windows (the outside address opened one?)"; wmctrl -l; exit 1
fi

touch "$work/close"
for _ in $(seq 100); do
  wmctrl -l | grep -qF "$title" || break
  sleep 0.1
done
if wmctrl -l | grep -qF "$title"; then
  echo "FAIL: window.close() left the popup open"; exit 1
fi
kill -0 "$probe_pid" 2>/dev/null || { echo "FAIL: the program ended with its popup"; cat "$work/probe.log"; exit 1; }
wmctrl -c "Quintavo"
code=0
wait "$probe_pid" || code=$?
[ "$code" -eq 0 ] || { echo "FAIL: exit code $code"; cat "$work/probe.log"; exit 1; }
echo "desktop popup: 760x820 window shown with its page, outside address refused, closed by window.close()"
