# Sourced by the desktop tests: a temporary folder $work and a list `pids`
# of background processes, both cleared when the test's shell exits, and
# start_display [--wm]: a private Xvfb display of 1600 × 1000 (and, with
# --wm, openbox on it), its logs and number in $work, DISPLAY exported and the
# window-choosing variables cleared.
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY QUINTAVO_SERVE
  if [ "${1:-}" = --wm ]; then
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    sleep 0.5
  fi
}
