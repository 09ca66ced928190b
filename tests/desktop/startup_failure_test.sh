#!/usr/bin/env bash
# Start-up failures of the window end the program with the host's message and
# exit 101, like those of the loopback mode: each case points the application
# folder where no folder can be made, with a display.
# Usage: startup_failure_test.sh QUINTAVO
set -euo pipefail
program=$1
source "$(dirname "$0")/support.sh"
start_display

echo "not a folder" >"$work/file"
mkdir "$work/held" && echo "not a folder" >"$work/held/webview"
# label | application folder | the path the message names
cases=(
  "the folder under a regular file|$work/file/data|$work/file/data/webview"
  "the folder is a regular file|$work/file|$work/file/webview"
  "the web view's folder is a regular file|$work/held|$work/held/webview"
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r label folder named <<<"$c"
  code=0
  QUINTAVO_DATA_DIR="$folder" "$program" >"$work/out" 2>"$work/err" || code=$?
  first=$(head -n1 "$work/err")
  if [ "$code" -ne 101 ]; then
    echo "FAIL ($label): exit code $code"; cat "$work/err"; failed=1; continue
  fi
  case "$first" in
    "erro ao iniciar o Quintavo: "*"$named"*) ;;
    *) echo "FAIL ($label): standard error says: $first"; failed=1 ;;
  esac
done
[ "$(cat "$work/file")" = "not a folder" ] || { echo "FAIL: the regular file was changed"; failed=1; }
[ "$failed" -eq 0 ] || exit 1
echo "desktop start-up failures: ${#cases[@]} unusable application folders end with exit 101 and the host's message"
