#!/usr/bin/env bash
# Runs answer_probe's window under a private Xvfb display; the probe checks
# what its page received and exits 0 when every check held.
# Usage: answer_test.sh ANSWER_PROBE
set -euo pipefail
probe=$1
source "$(dirname "$0")/support.sh"
start_display
export QUINTAVO_DATA_DIR="$work/data"
code=0
"$probe" >"$work/probe.out" 2>"$work/probe.err" || code=$?
cat "$work/probe.out"
if [ "$code" -ne 0 ]; then echo "FAIL: exit code $code"; tail -20 "$work/probe.err"; exit 1; fi
