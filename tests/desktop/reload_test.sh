#!/usr/bin/env bash
# The window survives the loss of its web view's content process: under Xvfb
# with openbox, reload_probe's page holds an open transaction; the content
# process is killed; the page must come back by itself and answer a key (the
# screen changes), and its first write must get the write lock, which only the
# old page's transaction being rolled back at once can free (the idle
# rollback is set far beyond the test). A second kill within the minute shows
# the notice instead; its button loads the page again.
# Usage: reload_test.sh RELOAD_PROBE
set -euo pipefail
probe=$1
source "$(dirname "$0")/support.sh"
start_display --wm

export QUINTAVO_DATA_DIR="$work/data" QUINTAVO_TEST_SQL_TX_IDLE_MS=3600000
"$probe" >"$work/probe.out" 2>"$work/probe.err" &
probe_pid=$!
pids+=("$probe_pid")

fail() {
  echo "FAIL: $1"
  echo "--- probe output"; cat "$work/probe.out"; echo "--- probe errors"; tail -20 "$work/probe.err"
  exit 1
}

# Waits until the probe has printed a line that is exactly $1.
wait_line() {
  for _ in $(seq 600); do
    grep -q '^FAIL' "$work/probe.out" && fail "the page failed"
    grep -qxF "$1" "$work/probe.out" && return 0
    kill -0 "$probe_pid" 2>/dev/null || fail "the probe ended waiting for '$1'"
    sleep 0.1
  done
  fail "no '$1'"
}

kill_content() {
  local victim=""
  for child in $(ps -o pid= --ppid "$probe_pid"); do
    [ "$(cat "/proc/$child/comm" 2>/dev/null)" = WebKitWebProces ] && victim=$child
  done
  [ -n "$victim" ] || fail "no content process under the probe"
  kill -KILL "$victim"
}

presses=0
# A key reaches the page, which draws it: the screen differs from before.
key_changes_screen() {
  import -window root "$work/before.png"
  xdotool key space
  presses=$((presses + 1))
  wait_line "key $presses"
  # Drawn in software under Xvfb, the frame can reach the screen well after the page drew it.
  for _ in $(seq 300); do
    import -window root "$work/after.png"
    changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
    [ "${changed%% *}" != 0 ] && return 0
    sleep 0.1
  done
  if [ -n "${DESKTOP_TEST_SHOT:-}" ]; then cp "$work/before.png" "$DESKTOP_TEST_SHOT.before.png"; cp "$work/after.png" "$DESKTOP_TEST_SHOT.after.png"; fi
  fail "the screen did not change after key $presses"
}

wait_line "page 1 holding (earlier rows 0)"
key_changes_screen

kill_content
wait_line "page 2 holding (earlier rows 0)"
key_changes_screen

# Another process writes to the database: it waits the busy time and fails
# while any transaction holds the write lock.
write_from_another_process() {
  QUINTAVO_SERVE=127.0.0.1:0 "$probe" >"$work/serve.out" 2>"$work/serve.err" &
  local serve=$!
  for _ in $(seq 100); do [ -s "$work/serve.out" ] && break; sleep 0.1; done
  local url base token
  url=$(head -n1 "$work/serve.out"); url=${url#QUINTAVO_URL=}
  base=${url%%/\?token=*}; token=${url##*token=}
  invoke() {
    curl -s -X POST -H "X-Quintavo-Token: $token" -H 'Content-Type: application/json' -d "$1" "$base/ipc/invoke"
  }
  local answer
  invoke '{"cmd":"shell:sql.load","args":{"db":"sqlite:quintavo.db"}}' >/dev/null
  answer=$(invoke '{"cmd":"shell:sql.execute","args":{"db":"sqlite:quintavo.db","query":"INSERT INTO categories (id, name, icon, color) VALUES ($1, $2, $3, $4)","values":["other-process","Outra","Package","#888888"]}}')
  kill -TERM "$serve"; wait "$serve" || true
  case "$answer" in *'"ok":true'*) ;; *) fail "another process could not write while the notice was shown: $answer" ;; esac
}

notice="shown: O Quintavo precisou recarregar a tela. Seus dados estão salvos. | Recarregar"
kill_content
wait_line "$notice"
grep -q '^page 3' "$work/probe.out" && fail "the page came back by itself after the second loss"
# The lost page's transaction went with it, though no page has come since.
write_from_another_process
if [ -n "${DESKTOP_TEST_SHOT:-}" ]; then import -window root "$DESKTOP_TEST_SHOT"; fi
xdotool key Return
wait_line "page 3 holding (earlier rows 0)"
[ "$(tail -n1 <(grep '^shown:' "$work/probe.out"))" = "shown: " ] || fail "the notice is still shown"
key_changes_screen

wmctrl -c "Quintavo — Sua adega sob controle"
code=0
wait "$probe_pid" || code=$?
[ "$code" -eq 0 ] || fail "exit code $code"
echo "desktop reload: the page came back after a lost content process with its transaction rolled back, twice in a minute showed the notice, its button reloaded"
